"""The pad never takes the keyboard focus: with Wine's notepad holding it and
no click on the pad beforehand, the first character written after start,
after a slider move and after moving the pad by its caption or by its bare
client area arrives in notepad's edit window, and so does 回车 pressed before
anything was written. Notepad stays the foreground window throughout, and
MainWindow's extended style goes through its states as before: exactly
WS_EX_LAYERED after start and after a slider move, WS_EX_NOACTIVATE added by
the next left press."""
import time

import pytest

from tests.e2e.handwriting_session import (CANDIDATE_IDS, CHARACTERS, Notepad, click_control, draw,
                                           wait_for_candidate)
from tests.e2e.pad_session import WS_EX_LAYERED, WS_EX_NOACTIVATE, WS_EX_TOPMOST
from tests.e2e.window_tool import wait_until

WS_EX_WINDOWEDGE = 0x100
SYSTEM_EXSTYLE = WS_EX_TOPMOST | WS_EX_WINDOWEDGE
ENTER_ID = 1012  # 按钮12 "回车"
ABOUT_ID = 1018  # 按钮18 "关于"
SLIDER_CHANNEL = (150, 358)  # client point on the slider's channel, right of the thumb at 50
THUMB_AT_50 = (11, 358)
BARE_CLIENT = (180, 400)     # below the slider, between 选择框1 and 按钮18
MOVE = (-120, 80)


def exstyle(pad):
    return pad.refresh()["exstyle"] & ~SYSTEM_EXSTYLE


def drag(pad, start, offset):
    """Presses the left button at screen point `start`, moves the pointer by
    `offset` in a few steps and lets go."""
    x, y = start
    args = ["mousemove", x, y, "sleep", "0.2", "mousedown", 1]
    for step in range(1, 5):
        args += ["sleep", "0.05", "mousemove", x + offset[0] * step // 4, y + offset[1] * step // 4]
    args += ["sleep", "0.2", "mouseup", 1]
    pad.desktop.xdotool(*args)
    time.sleep(0.3)


def client_point(pad, point):
    return pad.client_to_screen(*point)


def nothing(pad):
    return WS_EX_LAYERED


def click_beside_the_thumb(pad):
    pad.click_client(*SLIDER_CHANNEL)
    return WS_EX_LAYERED


def drag_the_thumb(pad):
    drag(pad, client_point(pad, THUMB_AT_50), (150, 0))
    return WS_EX_LAYERED


def drag_by(start):
    def step(pad):
        before = pad.refresh()["rect"]
        drag(pad, start(pad), MOVE)
        after = pad.refresh()["rect"]
        assert after == [before[0] + MOVE[0], before[1] + MOVE[1], before[2], before[3]]
        # A left press on the pad, like any other.
        return WS_EX_LAYERED | WS_EX_NOACTIVATE
    return step


def on_the_caption(pad):
    left, top, _, _ = pad.refresh()["rect"]
    return left + 60, top + 10


def on_bare_client_area(pad):
    return client_point(pad, BARE_CLIENT)


BEFORE_WRITING = {
    # what the user does first: the step, which returns the extended style it leaves
    "start": nothing,
    "slider click": click_beside_the_thumb,
    "slider drag": drag_the_thumb,
    "caption drag": drag_by(on_the_caption),
    "bare client area drag": drag_by(on_bare_client_area),
}


@pytest.mark.parametrize("before", BEFORE_WRITING)
def test_the_first_character_arrives_in_notepad(proxy, pad, notepad, before):
    assert notepad.is_foreground()
    assert exstyle(pad) == WS_EX_LAYERED
    assert BEFORE_WRITING[before](pad) == exstyle(pad)
    assert notepad.is_foreground()

    draw(pad, CHARACTERS["十"])
    assert exstyle(pad) == WS_EX_LAYERED | WS_EX_NOACTIVATE
    shown = wait_for_candidate(pad, "十")
    assert "十" in shown, shown
    click_control(pad, CANDIDATE_IDS[shown.index("十")])
    assert wait_until(notepad.text, lambda text: text == "十", 5) == "十"
    assert notepad.is_foreground()


@pytest.mark.parametrize("before", ["start", "slider click"])
def test_enter_pressed_before_anything_was_written_arrives_in_notepad(proxy, pad, notepad, before):
    BEFORE_WRITING[before](pad)
    click_control(pad, ENTER_ID)
    assert wait_until(notepad.text, lambda text: text == "\r\n", 5) == "\r\n"
    assert notepad.is_foreground()
    assert exstyle(pad) == WS_EX_LAYERED | WS_EX_NOACTIVATE


def test_a_character_arrives_in_notepad_after_the_about_window_had_the_focus(proxy, pad):
    # Wine hands a focus request that the pad's MainWindow refuses to the pad's
    # window that had the focus last: here AboutWindow, still open.
    click_control(pad, ABOUT_ID)
    about = wait_until(lambda: [w for w in pad.inspector.top_windows() if w["class"] == "LanjianAboutWindow"],
                       lambda found: found and found[0]["foreground"], 5)
    assert about and about[0]["foreground"]
    typing = Notepad(pad.desktop, pad.inspector)
    try:
        typing.click_into()
        assert typing.is_foreground()
        draw(pad, CHARACTERS["十"])
        shown = wait_for_candidate(pad, "十")
        # Wine hands the presses' focus requests to AboutWindow: the pad
        # gives the foreground back, as it does when MainWindow takes it.
        assert typing.is_foreground()
        click_control(pad, CANDIDATE_IDS[shown.index("十")])
        assert wait_until(typing.text, lambda text: text == "十", 5) == "十"
        assert typing.is_foreground()
    finally:
        typing.close()

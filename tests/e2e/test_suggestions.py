"""Next-character suggestions under Wine with the real service: 中 written
and picked, then 国 picked from the suggestions that take the candidate
buttons, gives 中国 in notepad; the next character written is read on its own
and its candidates replace the suggestions. 重写 and the right button clear
them. With --no-suggestions the buttons keep the last candidates as before."""
import time

import pytest

from tests.e2e.handwriting_session import (CANDIDATE_IDS, CHARACTERS, PAD_ID, RESET_ID, Notepad, captions,
                                           click_control, draw, ink_strokes, service_suggestions, wait_for_candidate,
                                           wait_for_captions)
from tests.e2e.pad_session import Pad
from tests.e2e.window_tool import wait_until


def pick(pad, shown, character):
    click_control(pad, CANDIDATE_IDS[shown.index(character)])


def test_a_suggestion_picked_after_a_written_character_follows_it_into_notepad(recognizer, proxy, pad, notepad):
    draw(pad, CHARACTERS["中"])
    shown = wait_for_candidate(pad, "中")
    assert "中" in shown, shown
    pick(pad, shown, "中")
    assert wait_until(notepad.text, lambda text: text == "中", 5) == "中"

    after_zhong = service_suggestions(recognizer, "中")
    assert "国" in after_zhong, after_zhong
    assert wait_for_captions(pad, after_zhong) == after_zhong  # in the service's order
    assert proxy.next_paths() == ["/next?c=%E4%B8%AD"]
    pick(pad, after_zhong, "国")
    assert wait_until(notepad.text, lambda text: text == "中国", 5) == "中国"
    after_guo = service_suggestions(recognizer, "国")
    assert wait_for_captions(pad, after_guo) == after_guo
    assert "十" not in after_guo, after_guo  # so that its candidates tell themselves apart

    # The next character: read on its own, its candidates replace the suggestions.
    strokes = CHARACTERS["十"]
    draw(pad, strokes)
    shown = wait_for_candidate(pad, "十")
    assert "十" in shown, shown
    bodies = proxy.bodies()
    assert len(bodies) == 2, bodies
    assert len(ink_strokes(bodies[1])) == len(strokes)
    pick(pad, shown, "十")
    assert wait_until(notepad.text, lambda text: text == "中国十", 5) == "中国十"
    assert notepad.is_foreground()
    assert proxy.next_paths() == ["/next?c=%E4%B8%AD", "/next?c=%E5%9B%BD", "/next?c=%E5%8D%81"]


@pytest.mark.parametrize("reset", ["按钮17", "right click"])
def test_a_reset_clears_the_suggestions(recognizer, proxy, pad, notepad, reset):
    draw(pad, CHARACTERS["中"])
    shown = wait_for_candidate(pad, "中")
    pick(pad, shown, "中")
    after_zhong = service_suggestions(recognizer, "中")
    assert wait_for_captions(pad, after_zhong) == after_zhong
    if reset == "按钮17":
        click_control(pad, RESET_ID)
    else:
        click_control(pad, PAD_ID, button=3)
    assert captions(pad) == [""] * 10
    assert notepad.text() == "中"


@pytest.fixture
def plain_pad(desktop):
    p = Pad(desktop, args=["--no-suggestions"])
    yield p
    desktop._end(p.process)


def test_without_suggestions_the_last_candidates_stay(proxy, plain_pad):
    notepad = Notepad(plain_pad.desktop, plain_pad.inspector)
    try:
        notepad.click_into()
        draw(plain_pad, CHARACTERS["中"])
        shown = wait_for_candidate(plain_pad, "中")
        pick(plain_pad, shown, "中")
        assert wait_until(notepad.text, lambda text: text == "中", 5) == "中"
        time.sleep(1)  # time enough for a request the pad must not make
        assert captions(plain_pad) == shown
        click_control(plain_pad, RESET_ID)
        assert captions(plain_pad) == shown
        assert proxy.next_paths() == []
    finally:
        notepad.close()

"""lanjian.exe with a stand-in service: what it starts, with which address,
what it stops when the pad closes, a service that already answers (and one
that then goes away), and the message boxes when it cannot go on. The
unpacked package with the real service is tested in test_package.py."""
import pytest

from tests.e2e.handwriting_session import CHARACTERS, draw
from tests.e2e.launcher_session import (OtherService, healthz, message_boxes, processes_in, stub_folder, stub_record,
                                        wait_for_no_processes, windows_path)
from tests.e2e.pad_session import INFO_TITLE, MAIN_CAPTION, Inspector, Pad, service_address
from tests.e2e.window_tool import wait_until, window_tool


@pytest.fixture(autouse=True)
def nothing_left_behind(desktop):
    """Each test starts with the pad's address free; a test that failed must
    not leave its launcher, pad or service (on the fixed port) to the next."""
    assert healthz() is None, "something already answers at the pad's address"
    yield
    desktop.close_programs()


def info_boxes(inspector):
    return [w for w in inspector.top_windows(INFO_TITLE) if w["visible"]]


def close_and_wait(pad):
    window_tool(pad.desktop, "close", pad.main["hwnd"])
    return pad.wait_exit(timeout=20)


def test_the_launcher_starts_its_service_hidden_and_stops_it_when_the_pad_closes(desktop, tmp_path):
    folder = stub_folder(tmp_path)
    pad = Pad(desktop, folder / "lanjian.exe")
    host, port = service_address()
    log = windows_path(folder / "lanjian-recognizer.log")
    assert stub_record(folder)[:2] == [f"args --listen {host}:{port} --log-file {log}", "listening"]
    assert healthz() == (200, b"ok")
    # Nothing on screen but the pad: the service runs without a window.
    service_windows = [w for w in pad.inspector.top_windows() if w["visible"] and w["pid"] != pad.main["pid"]
                       and w["caption"] not in ("", MAIN_CAPTION)]
    assert service_windows == []
    assert info_boxes(pad.inspector) == []

    assert close_and_wait(pad) == 0
    assert stub_record(folder)[2:] == ["stop requested", "exit 0"]
    assert wait_for_no_processes(folder) == []
    assert healthz() is None


def test_the_launcher_hands_its_arguments_on_to_the_pad(desktop, tmp_path):
    folder = stub_folder(tmp_path)
    pad = Pad(desktop, folder / "lanjian.exe", args=["--no-suggestions"])
    pads = [line for line in processes_in(folder) if "lanjian-pad.exe" in line]
    assert len(pads) == 1 and pads[0].endswith("lanjian-pad.exe --no-suggestions"), pads
    assert close_and_wait(pad) == 0
    assert wait_for_no_processes(folder) == []


def test_a_service_already_answering_is_used_and_left_running(desktop, tmp_path):
    # Another session's service: a Wine process the launcher could stop.
    folder = stub_folder(tmp_path)
    with OtherService(desktop, tmp_path) as other:
        pad = Pad(desktop, folder / "lanjian.exe")
        assert close_and_wait(pad) == 0
        assert stub_record(folder) == []  # never started
        assert other.running() and healthz() == (200, b"ok")
        assert stub_record(other.folder)[1:] == ["listening"]  # never asked to stop
        assert info_boxes(pad.inspector) == []
    assert wait_for_no_processes(folder) == []


def test_when_the_service_it_did_not_start_goes_away_the_launcher_starts_its_own(desktop, tmp_path):
    # Another session's launcher stops its service when its pad closes.
    folder = stub_folder(tmp_path)
    with OtherService(desktop, tmp_path) as other:
        pad = Pad(desktop, folder / "lanjian.exe")
        assert stub_record(folder) == []
        other.stop()
    host, port = service_address()
    record = wait_until(lambda: stub_record(folder), lambda lines: "listening" in lines, 20)
    assert record[:2] == [f"args --listen {host}:{port} --log-file {windows_path(folder / 'lanjian-recognizer.log')}",
                          "listening"]
    assert healthz() == (200, b"ok")
    # The pad is served again: its next character reaches the new service.
    draw(pad, CHARACTERS["十"])
    record = wait_until(lambda: stub_record(folder), lambda lines: len(lines) > 2, 10)
    assert record[2:] == ["request POST / HTTP/1.1"]
    assert message_boxes(pad.inspector) == [] and info_boxes(pad.inspector) == []

    assert close_and_wait(pad) == 0
    assert stub_record(folder)[3:] == ["stop requested", "exit 0"]
    assert wait_for_no_processes(folder) == []
    assert healthz() is None


HEALTHZ = "http://{}:{}/healthz".format(*service_address())


@pytest.mark.parametrize("mode, missing, expected, service_lines", [
    ("exit:3", None, ["exit code 3", "退出码 3", "lanjian-recognizer.log"], ["exit 3"]),
    ("deaf", None, [f"did not answer at {HEALTHZ} within 20 seconds", "lanjian-recognizer.log"],
     ["stop requested", "exit 0"]),
    ("serve", "lanjian-pad.exe", ["lanjian-pad.exe is missing", "找不到 lanjian-pad.exe"], []),
])
def test_a_launch_that_cannot_go_on_says_why_and_ends_with_code_1(desktop, tmp_path, mode, missing, expected,
                                                                   service_lines):
    folder = stub_folder(tmp_path)
    if missing:
        (folder / missing).unlink()
    inspector = Inspector(desktop)
    process = desktop.start(folder / "lanjian.exe", env=desktop.env(LANJIAN_STUB_SERVICE=mode))
    boxes = wait_until(lambda: message_boxes(inspector), bool, 40)
    assert len(boxes) == 1, boxes
    box, text = boxes[0]
    for part in expected:
        assert part in text, text
    assert windows_path(folder) in text, text
    assert inspector.top_windows(MAIN_CAPTION) == []
    assert stub_record(folder)[1:] == service_lines  # a service that never answered was stopped
    window_tool(desktop, "close", box["hwnd"])
    assert process.wait(timeout=10) == 1
    assert wait_for_no_processes(folder) == []


def test_a_launcher_that_is_ended_takes_its_service_with_it(desktop, tmp_path):
    # As Task Manager's "End task" would: the launcher's process alone is
    # ended, and the service must not stay behind holding the port with no
    # one left to stop it.
    folder = stub_folder(tmp_path)
    pad = Pad(desktop, folder / "lanjian.exe")
    assert healthz() == (200, b"ok")
    desktop.kill_one(pad.process)
    assert wait_until(healthz, lambda answer: answer is None, 10) is None
    assert stub_record(folder)[-1] == "listening"  # ended, not stopped
    assert wait_for_no_processes(folder / "lanjian-recognizer.exe") == []
    assert pad.refresh() is not None  # the pad itself is the user's to close
    window_tool(desktop, "close", pad.main["hwnd"])
    assert wait_for_no_processes(folder) == []


def test_a_second_launcher_says_the_first_one_runs_and_starts_nothing(desktop, tmp_path):
    # Two pads would share the first one's service, which ends with the first.
    folder = stub_folder(tmp_path)
    pad = Pad(desktop, folder / "lanjian.exe")
    second = desktop.start(folder / "lanjian.exe")
    boxes = wait_until(lambda: message_boxes(pad.inspector), bool, 20)
    assert len(boxes) == 1 and "already running" in boxes[0][1], boxes
    window_tool(desktop, "close", boxes[0][0]["hwnd"])
    assert second.wait(timeout=10) == 0
    assert [w["pid"] for w in pad.inspector.top_windows(MAIN_CAPTION) if w["visible"]] == [pad.main["pid"]]
    assert stub_record(folder)[1:] == ["listening"]  # the first one's service alone
    assert close_and_wait(pad) == 0
    assert wait_for_no_processes(folder) == []

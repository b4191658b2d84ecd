"""The Windows package as a user meets it: the zip made by scripts/package
unpacked into a fresh folder, no service running, lanjian.exe started. The
pad comes up without a warning, the packaged service answers /healthz, a
character written on the pad is recognised and committed, and closing the
pad ends everything with exit code 0."""
import re
import subprocess

import pytest

from tests.e2e.handwriting_session import CANDIDATE_IDS, CHARACTERS, captions, draw
from tests.e2e.launcher_session import FOLDER_NAME, ZIP, healthz, unpack, wait_for_no_processes
from tests.e2e.pad_session import INFO_TITLE, Pad
from tests.e2e.window_tool import wait_until, window_tool
from tests.harness.wine import BUILD, ROOT

SERVICE = BUILD / "lanjian-recognizer.exe"


def builds_the_service():
    """False only for a tree configured without the service (LANJIAN_SERVICE=OFF)."""
    cache = (BUILD / "CMakeCache.txt").read_text(errors="replace")
    setting = re.search(r"^LANJIAN_SERVICE:BOOL=(.*)$", cache, re.M)
    return setting is None or setting.group(1).upper() not in ("OFF", "0", "FALSE", "NO", "N")


@pytest.fixture(scope="module")
def package():
    if not builds_the_service():
        pytest.skip(f"{BUILD} is configured with LANJIAN_SERVICE=OFF: no Windows recognition service to package")
    # A tree that should build the service and has none is a broken build.
    assert SERVICE.exists(), f"{SERVICE} is missing although {BUILD} builds the service"
    subprocess.run([str(ROOT / "scripts" / "package")], check=True, timeout=900)
    return ZIP


def test_the_unpacked_package_recognises_a_character_and_ends_cleanly(desktop, package, tmp_path):
    assert healthz() is None, "something already answers at the pad's address"
    (tmp_path / FOLDER_NAME).mkdir()
    folder = unpack(package, tmp_path / FOLDER_NAME)

    pad = Pad(desktop, folder / "lanjian.exe", timeout=40)
    assert healthz() == (200, b"ok\n")
    draw(pad, CHARACTERS["十"])
    shown = wait_until(lambda: captions(pad), lambda c: "十" in c, 10)
    assert "十" in shown, shown
    left, top, width, height = pad.controls()[CANDIDATE_IDS[shown.index("十")]]["rect"]
    pad.click_client(left + width // 2, top + height // 2)
    assert pad.inspector.clipboard()["ansi_hex"] == "十".encode("gbk").hex()
    assert [w for w in pad.inspector.top_windows(INFO_TITLE) if w["visible"]] == []

    window_tool(desktop, "close", pad.main["hwnd"])
    assert pad.wait_exit(timeout=30) == 0
    assert wait_for_no_processes(folder.parent) == []
    assert healthz() is None
    assert (folder / "lanjian-recognizer.log").exists()

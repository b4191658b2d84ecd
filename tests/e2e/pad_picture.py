"""A picture of the pad in use: one character written on 画板 with xdotool,
recognised by the real service, and the pad with its candidates cut out of a
screenshot. Made from the end-to-end harness so that it shows what the
product does today.

  python3 -m tests.e2e.pad_picture [OUT.png]    (default docs/pad.png)
  python3 -m tests.e2e.pad_picture --suggestions OUT.png
      writes 中, picks it and saves the pad with the suggestions that follow

runs the recognition service (build/native/lanjian-recognizer, or
LANJIAN_RECOGNIZER) at the address the Windows tree was built with and the pad
on a private display. scripts/run uses write_and_picture() on its own desktop.
"""
import subprocess
import sys
import time
from pathlib import Path

from tests.e2e.handwriting_session import CANDIDATE_IDS, CHARACTERS, Recognizer, captions, click_control, draw
from tests.e2e.pad_session import Pad, service_address
from tests.e2e.window_tool import wait_until
from tests.harness.wine import ROOT, Desktop

CHARACTER = "人"


def resting_captions(pad, shown):
    """The captions once the main thread has written them all."""
    # The worker writes the captions one after another: wait until they rest.
    deadline = time.time() + 5
    while time.time() < deadline:
        time.sleep(0.3)
        again = captions(pad)
        if again == shown:
            break
        shown = again
    return shown


def picture(pad, path):
    left, top, width, height = pad.refresh()["rect"]
    shot = path.with_name(path.stem + "-screen.png")
    pad.desktop.screenshot(shot)
    subprocess.run(["convert", str(shot), "-crop", f"{width}x{height}+{left}+{top}", "+repage", str(path)],
                   check=True)
    shot.unlink()


def write_and_picture(pad, path, character=CHARACTER, timeout=20):
    """Writes `character` on the pad, waits for its candidates and saves the
    pad's window as it is then. Returns the candidates shown."""
    draw(pad, CHARACTERS[character])
    shown = resting_captions(pad, wait_until(lambda: captions(pad), lambda found: any(found), timeout))
    picture(pad, path)
    return shown


def commit_and_picture(pad, path, character="中", timeout=20):
    """Writes `character`, picks it from the candidates, waits for the
    suggestions that take the buttons and saves the pad then. Returns them."""
    draw(pad, CHARACTERS[character])
    shown = wait_until(lambda: captions(pad), lambda found: character in found, timeout)
    if character not in shown:
        return [""] * 10
    click_control(pad, CANDIDATE_IDS[shown.index(character)])
    suggested = resting_captions(pad, wait_until(lambda: captions(pad), lambda found: any(found), timeout))
    picture(pad, path)
    return suggested


def main(argv):
    suggestions = argv[:1] == ["--suggestions"]
    argv = argv[1:] if suggestions else argv
    # An option is never taken for the picture's file name.
    if argv[:1] in (["--help"], ["-h"]):
        print(__doc__)
        return 0
    if len(argv) > 1 or any(a.startswith("-") for a in argv):
        print(f"pad_picture: unknown arguments {' '.join(argv)}", file=sys.stderr)
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    path = Path(argv[0]).resolve() if argv else ROOT / "docs" / "pad.png"
    host, port = service_address()
    with Recognizer(f"{host}:{port}"), Desktop() as desktop:
        pad = Pad(desktop)
        shown = commit_and_picture(pad, path) if suggestions else write_and_picture(pad, path)
        desktop._end(pad.process)
    what = "suggestions after 中" if suggestions else "candidates"
    if not any(shown):
        print(f"pad_picture: no {what} were shown; {path} shows the pad without them", file=sys.stderr)
        return 1
    print(f"pad_picture: {what} {' '.join(c for c in shown if c)}; saved {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

"""A picture of the pad in use: one character written on 画板 with xdotool,
recognised by the real service, and the pad with its candidates cut out of a
screenshot. Made from the end-to-end harness so that it shows what the
product does today.

  python3 -m tests.e2e.pad_picture [OUT.png]    (default docs/pad.png)

runs the recognition service (build/native/lanjian-recognizer, or
LANJIAN_RECOGNIZER) at the address the Windows tree was built with and the pad
on a private display. scripts/run uses write_and_picture() on its own desktop.
"""
import subprocess
import sys
import time
from pathlib import Path

from tests.e2e.handwriting_session import CHARACTERS, Recognizer, captions, draw
from tests.e2e.pad_session import Pad, service_address
from tests.e2e.window_tool import wait_until
from tests.harness.wine import ROOT, Desktop

CHARACTER = "人"


def write_and_picture(pad, path, character=CHARACTER, timeout=20):
    """Writes `character` on the pad, waits for its candidates and saves the
    pad's window as it is then. Returns the candidates shown."""
    draw(pad, CHARACTERS[character])
    shown = wait_until(lambda: captions(pad), lambda found: any(found), timeout)
    # The worker writes the captions one after another: wait until they rest.
    deadline = time.time() + 5
    while time.time() < deadline:
        time.sleep(0.3)
        again = captions(pad)
        if again == shown:
            break
        shown = again
    left, top, width, height = pad.refresh()["rect"]
    shot = path.with_name(path.stem + "-screen.png")
    pad.desktop.screenshot(shot)
    subprocess.run(["convert", str(shot), "-crop", f"{width}x{height}+{left}+{top}", "+repage", str(path)],
                   check=True)
    shot.unlink()
    return shown


def main(argv):
    path = Path(argv[0]).resolve() if argv else ROOT / "docs" / "pad.png"
    host, port = service_address()
    with Recognizer(f"{host}:{port}"), Desktop() as desktop:
        pad = Pad(desktop)
        shown = write_and_picture(pad, path)
        desktop._end(pad.process)
    if not any(shown):
        print(f"pad_picture: no candidates were shown; {path} has the written character only", file=sys.stderr)
        return 1
    print(f"pad_picture: {CHARACTER} written, candidates {' '.join(c for c in shown if c)}; saved {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

"""The launcher lanjian.exe in a folder of its own: the unpacked package, or
the launcher and the pad beside a stand-in service (tests/tools/
lanjian_stub_service.cpp copied as lanjian-recognizer.exe)."""
import http.client
import os
import shutil
import subprocess
import time
import zipfile

from tests.e2e.pad_session import service_address
from tests.e2e.window_tool import wait_until
from tests.harness.wine import BUILD, ROOT

ZIP = ROOT / "build" / "dist" / "lanjian-windows-x64.zip"
STUB = BUILD / "tests" / "lanjian_stub_service.exe"
BOX_TITLE = "澜笺手写输入法 Lanjian"
# A folder name with Chinese text and a space, as a user's own folders have.
FOLDER_NAME = "澜笺 手写"


def unpack(zip_path, into):
    """Unpacks the package into a fresh folder; the folder holding the programs."""
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(into)
    return into / "lanjian-windows-x64"


def stub_folder(into):
    """The launcher and the pad beside the stand-in service and a model file."""
    folder = into / FOLDER_NAME
    folder.mkdir()
    shutil.copy(BUILD / "lanjian.exe", folder)
    shutil.copy(BUILD / "lanjian-pad.exe", folder)
    shutil.copy(STUB, folder / "lanjian-recognizer.exe")
    (folder / "lanjian-ours.model").write_bytes(b"stand-in")
    return folder


def stub_record(folder):
    """The stand-in service's lines, [] when it never ran."""
    path = folder / "lanjian-stub-service.txt"
    return path.read_text().splitlines() if path.exists() else []


def healthz():
    """The status and body of GET /healthz at the pad's address, None when
    nothing answers."""
    host, port = service_address()
    connection = http.client.HTTPConnection(host, port, timeout=3)
    try:
        connection.request("GET", "/healthz")
        reply = connection.getresponse()
        return reply.status, reply.read()
    except OSError:
        return None
    finally:
        connection.close()


def windows_path(path):
    """A Linux path as Wine's programs see it (the Z: drive)."""
    return "Z:" + str(path).replace("/", "\\")


def processes_in(folder):
    """Command lines of the running processes of a program in `folder` or
    below: the first shows its Linux path, those it starts their Windows one."""
    markers = (str(folder).lower(), windows_path(folder).lower())
    lines = subprocess.run(["ps", "-eo", "args"], capture_output=True, text=True,
                           env=dict(os.environ, LC_ALL="C.UTF-8")).stdout.splitlines()
    return [line for line in lines if any(m in line.lower() for m in markers)]


def wait_for_no_processes(folder, timeout=10):
    deadline = time.time() + timeout
    while processes_in(folder) and time.time() < deadline:
        time.sleep(0.2)
    return processes_in(folder)


def message_boxes(inspector):
    """The launcher's visible message boxes with the text of each."""
    boxes = [w for w in inspector.top_windows(BOX_TITLE) if w["visible"] and w["class"] == "#32770"]
    return [(box, "\n".join(c["caption"] for c in inspector.children(box["hwnd"]))) for box in boxes]


class OtherService:
    """The stand-in service as another session's launcher runs it: from a
    folder of its own (`folder`, with its record), at the pad's address."""

    def __init__(self, desktop, into):
        self.desktop = desktop
        self.folder = into / "other session"
        self.process = None

    def __enter__(self):
        self.folder.mkdir()
        shutil.copy(STUB, self.folder / "lanjian-recognizer.exe")
        host, port = service_address()
        self.process = self.desktop.start(self.folder / "lanjian-recognizer.exe", "--listen", f"{host}:{port}")
        if wait_until(healthz, lambda answer: answer is not None, 20) is None:
            self.stop()
            raise RuntimeError("the other session's service did not answer")
        return self

    def __exit__(self, *exc):
        self.stop()

    def running(self):
        return self.process.poll() is None

    def stop(self):
        """Goes away as when its own launcher ends it."""
        self.desktop._end(self.process)

"""lanjian-recognizer.exe under Wine against the Linux build of the same code:
the same bytes for the same requests, a log file beside it, and the stops the
launcher and a console user use."""
import math
import random
import re
import signal
import socket
import subprocess
import tempfile
import time
from pathlib import Path

import pytest

from tests.harness.wine import BUILD, Desktop
from tests.e2e.handwriting_session import Recognizer

SERVICE_EXE = BUILD / "lanjian-recognizer.exe"
STOP_TOOL = BUILD / "tests" / "lanjian_stop_service.exe"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def exchange(connection, request):
    """Sends one request and returns the whole raw reply (head and body)."""
    connection.sendall(request)
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = connection.recv(65536)
        if not chunk:
            return data
        data += chunk
    head, _, rest = data.partition(b"\r\n\r\n")
    match = re.search(rb"\r\ncontent-length: *(\d+)", head, re.IGNORECASE)
    length = int(match.group(1)) if match and not request.startswith(b"HEAD") else 0
    while len(rest) < length:
        chunk = connection.recv(65536)
        if not chunk:
            break
        rest += chunk
    return head + b"\r\n\r\n" + rest


def post(body, extra=b""):
    return (b"POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            + extra + b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)


def random_ink(rng):
    """A pad-like scribble: a few smooth strokes in pad pixels."""
    strokes = []
    for _ in range(rng.randint(1, 12)):
        x, y = rng.uniform(20, 300), rng.uniform(20, 390)
        heading = rng.uniform(0, 6.283)
        points = []
        for _ in range(rng.randint(1, 30)):
            points.append(f"{int(x)}a{int(y)}")
            heading += rng.uniform(-0.4, 0.4)
            x = min(max(x + 6 * math.cos(heading), 0), 326)
            y = min(max(y + 6 * math.sin(heading), 0), 421)
        strokes.append("a".join(points))
    return "aa".join(strokes)


def requests_to_compare():
    rng = random.Random(11)
    inks = [random_ink(rng) for _ in range(300)]
    recognitions = [post(b"type=1&wd=" + ink.encode()) for ink in inks]
    others = [
        b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
        b"HEAD / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
        b"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
        b"GET /nothing HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
        b"DELETE / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
        post(b"type=1&wd=1a2a3"),
        post(b"type=1&wd=1a2%00"),
        post(b"type=2&wd=1a2"),
        post(b"type=1&wd=99999999999a1"),
        post(b"type=1&wd="),
        b"POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\ntype=\r\n9\r\n1&wd=5a6a\r\n3\r\n7a8\r\n0\r\n\r\n",
    ]
    return recognitions + others


@pytest.fixture(scope="module")
def wine():
    if not SERVICE_EXE.exists():
        pytest.fail(f"{SERVICE_EXE} is missing: build the windows tree")
    with Desktop(window_manager=False) as desktop:
        yield desktop


class WindowsService:
    """lanjian-recognizer.exe under Wine, its log in a file of its own."""

    def __init__(self, desktop, folder, *args, port=None):
        self.desktop = desktop
        self.port = port or free_port()
        own = Path(tempfile.mkdtemp(dir=folder))
        self.log_path = own / "服务日志.log"  # a path only UTF-16 arguments keep
        # Output to files: a wineserver the program starts would hold pipes open.
        self.output = open(own / "console.txt", "wb")
        self.process = desktop.start(SERVICE_EXE, "--listen", f"127.0.0.1:{self.port}",
                                     "--log-file", self.log_path, *args,
                                     stdout=self.output, stderr=self.output)
        deadline = time.time() + 60
        while "listening on" not in self.log():
            assert self.process.poll() is None, self.log() + self.console()
            assert time.time() < deadline, "the Windows service did not start: " + self.log()
            time.sleep(0.1)
        self.pid = int(re.search(r"process (\d+)", self.log()).group(1))

    def log(self):
        return self.log_path.read_text("utf-8", "replace") if self.log_path.exists() else ""

    def console(self):
        return (Path(self.output.name)).read_text("utf-8", "replace")

    def wait(self, timeout):
        try:
            return self.process.wait(timeout=timeout)
        finally:
            self.output.close()


def test_windows_replies_equal_the_linux_ones_byte_for_byte(wine):
    requests = requests_to_compare()
    with tempfile.TemporaryDirectory() as folder, Recognizer() as linux:
        windows = WindowsService(wine, folder)
        differing = []
        with socket.create_connection(("127.0.0.1", linux.port), timeout=30) as a, \
                socket.create_connection(("127.0.0.1", windows.port), timeout=30) as b:
            for request in requests:
                mine, theirs = exchange(a, request), exchange(b, request)
                assert mine.startswith(b"HTTP/1.1 "), mine
                if mine != theirs:
                    differing.append((request[:80], mine, theirs))
        assert not differing, f"{len(differing)} of {len(requests)} differ; first: {differing[0]}"
        recognised = sum(1 for line in windows.log().splitlines() if "POST / 200" in line)
        assert recognised >= 300
        windows.process.send_signal(signal.SIGINT)  # Wine turns it into Ctrl+C
        assert windows.wait(20) == 0
        assert "stopping on Ctrl+C" in windows.log()


def test_windows_service_stops_on_the_launchers_event_and_refuses_a_taken_port(wine):
    with tempfile.TemporaryDirectory() as folder:
        service = WindowsService(wine, folder)
        with socket.create_connection(("127.0.0.1", service.port), timeout=30) as kept:
            reply = exchange(kept, post(b"type=1&wd=40a100a120a100a200a100"))
            assert reply.startswith(b"HTTP/1.1 200 ")

            # A second one on the same port says so and ends.
            second = wine.run(SERVICE_EXE, "--listen", f"127.0.0.1:{service.port}",
                              "--log-file", Path(folder) / "second.log", timeout=60)
            assert second.returncode == 1
            assert "already in use" in (Path(folder) / "second.log").read_text("utf-8")

            stop = wine.run(STOP_TOOL, service.pid, 15000, timeout=60)
            assert stop.returncode == 0, stop.stdout
            assert b'"exit":0' in stop.stdout, stop.stdout
            assert service.wait(20) == 0
            # The kept-alive connection was closed, not left hanging.
            kept.settimeout(5)
            assert kept.recv(1) == b""
        log = service.log()
        assert "POST / 200 in=32 out=" in log
        # In order, and nothing had to be cut off at the end of the grace.
        assert log.index("POST / 200") < log.index("stopping on the stop event") < log.rindex("stopped")
        assert "still busy" not in log, log
        assert log.rstrip().endswith("stopped")
        with pytest.raises(OSError):
            socket.create_connection(("127.0.0.1", service.port), timeout=5)

        # Started again at once on the same port (the user restarts the
        # product), while the closed connections still linger: it comes up.
        again = WindowsService(wine, folder, port=service.port)
        assert wine.run(STOP_TOOL, again.pid, 15000, timeout=60).returncode == 0
        assert again.wait(20) == 0

"""The load benchmark against lanjian-recognizer.exe under Wine: starts the
Windows build on a private Wine desktop and runs the native
service_load_bench against it, counting the CPU of the program and of the
wineserver (which carries part of Wine's socket work).

    python3 service/bench/load_bench_windows.py [--clients 8] [--requests 2000] [--slow 1000]
"""
import re
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT))
from tests.harness.wine import BUILD, Desktop  # noqa: E402

BENCH = ROOT / "build" / "native" / "bench" / "service_load_bench"


def main():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    with Desktop(window_manager=False) as desktop, tempfile.TemporaryDirectory() as folder:
        log = Path(folder) / "service.log"
        with open(Path(folder) / "console.txt", "wb") as console:
            service = desktop.start(BUILD / "lanjian-recognizer.exe", "--listen", f"127.0.0.1:{port}",
                                    "--threads", "2", "--log-file", log, stdout=console, stderr=console)
        deadline = time.time() + 60
        while not (log.exists() and "listening on" in log.read_text("utf-8", "replace")):
            if time.time() > deadline or service.poll() is not None:
                print("the Windows service did not start", file=sys.stderr)
                return 1
            time.sleep(0.1)
        wineserver = next(p for p in desktop.processes if p.args[0] == "wineserver")
        result = subprocess.run([str(BENCH), "--connect", str(port), "--cpu-pids",
                                 f"{service.pid},{wineserver.pid}", *sys.argv[1:]])
        return result.returncode


if __name__ == "__main__":
    sys.exit(main())

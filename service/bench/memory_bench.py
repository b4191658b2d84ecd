#!/usr/bin/env python3
"""Resident memory of lanjian-recognizer under big and bad inputs and a load.

Starts the program (port 0, --threads 2), sends rounds of large requests (a
100,000-point ink, 500 strokes, 1 MiB bodies that are refused, a body over
the limit), four of each at once, then service_load_bench against it (8
clients, 1,000 trickling connections), then more rounds; prints the resident
size after each step. Flat figures mean memory goes back after big inputs.
Then what hostile local clients can make it hold: 800 connections that each
send a 32 KiB head of 8,000 empty fields (declaring a body they never send),
800 that declare 1 MiB bodies and send one byte, 100 that send all but the
last byte of 1 MiB, and 4,200 that never send a byte, with the requests
answered meanwhile; each held open while the figure is taken.
`--attacks-only` (before the program's options) runs only these.

    python3 service/bench/memory_bench.py [build/native/lanjian-recognizer] [--attacks-only] [extra options]
"""
import resource
import os
import random
import re
import socket
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/native/lanjian-recognizer")
attacks_only = "--attacks-only" in sys.argv[2:]
if attacks_only:
    sys.argv.remove("--attacks-only")
load_bench = os.path.join(ROOT, "build/native/bench/service_load_bench")
service = subprocess.Popen([program, "--listen", "127.0.0.1:0", "--threads", "2"] + sys.argv[2:],
                           stderr=subprocess.PIPE, text=True)
port = int(re.search(r":(\d+)/", service.stderr.readline()).group(1))
threading.Thread(target=lambda: [None for _ in service.stderr], daemon=True).start()


def resident_mb():
    with open(f"/proc/{service.pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS"):
                return int(line.split()[1]) // 1024


def post(body):
    with socket.create_connection(("127.0.0.1", port)) as s:
        s.sendall(b"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\nConnection: close\r\n\r\n"
                  % len(body) + body)
        while s.recv(65536):
            pass


random.seed(1)
big_ink = "a".join(f"{random.randint(0, 300)}a{random.randint(0, 300)}" for _ in range(100000))
bodies = [
    b"type=1&wd=" + big_ink.encode()[:1000000],
    b"type=1&wd=" + "aa".join(f"{i}a{i}a{i + 5}a{i + 9}" for i in range(500)).encode(),
    b"type=1&wd=" + b"1a2" * 300000 + b"x",
    b"type=1&wd=" + b"1a2a" * 250000,
    b"type=1&wd=" + b"%31a" * 250000,
    b"x" * (2 << 20),
]


def bad_input_round(name):
    threads = [threading.Thread(target=post, args=(b,)) for b in bodies for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    print(f"{name}: {resident_mb()} MB", flush=True)


def status_of(s, wait):
    """The status of a reply already sent (or sent within `wait` s), else None."""
    s.settimeout(wait)
    try:
        head = s.recv(4096)
    except OSError:
        return None
    return int(head.split()[1]) if head.startswith(b"HTTP/1.1 ") else "closed"


def answered(count):
    ok = 0
    for i in range(count):
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
                s.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                ok += s.recv(4096).startswith(b"HTTP/1.1 200")
        except OSError:
            pass
    return ok


def attack(name, count, payload, settle=1.0):
    before = resident_mb()
    held = []
    for _ in range(count):
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=10)
            if payload:
                s.sendall(payload)
            held.append(s)
        except OSError:
            break
    time.sleep(settle)
    peak = resident_mb()
    replies = {}
    for s in held:
        status = status_of(s, 0.001)
        replies[status] = replies.get(status, 0) + 1
    real = answered(10)
    print(f"{name}: {before} MB before, {peak} MB with {len(held)} open; replies to them "
          f"{ {k: v for k, v in replies.items() if k is not None} }, unanswered {replies.get(None, 0)}; "
          f"GET /healthz answered {real} of 10", flush=True)
    for s in held:
        s.close()
    time.sleep(2)


soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
print(f"start: {resident_mb()} MB", flush=True)
if not attacks_only:
    for i in range(3):
        bad_input_round(f"after big and bad inputs, round {i + 1}")
    subprocess.run(["nice", "-n", "10", load_bench, "--connect", str(port), "--cpu-pids", str(service.pid),
                    "--clients", "8", "--requests", "2000"], capture_output=True)
    print(f"after service_load_bench (8 clients, 1,000 slow connections): {resident_mb()} MB", flush=True)
    time.sleep(6)
    print(f"6 s later: {resident_mb()} MB", flush=True)
    for i in range(3, 5):
        bad_input_round(f"after big and bad inputs, round {i + 1}")
many_fields = (b"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n" + b"X:\r\n" * 8000 + b"\r\n")
attack("800 heads of 8,000 empty fields", 800, many_fields)
attack("800 declared 1 MiB bodies, one byte sent", 800,
       b"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 1048576\r\n\r\n1")
attack("100 declared 1 MiB bodies, all but the last byte sent", 100,
       b"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 1048576\r\n\r\n" + b"1" * 1048575, settle=2.0)
attack("4,200 connections that never send a byte", 4200, b"")
service.terminate()
service.wait()

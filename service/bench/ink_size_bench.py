#!/usr/bin/env python3
"""Start-up time and the cost growth with ink size of lanjian-recognizer.

Starts the program (port 0, --threads 2) five times and prints the time from
start to its "listening" line; then posts inks of 10 to 100,000 points (one
client, keep-alive) and prints wall time and the service's CPU per request.

    python3 service/bench/ink_size_bench.py [PROGRAM] [extra options]
"""
import http.client
import os
import random
import re
import statistics
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/native/lanjian-recognizer")
extra = sys.argv[2:]
TICK = os.sysconf("SC_CLK_TCK")


def start():
    began = time.perf_counter()
    process = subprocess.Popen([program, "--listen", "127.0.0.1:0", "--threads", "2"] + extra,
                               stderr=subprocess.PIPE, text=True)
    line = process.stderr.readline()
    took = time.perf_counter() - began
    threading.Thread(target=lambda: [None for _ in process.stderr], daemon=True).start()
    return process, int(re.search(r"127\.0\.0\.1:(\d+)/", line).group(1)), took


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


startups = []
for _ in range(5):
    process, port, took = start()
    startups.append(took * 1000)
    process.terminate()
    process.wait()
print(f"start-up to listening: median {statistics.median(startups):.0f} ms "
      f"(min {min(startups):.0f}, max {max(startups):.0f})", flush=True)

process, port, _ = start()
connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
rng = random.Random(7)


def ink(points):
    per_stroke = max(2, points // 10)
    strokes, left = [], points
    while left > 0:
        n = min(per_stroke, left)
        x, y = rng.randint(20, 200), rng.randint(20, 200)
        coordinates = []
        for _ in range(n):
            x += rng.randint(-3, 3)
            y += rng.randint(-3, 3)
            coordinates.append(f"{x}a{y}")
        strokes.append("a".join(coordinates))
        left -= n
    return "type=1&wd=" + "aa".join(strokes)


for points in (10, 100, 1000, 10000, 100000):
    bodies = [ink(points) for _ in range(5)]
    repeats = 400 if points <= 1000 else 60 if points <= 10000 else 20
    for body in bodies:  # warm
        connection.request("POST", "/", body=body)
        connection.getresponse().read()
    cpu_before = cpu_seconds(process.pid)
    began = time.perf_counter()
    for i in range(repeats):
        connection.request("POST", "/", body=bodies[i % len(bodies)])
        response = connection.getresponse()
        response.read()
        assert response.status == 200, response.status
    wall = (time.perf_counter() - began) / repeats * 1000
    cpu = (cpu_seconds(process.pid) - cpu_before) / repeats * 1000
    print(f"{points:>7} points ({len(bodies[0]):>7} bytes): wall {wall:7.2f} ms, service CPU {cpu:6.2f} ms per request",
          flush=True)
process.terminate()
process.wait()

"""Two lanjian-recognizer instances behind nginx on loopback, configured with
deploy/nginx-lanjian.conf: the same answers as one instance, and no failed
request while one instance is killed under load. Also checks the systemd unit
with systemd-analyze verify. Needs nginx (scripts/packages.txt) and the
native build (LANJIAN_RECOGNIZER, set by ctest)."""
import http.client
import os
import random
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PROGRAM = os.environ.get("LANJIAN_RECOGNIZER", os.path.join(ROOT, "build/native/lanjian-recognizer"))
NGINX = shutil.which("nginx") or "/usr/sbin/nginx"


def start_instance():
    process = subprocess.Popen([PROGRAM, "--listen", "127.0.0.1:0", "--threads", "2"],
                               stderr=subprocess.PIPE, text=True)
    line = process.stderr.readline()
    match = re.search(r"127\.0\.0\.1:(\d+)/", line)
    assert match, line
    threading.Thread(target=lambda: [None for _ in process.stderr], daemon=True).start()
    return process, int(match.group(1))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def pad_inks(count):
    rng = random.Random(13)
    inks = []
    for _ in range(count):
        strokes = []
        for _ in range(rng.randint(1, 6)):
            x, y = rng.randint(20, 200), rng.randint(20, 200)
            points = []
            for _ in range(rng.randint(2, 12)):
                x += rng.randint(-12, 12)
                y += rng.randint(-12, 12)
                points.append(f"{x}a{y}")
            strokes.append("a".join(points))
        inks.append("aa".join(strokes))
    return inks


# (method, path, body): recognitions and the refusals a client may meet.
def exchanges():
    cases = [("POST", "/", f"type=1&wd={ink}") for ink in pad_inks(40)]
    cases += [("POST", "/", "type=1&wd=12a30a15"), ("POST", "/", "type=2&wd=1a2"), ("POST", "/", "type=1&wd=1a2x"),
              ("POST", "/", "type=1&wd=12a30a15a34\n"), ("GET", "/healthz", None), ("GET", "/nope", None),
              ("DELETE", "/", None)]
    return cases


def ask(connection, method, path, body):
    headers = {"Content-Type": "application/x-www-form-urlencoded"} if body is not None else {}
    connection.request(method, path, body=body.encode() if body is not None else None, headers=headers)
    response = connection.getresponse()
    return response.status, response.read()


@pytest.fixture
def balanced():
    folder = tempfile.mkdtemp(prefix="lanjian-nginx-")
    instances = [start_instance() for _ in range(2)]
    port = free_port()
    site = open(os.path.join(ROOT, "deploy/nginx-lanjian.conf")).read()
    site = site.replace("127.0.0.1:8461", f"127.0.0.1:{instances[0][1]}")
    site = site.replace("127.0.0.1:8462", f"127.0.0.1:{instances[1][1]}")
    site = site.replace("listen 127.0.0.1:8460", f"listen 127.0.0.1:{port}")
    assert f"127.0.0.1:{instances[1][1]}" in site and f"listen 127.0.0.1:{port}" in site
    temp = os.path.join(folder, "temp")
    os.makedirs(temp)
    with open(os.path.join(folder, "nginx.conf"), "w") as conf:
        conf.write(f"""daemon off;
pid {folder}/nginx.pid;
error_log {folder}/error.log warn;
worker_processes 1;
events {{ worker_connections 256; }}
http {{
    client_body_temp_path {temp}/body;
    proxy_temp_path {temp}/proxy;
    fastcgi_temp_path {temp}/fastcgi;
    uwsgi_temp_path {temp}/uwsgi;
    scgi_temp_path {temp}/scgi;
{site}
}}
""")
    nginx = subprocess.Popen([NGINX, "-p", folder, "-c", os.path.join(folder, "nginx.conf")],
                             stderr=subprocess.PIPE)
    deadline = time.time() + 10
    while time.time() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            break
        except OSError:
            assert nginx.poll() is None, nginx.stderr.read().decode()
            time.sleep(0.05)
    yield {"port": port, "instances": instances, "folder": folder}
    nginx.terminate()
    nginx.wait(10)
    for process, _ in instances:
        if process.poll() is None:
            process.terminate()
            process.wait(10)
    shutil.rmtree(folder, ignore_errors=True)


def test_two_instances_behind_nginx_answer_as_one(balanced):
    single, single_port = start_instance()
    try:
        direct = http.client.HTTPConnection("127.0.0.1", single_port, timeout=10)
        through = http.client.HTTPConnection("127.0.0.1", balanced["port"], timeout=10)
        for method, path, body in exchanges():
            expected = ask(direct, method, path, body)
            got = ask(through, method, path, body)
            assert got == expected, (method, path, body)
        # Both instances took part.
        for _, port in balanced["instances"]:
            metrics = ask(http.client.HTTPConnection("127.0.0.1", port, timeout=10), "GET", "/metrics", None)[1]
            served = re.search(rb'requests_total\{path="/",status="200"\} (\d+)', metrics)
            assert served and int(served.group(1)) > 0, metrics
    finally:
        single.terminate()
        single.wait(10)


def test_killing_an_instance_under_load_fails_no_request(balanced):
    cases = [c for c in exchanges() if c[0] == "POST"][:40]
    expected = {}
    reference = http.client.HTTPConnection("127.0.0.1", balanced["instances"][0][1], timeout=10)
    for case in cases:
        expected[case] = ask(reference, *case)
    failures = []
    done = threading.Event()
    killed = threading.Event()
    lock = threading.Lock()
    answered = {"before": 0, "after": 0}  # by whether the victim was dead when the request was sent

    def client(seed):
        rng = random.Random(seed)
        connection = http.client.HTTPConnection("127.0.0.1", balanced["port"], timeout=20)
        while not done.is_set():
            case = rng.choice(cases)
            after = killed.is_set()
            try:
                got = ask(connection, *case)
            except (OSError, http.client.HTTPException) as error:
                failures.append(repr(error))
                connection = http.client.HTTPConnection("127.0.0.1", balanced["port"], timeout=20)
                continue
            with lock:
                answered["after" if after else "before"] += 1
            if got != expected[case]:
                failures.append(f"{case[2][:30]}: {got[0]} {got[1][:60]!r}")

    def wait_for(phase, count):
        # Progress, not time: a slow machine only takes longer.
        deadline = time.time() + 120
        while answered[phase] < count and not failures and time.time() < deadline:
            time.sleep(0.01)

    victim, victim_port = balanced["instances"][1]
    threads = [threading.Thread(target=client, args=(seed,)) for seed in range(8)]
    for t in threads:
        t.start()
    wait_for("before", 100)
    # The victim was taking part when it was killed.
    metrics = ask(http.client.HTTPConnection("127.0.0.1", victim_port, timeout=10), "GET", "/metrics", None)[1]
    served = re.search(rb'requests_total\{path="/",status="200"\} (\d+)', metrics)
    victim.send_signal(signal.SIGKILL)
    victim.wait(10)
    killed.set()
    wait_for("after", 100)
    done.set()
    for t in threads:
        t.join(30)
    assert not failures, failures[:5]
    assert served and int(served.group(1)) > 0, metrics
    assert answered["before"] >= 100 and answered["after"] >= 100, answered


@pytest.mark.skipif(shutil.which("systemd-analyze") is None, reason="systemd-analyze is not installed")
def test_the_systemd_unit_verifies():
    folder = tempfile.mkdtemp(prefix="lanjian-unit-")
    try:
        unit = open(os.path.join(ROOT, "deploy/lanjian-recognizer@.service")).read()
        assert "/opt/lanjian/lanjian-recognizer" in unit
        for needed in ("DynamicUser=yes", "ProtectSystem=strict", "NoNewPrivileges=yes"):
            assert needed in unit
        # verify wants the program to exist: point it at the build.
        path = os.path.join(folder, "lanjian-recognizer@8461.service")
        with open(path, "w") as f:
            f.write(unit.replace("/opt/lanjian/lanjian-recognizer", os.path.abspath(PROGRAM)))
        result = subprocess.run(["systemd-analyze", "verify", path], capture_output=True, text=True)
        assert result.returncode == 0 and "lanjian" not in result.stderr, result.stderr
    finally:
        shutil.rmtree(folder, ignore_errors=True)

"""The handwriting page (service/page) in real headless Chromium against a
real lanjian-recognizer: starting both, and writing strokes on the page with
mouse, touch or pen pointer input through WebDriver (selenium, chromedriver).

The service is LANJIAN_RECOGNIZER (default build/native/lanjian-recognizer)
with the model LANJIAN_OURS_MODEL (default the model the native build trains,
build/native/lanjian-ours.model)."""
import json
import os
import shutil
import re
import subprocess
import tempfile
import threading
import time
import urllib.parse
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service as DriverService
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
PROGRAM = os.environ.get("LANJIAN_RECOGNIZER", os.path.join(ROOT, "build/native/lanjian-recognizer"))
MODEL = os.environ.get("LANJIAN_OURS_MODEL", os.path.join(ROOT, "build/native/lanjian-ours.model"))
CHROMIUM = os.environ.get("LANJIAN_CHROMIUM", "/usr/bin/chromium")
CHROMEDRIVER = os.environ.get("LANJIAN_CHROMEDRIVER", "/usr/bin/chromedriver")

# Strokes in the pad's pixels (243 x 210), as a person writes them.
CHARACTERS = {
    "十": [[(40, 100), (120, 98), (200, 96)],
           [(120, 25), (121, 105), (122, 185)]],
    "人": [[(125, 30), (118, 90), (100, 140), (70, 175), (45, 190)],
           [(122, 95), (145, 135), (175, 170), (205, 188)]],
    "大": [[(40, 85), (120, 83), (200, 81)],
           [(122, 25), (118, 90), (100, 140), (70, 175), (45, 190)],
           [(125, 100), (150, 140), (180, 170), (205, 188)]],
}


class RecognitionService:
    """lanjian-recognizer on a free loopback port, ended by its process id."""

    def __init__(self):
        self.process = subprocess.Popen(
            [PROGRAM, "--listen", "127.0.0.1:0", "--threads", "2", "--ours-model", MODEL],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.log = []
        line = self.process.stderr.readline()
        self.log.append(line)
        match = re.search(r"listening on http://127\.0\.0\.1:(\d+)/", line)
        if not match:
            self.process.kill()
            raise RuntimeError(f"{PROGRAM} did not start: {line}{self.process.stderr.read()}")
        self.port = int(match.group(1))
        self.url = f"http://127.0.0.1:{self.port}/"
        threading.Thread(target=self._read_log, daemon=True).start()

    def _read_log(self):
        for line in self.process.stderr:
            self.log.append(line)

    def next_characters(self, character):
        with urllib.request.urlopen(self.url + "next?c=" + urllib.parse.quote(character)) as reply:
            return json.loads(reply.read())["next"]

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=15)


def start_browser(width=1100, height=900, mobile=False):
    """Headless Chromium with a fresh profile; closed network features."""
    profile = tempfile.mkdtemp(prefix="lanjian-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--no-first-run",
                 "--disable-dev-shm-usage", f"--user-data-dir={profile}", f"--window-size={width},{height}",
                 "--lang=zh-CN"):
        options.add_argument(flag)
    if mobile:
        options.add_experimental_option("mobileEmulation", {
            "deviceMetrics": {"width": width, "height": height, "pixelRatio": 3.0, "touch": True}})
    driver = webdriver.Chrome(service=DriverService(CHROMEDRIVER), options=options)
    driver.profile_folder = profile
    return driver


def stop_browser(driver):
    try:
        driver.quit()
    finally:
        shutil.rmtree(driver.profile_folder, ignore_errors=True)


def write(driver, strokes, kind="mouse"):
    """Writes strokes (pad pixels) on the page's canvas with one pointer of
    `kind` (mouse, touch or pen), a few pixels a move, as a hand does."""
    rect = driver.execute_script(
        "const r = document.getElementById('pad').getBoundingClientRect();"
        "return [r.left, r.top, r.width, r.height];")
    left, top, width, height = rect

    def at(point):
        return (round(left + point[0] * width / 243), round(top + point[1] * height / 210))

    source = PointerInput({"mouse": interaction.POINTER_MOUSE, "touch": interaction.POINTER_TOUCH,
                           "pen": interaction.POINTER_PEN}[kind], kind)
    actions = ActionBuilder(driver, mouse=source, duration=8)
    pointer = actions.pointer_action
    for stroke in strokes:
        pointer.move_to_location(*at(stroke[0]))
        pointer.pointer_down()
        for a, b in zip(stroke, stroke[1:]):
            for step in range(1, 7):
                t = step / 6
                pointer.move_to_location(*at((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)))
        pointer.pointer_up()
        pointer.pause(0.05)
    actions.perform()


def shown_characters(driver):
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#candidates .char')).map(e => e.textContent);")


def wait_for(driver, condition, seconds=10, message=""):
    return WebDriverWait(driver, seconds, poll_frequency=0.05).until(lambda d: condition(), message)

"""The handwriting page at "/" in real headless Chromium against the real
service and the model the native build trains: characters written with
mouse, touch and pen are recognised, picked, appended and followed by
suggestions that can be picked in turn; keys; a late reply; the message when
the service is gone."""
import re
import threading
import time
import urllib.request
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import pytest
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from tests.service.page import page_session as ps

# The ink grammar the pad sends: samples "x a y" joined by "a", strokes by "aa".
INK_BODY = re.compile(r"^type=1&wd=-?\d+a-?\d+(a-?\d+a-?\d+|aa-?\d+a-?\d+)*$")


@pytest.fixture(scope="module")
def service():
    service = ps.RecognitionService()
    yield service
    service.stop()


@pytest.fixture(scope="module")
def browser():
    driver = ps.start_browser()
    yield driver
    ps.stop_browser(driver)


@pytest.fixture
def page(browser, service):
    browser.get(service.url)
    # Observe what the page posts (the requests themselves are untouched).
    browser.execute_script("""
        window.sentBodies = [];
        const original = window.fetch;
        window.fetch = (url, options) => {
          if (options && options.method === 'POST') window.sentBodies.push(options.body);
          return original(url, options);
        };""")
    return browser


def text_of(driver):
    return driver.find_element(By.ID, "text").get_property("value")


def ink_pixels(driver):
    return driver.execute_script(
        "const c = document.getElementById('pad');"
        "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
        "let n = 0; for (let i = 0; i < d.length; i += 4) if (d[i + 3] > 0 && d[i] < 100) ++n; return n;")


def wait_for_candidate(driver, character):
    ps.wait_for(driver, lambda: character in ps.shown_characters(driver), 10,
                f"{character} never among {ps.shown_characters(driver)}")


def wait_for_suggestions(driver, expected):
    ps.wait_for(driver, lambda: ps.shown_characters(driver) == expected, 10,
                f"suggestions {ps.shown_characters(driver)} never became {expected}")
    assert driver.find_element(By.ID, "mode").text.startswith("下一字")


def click_character(driver, character):
    index = ps.shown_characters(driver).index(character)
    driver.find_elements(By.CSS_SELECTOR, "#candidates button")[index].click()


@pytest.mark.parametrize("kind, character", [("mouse", "十"), ("touch", "人"), ("pen", "大")])
def test_written_character_is_recognised_picked_and_followed_by_suggestions(page, service, kind, character):
    ps.write(page, ps.CHARACTERS[character], kind)
    assert ink_pixels(page) > 0
    wait_for_candidate(page, character)
    assert page.find_element(By.ID, "mode").text.startswith("候选字")
    # The ink went out once, whole, in the pad's grammar and frame.
    bodies = page.execute_script("return window.sentBodies")
    assert len(bodies) == 1, bodies
    assert INK_BODY.match(bodies[0]), bodies[0]
    assert bodies[0].count("aa") == len(ps.CHARACTERS[character]) - 1
    numbers = [int(n) for n in re.findall(r"-?\d+", bodies[0][len("type=1&wd="):])]
    assert all(0 <= x <= 243 for x in numbers[0::2]) and all(0 <= y <= 210 for y in numbers[1::2])

    click_character(page, character)
    assert text_of(page) == character
    first = service.next_characters(character)
    assert len(first) == 10
    wait_for_suggestions(page, first)
    # The canvas starts a new character: no ink is left, only the light guides.
    assert ink_pixels(page) == 0

    # A suggestion picked in turn is appended and brings its own.
    click_character(page, first[0])
    assert text_of(page) == character + first[0]
    wait_for_suggestions(page, service.next_characters(first[0])[:10])


def test_digit_keys_pick_and_escape_clears_the_ink(page, service):
    ps.write(page, ps.CHARACTERS["十"], "mouse")
    wait_for_candidate(page, "十")
    digit = str(ps.shown_characters(page).index("十") + 1)
    page.find_element(By.TAG_NAME, "body").send_keys(digit)
    assert text_of(page) == "十"
    second = service.next_characters("十")
    wait_for_suggestions(page, second)
    page.find_element(By.TAG_NAME, "body").send_keys("2")
    assert text_of(page) == "十" + second[1]

    # Esc: the ink goes, and the next character is read alone.
    ps.write(page, ps.CHARACTERS["十"], "mouse")
    wait_for_candidate(page, "十")
    page.find_element(By.TAG_NAME, "body").send_keys(Keys.ESCAPE)
    assert ps.shown_characters(page) == [""] * 10
    ps.write(page, ps.CHARACTERS["人"], "touch")
    wait_for_candidate(page, "人")
    assert page.execute_script("return window.sentBodies")[-1].count("aa") == 1  # two strokes, not four

    # In the text box digits type as usual.
    box = page.find_element(By.ID, "text")
    box.send_keys("7")
    assert text_of(page).endswith("7")
    assert "人" in ps.shown_characters(page)


def test_quick_keys_and_copy(page):
    for key in ("key-comma", "key-space", "key-period", "key-newline"):
        page.find_element(By.ID, key).click()
    assert text_of(page) == "， 。\n"
    page.find_element(By.ID, "key-backspace").click()
    page.find_element(By.ID, "key-backspace").click()
    assert text_of(page) == "， "
    page.find_element(By.ID, "key-copy").click()
    message = page.find_element(By.ID, "message")
    ps.wait_for(page, lambda: message.is_displayed(), 5, "no word after the copy")
    assert "已复制" in message.text
    ps.write(page, ps.CHARACTERS["十"], "pen")
    wait_for_candidate(page, "十")
    page.find_element(By.ID, "key-clear").click()  # 重写
    assert ps.shown_characters(page) == [""] * 10


class DelayingProxy:
    """Forwards to the service; holds back the reply to the first recognition."""

    def __init__(self, target_port, delay):
        proxy = self

        class Handler(BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def forward(self, body=None):
                request = urllib.request.Request(f"http://127.0.0.1:{target_port}{self.path}", data=body,
                                                 method=self.command, headers=dict(self.headers))
                with urllib.request.urlopen(request) as reply:
                    data = reply.read()
                    status, headers = reply.status, reply.getheaders()
                if self.command == "POST":
                    with proxy.lock:
                        proxy.posts += 1
                        first = proxy.posts == 1
                    if first:
                        time.sleep(delay)
                        proxy.late_reply_sent.set()
                self.send_response(status)
                for name, value in headers:
                    if name.lower() not in ("connection", "transfer-encoding"):
                        self.send_header(name, value)
                self.end_headers()
                try:
                    self.wfile.write(data)
                except OSError:
                    pass  # the page gave up on it

            def do_GET(self):
                self.forward()

            def do_POST(self):
                self.forward(self.rfile.read(int(self.headers.get("Content-Length", 0))))

        self.lock = threading.Lock()
        self.posts = 0
        self.late_reply_sent = threading.Event()
        self.server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def test_a_late_reply_never_overwrites_a_newer_characters_candidates(browser, service):
    proxy = DelayingProxy(service.port, delay=1.5)
    try:
        browser.get(proxy.url)
        ps.write(browser, ps.CHARACTERS["十"], "mouse")  # its reply comes late
        time.sleep(0.4)
        browser.find_element(By.TAG_NAME, "body").send_keys(Keys.ESCAPE)
        ps.write(browser, ps.CHARACTERS["人"], "mouse")
        wait_for_candidate(browser, "人")
        assert proxy.late_reply_sent.wait(5)
        time.sleep(0.3)
        shown = ps.shown_characters(browser)
        assert "人" in shown and "十" not in shown, shown
    finally:
        proxy.close()


def test_a_service_that_is_gone_is_told_in_the_page(browser):
    service = ps.RecognitionService()
    try:
        browser.get(service.url)
        ps.write(browser, ps.CHARACTERS["十"], "mouse")
        wait_for_candidate(browser, "十")
    finally:
        service.stop()
    ps.write(browser, ps.CHARACTERS["人"], "touch")
    message = browser.find_element(By.ID, "message")
    ps.wait_for(browser, lambda: message.is_displayed(), 10, "no message without the service")
    assert "无法连接识别服务" in message.text

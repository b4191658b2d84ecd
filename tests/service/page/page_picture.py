"""Makes the README's picture of the handwriting page: headless Chromium
writes 大 with the mouse, picks it and the suggestion 家, then writes 人 and
saves the page with its candidates.

    python3 -m tests.service.page.page_picture [OUT.png] [--phone]

--phone takes it at a phone's width (390 CSS pixels, pixel ratio 3)."""
import argparse
import os
import time

from selenium.webdriver.common.by import By

from tests.service.page import page_session as ps


def pick(driver, character):
    ps.wait_for(driver, lambda: character in ps.shown_characters(driver), 10,
                f"{character} not among {ps.shown_characters(driver)}")
    index = ps.shown_characters(driver).index(character)
    driver.find_elements(By.CSS_SELECTOR, "#candidates button")[index].click()


def main():
    parser = argparse.ArgumentParser(description="Saves a picture of the handwriting page in use.")
    parser.add_argument("out", nargs="?", default=os.path.join(ps.ROOT, "docs", "page.png"))
    parser.add_argument("--phone", action="store_true", help="a phone's width instead of a desktop's")
    args = parser.parse_args()
    service = ps.RecognitionService()
    driver = ps.start_browser(390, 844, mobile=True) if args.phone else ps.start_browser(1000, 900)
    try:
        driver.get(service.url)
        kind = "touch" if args.phone else "mouse"
        ps.write(driver, ps.CHARACTERS["大"], kind)
        pick(driver, "大")
        pick(driver, "家")
        ps.write(driver, ps.CHARACTERS["人"], kind)
        ps.wait_for(driver, lambda: "人" in ps.shown_characters(driver), 10, "人 not recognised")
        driver.execute_script("window.scrollTo(0, 0)")
        time.sleep(0.2)
        if args.phone:
            height = driver.execute_script("return document.documentElement.scrollHeight")
            driver.set_window_size(390, height)
        driver.save_screenshot(args.out)
        print(f"saved {args.out}")
    finally:
        ps.stop_browser(driver)
        service.stop()


if __name__ == "__main__":
    main()

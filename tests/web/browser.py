"""Headless Chromium (Debian's chromium and chromedriver) driven by Selenium,
opening the built page from disk, with what the page tests and the benchmark
share: typing, waiting for a conversion, and the requests the browser made."""
import json
import pathlib
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


class Page:
    def __init__(self, page: pathlib.Path, downloads: pathlib.Path):
        self.url = page.resolve().as_uri()
        self.profile = tempfile.TemporaryDirectory(prefix="morvi-chromium-")
        self.downloads = downloads
        downloads.mkdir(parents=True, exist_ok=True)
        for old in downloads.iterdir():  # the browser would name a new download "name (1)"
            old.unlink()
        o = webdriver.ChromeOptions()
        o.binary_location = CHROMIUM
        for a in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--disable-dev-shm-usage", "--window-size=1280,900",
                  f"--user-data-dir={self.profile.name}"):
            o.add_argument(a)
        o.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
        o.add_experimental_option("prefs", {"download.default_directory": str(downloads),
                                            "download.prompt_for_download": False})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=o)
        self.driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": str(downloads)})
        self.requests = []  # every URL the browser asked for, from its performance log

    def open(self):
        """Opens the page from disk; returns when it is ready to type."""
        self.driver.get_log("performance")  # the browser's own start-up requests, before the page
        self.driver.get(self.url)
        self.wait_state({"idle"})
        self.driver.execute_script(
            "window.cspViolations = [];"
            "document.addEventListener('securitypolicyviolation', e => cspViolations.push(e.violatedDirective + ' ' + e.blockedURI));")

    def el(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def state(self):
        return self.js("return document.body.dataset.state || ''")

    def wait_state(self, states, timeout=60):
        WebDriverWait(self.driver, timeout, poll_frequency=0.02).until(lambda d: self.state() in states)
        return self.state()

    def set_format(self, label):
        Select(self.el("format")).select_by_visible_text(label)

    def set_checked(self, element_id, on):
        box = self.el(element_id)
        if box.is_selected() != on:
            box.click()

    def type_input(self, text):
        """Empties Input and types text into it, one key at a time."""
        box = self.el("input")
        self.js("arguments[0].value = ''; arguments[0].dispatchEvent(new Event('input'))", box)
        box.click()
        for ch in text:
            box.send_keys(ch)

    def run(self, button, timeout=60):
        self.js("document.body.dataset.state = 'started'")
        self.el(button).click()
        return self.wait_state({"done", "failed"}, timeout)

    def output(self):
        return self.el("output").get_property("value")

    def problem(self):
        return self.el("problem-text").text if self.el("problem").is_displayed() else ""

    def collect_requests(self):
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                self.requests.append(message["params"]["request"]["url"])
        return self.requests

    def wait_download(self, name, timeout=60):
        path = self.downloads / name
        end = time.time() + timeout
        while time.time() < end:
            if path.exists() and not list(self.downloads.glob("*.crdownload")):
                return path
            time.sleep(0.05)
        raise AssertionError(f"no download {name} in {self.downloads}: {list(self.downloads.iterdir())}")

    def close(self):
        self.driver.quit()
        self.profile.cleanup()

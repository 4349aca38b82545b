"""Headless Chromium (Debian's chromium and chromedriver) driven by Selenium,
opening the built page from disk, with what the page tests and the benchmark
share: typing, waiting for a conversion, and the requests the browser made."""
import base64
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

    def wait_settled(self, timeout=60):
        """Waits until the page's start-up work is over (its data-settled-ms is set)."""
        WebDriverWait(self.driver, timeout, poll_frequency=0.02).until(
            lambda d: self.js("return document.body.dataset.settledMs || ''"))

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

    def make_file(self, name, data: bytes):
        """A File made in the page from data, for drop_file (or dropMade(name) in the page)."""
        self.js("""
            (window.madeFiles ||= {})[arguments[0]] = new File(
              [Uint8Array.from(atob(arguments[1]), (c) => c.charCodeAt(0))], arguments[0]);
            window.dropMade = (name) => {
              const dt = new DataTransfer();
              dt.items.add(madeFiles[name]);
              const input = document.getElementById('input');
              const at = input.hidden ? document.getElementById('file-chip') : input;
              for (const type of ['dragenter', 'dragover', 'drop'])
                at.dispatchEvent(new DragEvent(type, {dataTransfer: dt, bubbles: true, cancelable: true}));
            };
        """, name, base64.b64encode(data).decode())

    def drop_file(self, name):
        """Drops a file made by make_file on Input, or on the file shown in its place."""
        self.js("dropMade(arguments[0])", name)

    def watch(self, *steps, at_result=False):
        """Watches the page from now on; watched() then gives "progress", the bar's
        [hidden, value] at each change, and "ends", [state, the first 40 characters
        of Output] each time a job ends (done, failed, or idle when stopped). At the
        bar's first value above 0 (while a job works), or with at_result when the bar
        is hidden again (the result has come), so at the same point every time, takes
        the steps: ("click", id), the control focused then clicked, as by the keys;
        ("drop", a name given to make_file). Steps, not script: the page's policy
        forbids evaluating text."""
        self.js("""
            const box = document.getElementById('progress-box'), bar = document.getElementById('progress');
            const output = document.getElementById('output');
            if (window.watching) watching.disconnect();
            window.watched = {progress: [], ends: []};
            let steps = arguments[0], shown = false;
            const due = arguments[1] ? () => shown && box.hidden : () => !box.hidden && bar.value > 0;
            window.watching = new MutationObserver((changes) => {
              if (changes.some((c) => c.target === document.body)) {
                const state = document.body.dataset.state;
                if (['done', 'failed', 'idle'].includes(state)) watched.ends.push([state, output.value.slice(0, 40)]);
              }
              if (changes.every((c) => c.target === document.body)) return;
              watched.progress.push([box.hidden, bar.value]);
              shown ||= !box.hidden;
              if (!steps.length || !due()) return;
              const now = steps;
              steps = [];
              for (const [kind, what] of now) {
                if (kind === 'drop') { dropMade(what); continue; }
                const control = document.getElementById(what);
                control.focus();
                control.click();
              }
            });
            watching.observe(box, {attributes: true, attributeFilter: ['hidden']});
            watching.observe(bar, {attributes: true, attributeFilter: ['value']});
            watching.observe(document.body, {attributes: true, attributeFilter: ['data-state']});
        """, [list(step) for step in steps], at_result)

    def watched(self):
        return self.js("return window.watched")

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

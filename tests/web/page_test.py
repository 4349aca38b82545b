#!/usr/bin/python3
"""The offline page in headless Chromium, opened from disk and used as a person
would, key by key; compared with the native command line on the same inputs.
Screenshots go to the output folder (page-<width>-<light|dark>.png)."""
import argparse
import functools
import http.server
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from browser import Page  # noqa: E402

ARGS = None
PAGE = None

LABELS = ["Binary", "Octal", "Decimal", "Hex", "Base32", "Base64", "File", "ASCII", "ANSI", "UNICODE", "Lat-Long"]
CLI_NAME = {"Binary": "binary", "Octal": "octal", "Decimal": "decimal", "Hex": "hex", "Base32": "base32",
            "Base64": "base64", "File": "file", "ASCII": "ascii", "ANSI": "ansi", "UNICODE": "unicode",
            "Lat-Long": "latlong", "Any": "auto"}


def morvi(*args, data=b""):
    """The native program: (status, stdout, its account of a refusal: the lines
    "morvi: WHERE: MESSAGE: DETAIL" without "morvi: ", as the page shows them)."""
    r = subprocess.run([ARGS.morvi, *args], input=data, capture_output=True, timeout=120)
    account = [line[len("morvi: "):] for line in r.stderr.decode().splitlines() if line.startswith("morvi: ")]
    return r.returncode, r.stdout.decode(errors="replace").rstrip("\n"), "\n".join(account)


def setUpModule():
    global PAGE
    PAGE = Page(pathlib.Path(ARGS.page), pathlib.Path(ARGS.out) / "downloads")
    PAGE.open()


def tearDownModule():
    PAGE.close()


class SameAsCommandLine(unittest.TestCase):
    """One table through the page and through morvi: words, and refusal texts."""

    # (format, input as typed, checksum)
    CASES = [
        ("Hex", "1F", False),
        ("Hex", "c0ffee", True),
        ("Binary", "1011001", True),
        ("Octal", "7071", False),
        ("Decimal", "18446744073709551615", True),
        ("Decimal", "0", False),
        ("Base32", "MZXW6YQ", False),
        ("Base32", "mzxw6yq", True),
        ("Base64", "aGVsbG8+/w", True),
        ("ASCII", "Hello, world", False),
        ("ANSI", "caf\u00e9 \u20ac5", True),
        ("UNICODE", "\u65e5\u672c \u2713 ok", False),
        ("Lat-Long", "48\u00b051'30\"N 2\u00b017'40\"E", True),
        ("Lat-Long", "48.858333, 2.294444", False),
        ("Lat-Long", "48\n51\n30\nN\n2\n17\n40\nE", False),
        ("File", "any text as bytes", True),
        # Refused, with the same message as the command line's.
        ("Hex", "1G", False),
        ("Binary", "102", False),
        ("Decimal", "18446744073709551616", False),
        ("Decimal", "", False),
        ("Lat-Long", "91\u00b00'0\"N 0\u00b00'0\"E", False),
        ("Lat-Long", "48\u00b060'0\"N 2\u00b00'0\"E", True),
        ("ASCII", "\u65e5\u672c", False),
        ("Base32", "MZ1", False),
    ]

    @staticmethod
    def typed(label, checksum, text, button):
        """Text typed with the completion off (it is data), then the button."""
        PAGE.set_format(label)
        PAGE.set_checked("checksum", checksum)
        PAGE.set_checked("complete", False)
        PAGE.type_input(text)
        return PAGE.run(button)

    def test_encode_and_decode_back(self):
        for label, text, checksum in self.CASES:
            with self.subTest(format=label, text=text, checksum=checksum):
                flags = ["-c"] if checksum else []
                cli = CLI_NAME[label]
                if label == "File":
                    src = pathlib.Path(ARGS.out) / "typed.bin"
                    src.write_bytes(text.encode())
                    status, words, message = morvi("encode", cli, *flags, str(src))
                else:
                    status, words, message = morvi("encode", cli, *flags, data=text.encode())
                state = self.typed(label, checksum, text, "encode")
                if status != 0:
                    self.assertEqual(state, "failed")
                    self.assertEqual(PAGE.problem(), message)
                    continue
                self.assertEqual(state, "done", PAGE.problem())
                self.assertEqual(PAGE.output(), words)
                if label == "File":
                    continue  # decoded to a download: see Files
                # And back, from the words the page gave.
                _, back, _ = morvi("decode", cli, *flags, data=words.encode())
                PAGE.el("to-input").click()
                self.assertEqual(PAGE.run("decode"), "done", PAGE.problem())
                self.assertEqual(PAGE.output(), back)
                if label not in ("Lat-Long", "Hex", "Base32"):
                    self.assertEqual(PAGE.output(), text)

    DECODE_REFUSALS = [
        # (format, words as typed, checksum)
        ("Hex", "catch royal zone stpe", True),
        ("Hex", "catch zone royal step", True),
        ("Hex", "", False),
        ("Decimal", "able able able able able able able able able", False),
        ("Hex", "catch royal zone", True),
        ("Hex", " ,; ", False),
        ("Lat-Long", "atom spike desk aisle join", False),
        # Check words name the format that made the line; a line without them names none.
        ("Base32", "catch royal zone step +syrup +judge", False),
        ("Any", "catch royal zone step", True),
        ("Any", "catch royal zone +syrup +judge", False),
    ]

    def test_decode_refusals(self):
        for label, words, checksum in self.DECODE_REFUSALS:
            with self.subTest(format=label, words=words):
                flags = ["-c"] if checksum else []
                status, _, message = morvi("decode", CLI_NAME[label], *flags, data=words.encode())
                self.assertNotEqual(status, 0)
                self.assertEqual(self.typed(label, checksum, words, "decode"), "failed")
                self.assertEqual(PAGE.problem(), message)


class SharedRefusals(unittest.TestCase):
    """The table every front end words alike (tests/front_end_refusals.h), typed
    into the page: the page's account, detail included, is morvi's for the same
    input read the same way (typed words are read as morvi reads them without
    --strict). Bytes that are not UTF-8 cannot be typed, and the page has only
    the shipped list."""

    def test_worded_as_morvi_words_them(self):
        cases = json.loads(subprocess.run([ARGS.refusals], capture_output=True, check=True).stdout)
        typed = 0
        for c in cases:
            data = bytes.fromhex(c["input"])
            try:
                text = data.decode()
            except UnicodeDecodeError:
                continue
            if not c["shippedList"]:
                continue
            typed += 1
            label = LABELS[c["format"] - 1]
            checksum = bool(c["flags"] & 1)
            op = "encode" if c["encoding"] else "decode"
            with self.subTest(name=c["name"]):
                status, out, account = morvi(op, CLI_NAME[label], *(["-c"] if checksum else []), data=data)
                state = SameAsCommandLine.typed(label, checksum, text, op)
                if status == 0:
                    self.assertEqual(state, "done", PAGE.problem())
                    self.assertEqual(PAGE.output(), out)
                    continue
                self.assertEqual(state, "failed")
                self.assertEqual(PAGE.problem(), account)
                if c["encoding"] or c["flags"] & 2:  # read as the table reads it
                    self.assertIn(f": {c['message']}", ": " + PAGE.problem())
        self.assertGreater(typed, 10)


class PersonsPaths(unittest.TestCase):
    def setUp(self):
        PAGE.el("clear").click()
        PAGE.set_checked("complete", True)

    def encode_hex(self, text, checksum=True):
        PAGE.set_format("Hex")
        PAGE.set_checked("checksum", checksum)
        PAGE.type_input(text)
        self.assertEqual(PAGE.run("encode"), "done")
        return PAGE.output()

    def test_mistyped_word_marked_and_fixed_by_a_click(self):
        self.assertEqual(self.encode_hex("C0FFEE"), "catch royal zone step")
        PAGE.set_checked("complete", False)
        PAGE.type_input("Catch  royal\nzone stpe")
        self.assertEqual(PAGE.run("decode"), "failed")
        self.assertEqual(PAGE.problem(), morvi("decode", "hex", "-c", data=b"Catch  royal\nzone stpe")[2])
        self.assertEqual(PAGE.el("problem-line").find_element(By.TAG_NAME, "mark").text, "stpe")
        self.assertEqual(PAGE.el("input").get_attribute("aria-invalid"), "true")
        nearest = PAGE.el("nearest").find_elements(By.TAG_NAME, "button")
        self.assertEqual([b.text for b in nearest][:1], ["step"])
        self.assertEqual(PAGE.output(), "", "nothing applied before the click")
        PAGE.js("document.body.dataset.state = 'started'")
        nearest[0].click()
        self.assertEqual(PAGE.wait_state({"done", "failed"}), "done")
        self.assertEqual(PAGE.el("input").get_property("value"), "Catch  royal\nzone step")
        self.assertEqual(PAGE.output(), "C0FFEE")
        # The keys go on from the line fixed, and the success is announced.
        self.assertEqual(PAGE.js("return document.activeElement.id"), "input")
        self.assertEqual(PAGE.el("output-note").get_attribute("role"), "status")
        self.assertEqual(PAGE.el("output-note").text, "Decoded.")

    def test_fault_in_the_decoded_data_is_no_place_in_the_words(self):
        shipped = (pathlib.Path(ARGS.morvi).parent / "WordList.txt").read_text(encoding="utf-16").split()
        # (format, words that read but carry data the format refuses)
        cases = [("UNICODE", " ".join(shipped[k] for k in (388, 0, 54, 0))),  # the units 0x0061 0xD800
                 ("Decimal", "able able able able able able able able able")]
        PAGE.set_checked("checksum", False)
        PAGE.set_checked("complete", False)
        for label, words in cases:
            with self.subTest(format=label):
                PAGE.set_format(label)
                PAGE.type_input(words)
                self.assertEqual(PAGE.run("decode"), "failed")
                account = morvi("decode", CLI_NAME[label], data=words.encode())[2]
                self.assertTrue(account.startswith("decoded "), account)
                self.assertEqual(PAGE.problem(), account)
                self.assertFalse(PAGE.el("problem-line").is_displayed())
                self.assertIsNone(PAGE.el("input").get_attribute("aria-invalid"))

    def test_an_edit_makes_the_refusal_and_its_fixes_stale(self):
        PAGE.set_format("Hex")
        PAGE.set_checked("checksum", False)
        PAGE.set_checked("complete", False)
        PAGE.type_input("hole catch royal step stpe")
        self.assertEqual(PAGE.run("decode"), "failed")
        PAGE.js("window.staleFix = document.querySelector('#nearest button')")  # kept past the edit
        self.assertEqual(PAGE.el("input").get_attribute("aria-invalid"), "true")
        PAGE.el("input").send_keys(Keys.HOME, "x")
        for gone in ("problem", "problem-line", "nearest"):
            self.assertFalse(PAGE.el(gone).is_displayed(), gone)
        self.assertIsNone(PAGE.el("input").get_attribute("aria-invalid"))
        # A fix of the line as it was is not applied to the line as it is now.
        PAGE.js("staleFix.click()")
        self.assertEqual(PAGE.el("input").get_property("value"), "xhole catch royal step stpe")

    def test_swapped_words_corrected_line_applied_by_a_click(self):
        PAGE.set_format("Hex")
        PAGE.set_checked("checksum", True)
        PAGE.set_checked("complete", False)
        PAGE.type_input("catch zone royal step")
        self.assertEqual(PAGE.run("decode"), "failed")
        lines = PAGE.el("lines").find_elements(By.TAG_NAME, "button")
        self.assertTrue(lines, "a corrected line is offered")
        texts = [b.text for b in lines]
        self.assertEqual([b.accessible_name for b in lines], texts)
        which = next(i for i, t in enumerate(texts) if t.endswith("catch royal zone step"))
        PAGE.js("document.body.dataset.state = 'started'")
        lines[which].click()
        self.assertEqual(PAGE.wait_state({"done", "failed"}), "done")
        self.assertEqual(PAGE.output(), "C0FFEE")

    def test_every_proposal_of_the_library_shown(self):
        """Each corrected line morvi gives (--json) is a button, two unknown
        tokens included, under morvi's heading; when the CRC-8 cannot tell the
        lines apart, the heading says so, with the lines only when all fit."""
        w = self.encode_hex("C0FFEE").split(" ")
        PAGE.set_checked("complete", False)
        long_line = morvi("encode", "hex", "-c", "0123456789ABCDEF" * 15)[1].split(" ")
        long_line[50] = "iron"
        cases = {
            "two words run together": [w[0] + w[1], *w[2:]],
            "a word split in two": [w[0], w[1][:3], w[1][3:], *w[2:]],
            "three swaps verify": [w[0], w[1], w[3], w[2]],
            "too many to tell apart": long_line,
        }
        for kind, words in cases.items():
            with self.subTest(kind=kind):
                typed = " ".join(words)
                got = json.loads(morvi("--json", "decode", "hex", "-c", data=typed.encode())[1])
                told = subprocess.run([ARGS.morvi, "decode", "hex", "-c"], input=typed.encode(),
                                      capture_output=True).stderr.decode().splitlines()
                heading = next(line for line in told if not line.startswith("morvi: "))
                PAGE.type_input(typed)
                self.assertEqual(PAGE.run("decode"), "failed")
                lines = PAGE.el("lines")
                self.assertTrue(lines.is_displayed())
                self.assertTrue(lines.text.startswith(heading), lines.text)
                self.assertEqual([b.text for b in lines.find_elements(By.TAG_NAME, "button")],
                                 [f"{p['change']}: {p['line']}" for p in got["proposals"]])
                self.assertEqual("check words would" in heading, got["unsettled"])
                self.assertEqual(PAGE.el("input").get_property("value"), typed, "nothing applied")

    def test_check_words_need_the_checksum(self):
        PAGE.set_checked("checksum", False)
        words = Select(PAGE.el("check-words"))
        self.assertEqual([o.text for o in words.options], ["None", "2", "3", "4"])
        self.assertEqual(words.first_selected_option.text, "None")
        words.select_by_visible_text("3")
        self.assertTrue(PAGE.el("checksum").is_selected(), "choosing check words turns the checksum on")
        PAGE.el("checksum").click()
        self.assertEqual(words.first_selected_option.text, "None", "and the checksum off takes them away")
        # Any is for decoding: a line with check words says its format.
        PAGE.set_format("Any")
        self.assertFalse(PAGE.el("encode").is_enabled())
        PAGE.set_format("Hex")
        self.assertTrue(PAGE.el("encode").is_enabled())

    # (format, data, check words): encoded on the page as by morvi -k, decoded back with Any.
    CHECKED = [("Hex", "C0FFEE", "2"), ("ASCII", "Hello, world", "3"), ("Base64", "aGVsbG8+/w", "4"),
               ("Lat-Long", "48.858333, 2.294444", "2")]

    def test_check_words_there_and_back_in_any_format(self):
        PAGE.set_checked("complete", False)
        for label, text, k in self.CHECKED:
            with self.subTest(format=label, k=k):
                PAGE.set_format(label)
                Select(PAGE.el("check-words")).select_by_visible_text(k)
                PAGE.type_input(text)
                self.assertEqual(PAGE.run("encode"), "done", PAGE.problem())
                status, words, _ = morvi("encode", CLI_NAME[label], "-k", k, text)
                self.assertEqual((status, PAGE.output()), (0, words))
                PAGE.el("to-input").click()
                PAGE.set_format("Any")
                self.assertEqual(PAGE.run("decode"), "done", PAGE.problem())
                self.assertEqual(PAGE.output(), morvi("decode", "auto", data=words.encode())[1])
        Select(PAGE.el("check-words")).select_by_visible_text("None")

    def certain_fix_offered(self, typed, line):
        """typed decoded with Any: refused as morvi refuses it, with one fix,
        shown as certain and not applied; returns its button."""
        PAGE.set_format("Any")
        PAGE.set_checked("complete", False)
        PAGE.type_input(typed)
        self.assertEqual(PAGE.run("decode"), "failed")
        self.assertEqual(PAGE.problem(), morvi("decode", "auto", data=typed.encode())[2])
        fixes = PAGE.el("lines").find_elements(By.TAG_NAME, "button")
        self.assertEqual(len(fixes), 1, [b.text for b in fixes])
        self.assertEqual(fixes[0].get_attribute("class"), "certain")
        self.assertTrue(fixes[0].text.endswith(f", certain: the check words agree: {line}"), fixes[0].text)
        self.assertIn("the fix is certain (not applied)", PAGE.el("lines").text)
        self.assertNotIn("CRC-8", PAGE.el("lines").text)
        self.assertEqual(PAGE.output(), "", "nothing applied before the click")
        self.assertEqual(PAGE.el("input").get_property("value"), typed)
        return fixes[0]

    def test_certain_fix_of_each_mistake_applied_by_a_click(self):
        PAGE.set_format("Hex")
        # (three check words, which prove a second mistake wrong too; two
        # are tried through the library and the command line)
        Select(PAGE.el("check-words")).select_by_visible_text("3")
        PAGE.set_checked("complete", False)
        PAGE.type_input("C0FFEE0123")
        self.assertEqual(PAGE.run("encode"), "done", PAGE.problem())
        line = PAGE.output()
        w = line.split(" ")
        # (what a person did to the line)
        mistakes = {
            "a wrong word": [w[0], "iron", *w[2:]],
            "a word missing": [*w[:2], *w[3:]],
            "an extra word": [*w[:2], "iron", *w[2:]],
            "two words run together": [w[0], w[1] + w[2], *w[3:]],
            "a word mistyped past knowing": [w[0], w[1][:-1] + "qzz", *w[2:]],
        }
        for kind, typed in mistakes.items():
            with self.subTest(kind=kind):
                fix = self.certain_fix_offered(" ".join(typed), line)
                PAGE.js("document.body.dataset.state = 'started'")
                fix.click()
                self.assertEqual(PAGE.wait_state({"done", "failed"}), "done", PAGE.problem())
                self.assertEqual(PAGE.el("input").get_property("value"), line)
                self.assertEqual(PAGE.output(), "C0FFEE0123")
                self.assertEqual(PAGE.js("return document.activeElement.id"), "input")
        Select(PAGE.el("check-words")).select_by_visible_text("None")

    def proposed(self):
        return [b.text for b in PAGE.el("proposals").find_elements(By.TAG_NAME, "button")]

    def keys(self, *keys):
        for k in keys:
            PAGE.el("input").send_keys(k)

    def test_a_proposal_taken_only_by_tab_enter_on_it_or_a_click(self):
        PAGE.set_format("Hex")
        PAGE.set_checked("checksum", True)
        PAGE.type_input("cat")
        shown = self.proposed()
        self.assertTrue(0 < len(shown) <= 10)
        self.assertEqual(shown[:2], ["cat", "catch"])  # a word before the longer words it begins
        self.assertTrue(all(w.startswith("cat") for w in shown))
        self.keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)     # the second, highlighted
        self.assertEqual(PAGE.el("input").get_attribute("aria-activedescendant"), "proposal-1")
        self.keys(Keys.ENTER)                           # and taken
        self.keys(*"roy", Keys.TAB)                     # the first
        self.keys(*"ZON")                               # any letter case
        PAGE.el("proposals").find_elements(By.TAG_NAME, "button")[0].click()
        self.keys(*"step")
        self.assertEqual(PAGE.el("input").get_property("value"), "catch royal zone step")
        self.assertEqual(PAGE.run("decode"), "done")
        self.assertEqual(PAGE.output(), "C0FFEE")
        # A check word is completed after its "+".
        PAGE.type_input("catch royal zone step +syr")
        self.assertEqual(self.proposed(), ["syrup"])
        self.keys(Keys.TAB, *"+jud", Keys.TAB)
        self.assertEqual(PAGE.el("input").get_property("value"), "catch royal zone step +syrup +judge ")
        PAGE.set_format("Any")
        self.assertEqual(PAGE.run("decode"), "done", PAGE.problem())
        self.assertEqual(PAGE.output(), "C0FFEE")
        PAGE.set_format("Hex")
        # Enter with nothing highlighted is a line break, as in any text.
        PAGE.type_input("ab")
        self.assertTrue(self.proposed())
        self.keys(Keys.ENTER)
        self.assertEqual(PAGE.el("input").get_property("value"), "ab\n")

    # Data typed with "Complete words" on, key by key, letters that proposals
    # follow, then digits: every key is typed as it is.
    DIGITS_ARE_DATA = [("ASCII", "win2024"), ("ASCII", "hi5 there"), ("ASCII", "pass12word"),
                       ("Hex", "ab12"), ("Hex", "ed25519"), ("Hex", "1f2e")]

    def test_digits_are_data(self):
        for label, text in self.DIGITS_ARE_DATA:
            with self.subTest(format=label, text=text):
                PAGE.set_format(label)
                PAGE.set_checked("checksum", False)
                PAGE.type_input(text)
                self.assertEqual(PAGE.el("input").get_property("value"), text)
                self.assertEqual(PAGE.run("encode"), "done", PAGE.problem())
                self.assertEqual(PAGE.output(), morvi("encode", CLI_NAME[label], data=text.encode())[1])

    def test_empty_unicode_text_there_and_back(self):
        PAGE.set_format("UNICODE")
        PAGE.set_checked("checksum", False)
        PAGE.type_input("")
        self.assertEqual(PAGE.run("encode"), "done", PAGE.problem())
        self.assertEqual(PAGE.output(), morvi("encode", "unicode")[1])
        self.assertEqual(PAGE.run("decode"), "done", PAGE.problem())
        self.assertEqual(morvi("decode", "unicode")[:2], (0, ""))
        self.assertEqual(PAGE.output(), "")

    def test_one_byte_is_one_byte(self):
        PAGE.set_format("File")
        PAGE.set_checked("checksum", False)
        PAGE.set_checked("complete", False)
        PAGE.type_input(file_words(write("one.bin", b"A"), checksum=False))
        self.assertEqual(PAGE.run("decode"), "done", PAGE.problem())
        self.assertEqual(PAGE.el("output-note").text, "Decoded: 1 byte, saved as morvi-decoded.bin.")
        PAGE.wait_download("morvi-decoded.bin").unlink()

    def test_keyboard_alone(self):
        body = PAGE.driver.find_element(By.TAG_NAME, "body")
        PAGE.js("document.activeElement.blur(); window.scrollTo(0, 0)")
        reached = []
        for _ in range(20):
            body = PAGE.driver.switch_to.active_element
            body.send_keys(Keys.TAB)
            reached.append(PAGE.js("return document.activeElement.id"))
        for control in ("format", "checksum", "complete", "choose", "copy-input", "input", "encode", "decode",
                        "clear", "copy-output", "to-input"):
            self.assertIn(control, reached)
        # A whole conversion by keys: the format by arrows, the checksum by space, the button by Enter.
        PAGE.el("format").send_keys(Keys.HOME)      # Binary
        PAGE.el("format").send_keys(Keys.TAB)
        active = PAGE.driver.switch_to.active_element
        self.assertEqual(active.get_attribute("id"), "checksum")
        if not active.is_selected():
            active.send_keys(Keys.SPACE)
        PAGE.el("input").click()
        PAGE.el("input").send_keys("101")
        PAGE.js("document.body.dataset.state = 'started'")
        PAGE.el("encode").send_keys(Keys.ENTER)
        self.assertEqual(PAGE.wait_state({"done", "failed"}), "done")
        self.assertEqual(PAGE.output(), morvi("encode", "binary", "-c", data=b"101")[1])

    def test_names_for_people_and_assistive_technology(self):
        for element_id, name in (("format", "Format"), ("checksum", "Checksum"), ("encode", "Encode"),
                                 ("decode", "Decode"), ("input", "Input"), ("output", "Output")):
            self.assertEqual(PAGE.el(element_id).accessible_name, name, element_id)
        options = [o.text for o in PAGE.el("format").find_elements(By.TAG_NAME, "option")]
        self.assertEqual(options, LABELS + ["Any"])
        self.assertEqual(PAGE.el("problem").get_attribute("role"), "alert")


def write(name, data):
    path = pathlib.Path(ARGS.out) / name
    path.write_bytes(data)
    return path


def file_words(path, checksum=True):
    status, words, message = morvi("encode", "file", *(["-c"] if checksum else []), str(path))
    assert status == 0, message
    return words


class Files(unittest.TestCase):
    def setUp(self):
        PAGE.el("clear").click()

    def assert_progress_shown_then_hidden(self, pieces):
        """The bar shown from the start, rising while the worker works, then hidden;
        with several pieces, a value between 0 and 1 on the way."""
        seen = PAGE.watched()["progress"]
        self.assertEqual(seen[0], [False, 0], seen)
        self.assertEqual(seen[-1][0], True, seen)
        shown = [value for hidden, value in seen if not hidden]
        self.assertEqual(shown, sorted(shown), seen)
        if pieces > 1:
            self.assertTrue(any(0 < v < 1 for v in shown), seen)
        self.assertFalse(PAGE.el("progress-box").is_displayed())

    def round_trip(self, size, checksum):
        data = os.urandom(size)
        src = pathlib.Path(ARGS.out) / f"random-{size}.bin"
        src.write_bytes(data)
        flags = ["-c"] if checksum else []
        _, words, _ = morvi("encode", "file", *flags, str(src))
        PAGE.set_format("File")
        PAGE.set_checked("checksum", checksum)
        PAGE.el("file").send_keys(str(src))
        self.assertIn(src.name, PAGE.el("file-name").text)
        PAGE.watch()
        self.assertEqual(PAGE.run("encode", 120), "done", PAGE.problem())
        self.assert_progress_shown_then_hidden(size >> 20)
        shown = PAGE.output()
        if len(words) <= 1 << 20:
            self.assertEqual(shown, words)
        else:
            self.assertTrue(words.startswith(shown[:-2]))
            PAGE.el("save").click()
            saved = PAGE.wait_download(f"random-{size}.words.txt")
            self.assertEqual(saved.read_text(), words)
            saved.unlink()
        PAGE.el("to-input").click()  # words too many to show go back as a file, to the worker
        PAGE.watch()
        self.assertEqual(PAGE.run("decode", 120), "done", PAGE.problem())
        if len(words) > 1 << 20:
            self.assert_progress_shown_then_hidden(len(words) >> 20)
        name = f"random-{size}.bin" if len(words) > 1 << 20 else "morvi-decoded.bin"
        got = PAGE.wait_download(name if len(words) > 1 << 20 else "morvi-decoded.bin")
        self.assertEqual(got.read_bytes(), data)
        got.unlink()

    def test_random_file_encoded_and_decoded_to_the_same_bytes(self):
        self.round_trip(5000, True)

    def test_large_file_in_pieces_in_the_worker(self):
        # Read twice, the second time from the pieces the checksum's reading kept; or once.
        for checksum in (True, False):
            with self.subTest(checksum=checksum):
                PAGE.el("clear").click()
                self.round_trip(3 << 20, checksum)

    def test_file_with_check_words_made_and_read_back_with_any(self):
        """No stream carries check words: a file is encoded with them, and a
        file of words with them read, whole, in the worker."""
        data = os.urandom(1200)  # near the most a line with check words holds
        src = write("checked.bin", data)
        status, words, _ = morvi("encode", "file", "-k", "4", str(src))
        self.assertEqual(status, 0)
        self.assertEqual([w[0] for w in words.split(" ")[-5:]].count("+"), 4)
        PAGE.set_format("File")
        Select(PAGE.el("check-words")).select_by_visible_text("4")
        try:
            PAGE.el("file").send_keys(str(src))
            self.assertEqual(PAGE.run("encode"), "done", PAGE.problem())
            self.assertEqual(PAGE.output(), words)
            self.assertEqual(PAGE.el("sheet-check-words").text, "4")
            PAGE.el("file-remove").click()
            # The words as a file, read back with Any: its bytes, saved.
            words_file = write("checked.words.txt", (words + "\n").encode())
            PAGE.set_format("Any")
            PAGE.el("file").send_keys(str(words_file))
            self.assertEqual(PAGE.run("decode"), "done", PAGE.problem())
            got = PAGE.wait_download("checked.bin")
            self.assertEqual(got.read_bytes(), data)
            got.unlink()
        finally:
            Select(PAGE.el("check-words")).select_by_visible_text("None")

    def test_words_file_that_does_not_decode(self):
        src = pathlib.Path(ARGS.out) / "bad.words.txt"
        src.write_text("catch royal zone stpe\n")
        PAGE.set_format("File")
        PAGE.set_checked("checksum", True)
        PAGE.el("file").send_keys(str(src))
        self.assertEqual(PAGE.run("decode"), "failed")
        self.assertEqual(PAGE.problem(), morvi("decode", "file", "-c", data=b"catch royal zone stpe\n")[2])

    def test_large_words_file_read_as_morvi_reads_it(self):
        """Words of 4 to 16 MiB that the exact reading refuses are read as typed
        ones are, with the same account as morvi's."""
        data = os.urandom(1 << 20)
        words = file_words(write("large.bin", data)).split(" ")
        loose = words[:]
        loose[0] = loose[0].upper()
        loose[len(loose) // 2] += " "
        wrong = words[:]
        wrong[len(wrong) // 3] = "stpe"
        PAGE.set_format("File")
        PAGE.set_checked("checksum", True)
        for name, line, decodes in (("loose.words.txt", loose, True), ("wrong.words.txt", wrong, False)):
            with self.subTest(name=name):
                PAGE.el("clear").click()
                text = (" ".join(line) + "\n").encode()
                self.assertTrue(4 << 20 < len(text) < 16 << 20, len(text))
                path = write(name, text)
                status, _, account = morvi("decode", "file", "-c", "-o", os.devnull, data=text)
                self.assertEqual(status == 0, decodes, account)
                PAGE.el("file").send_keys(str(path))
                state = PAGE.run("decode", 180)
                if decodes:
                    self.assertEqual(state, "done", PAGE.problem())
                    got = PAGE.wait_download("loose.bin")
                    self.assertEqual(got.read_bytes(), data)
                    got.unlink()
                else:
                    self.assertEqual(state, "failed")
                    self.assertEqual(PAGE.problem(), account)
                    self.assertIn('"stpe"', account)


class DropAndCancel(unittest.TestCase):
    """Files dropped on the page; the worker's jobs stopped by Cancel, by another
    file, by another Encode; only the last job's result ever shown."""
    BIG = 2 << 20  # pieces of 1 MiB: progress after each

    @classmethod
    def setUpClass(cls):
        cls.big = write("big.bin", os.urandom(cls.BIG))
        cls.big_words = cls.big.with_suffix(".words.txt")
        cls.big_words.write_text(file_words(cls.big) + "\n")

    def setUp(self):
        PAGE.el("clear").click()
        PAGE.set_format("File")

    def start(self, button, big, *steps, at_result=False):
        """Starts the job on the big file, taking the steps at its first progress
        (or as its result comes); returns the state it ends in."""
        PAGE.el("clear").click()
        PAGE.set_checked("checksum", True)
        PAGE.el("file").send_keys(str(big))
        PAGE.watch(*steps, at_result=at_result)
        PAGE.js("document.body.dataset.state = 'started'")
        PAGE.el(button).click()
        return PAGE.wait_state({"idle", "done", "failed"}, 120)

    def assert_cancelled(self):
        self.assertEqual(PAGE.el("output-note").text, "Cancelled.")
        self.assertEqual(PAGE.output(), "")
        for hidden in ("progress-box", "save", "problem"):
            self.assertFalse(PAGE.el(hidden).is_displayed(), hidden)

    def test_dropped_file_encoded_like_a_chosen_one(self):
        for name, data, checksum in (("dropped.bin", os.urandom(5000), True), ("empty.bin", b"", False)):
            with self.subTest(name=name):
                PAGE.el("clear").click()
                PAGE.set_checked("checksum", checksum)
                PAGE.make_file(name, data)
                PAGE.drop_file(name)
                self.assertIn(name, PAGE.el("file-name").text)
                self.assertFalse(PAGE.el("input").is_displayed())
                self.assertEqual(PAGE.js("return document.activeElement.id"), "file-remove")
                self.assertEqual(PAGE.run("encode"), "done", PAGE.problem())
                self.assertEqual(PAGE.output(), file_words(write(name, data), checksum))

    def test_cancel_stops_the_job_and_the_page_goes_on(self):
        small = os.urandom(5000)
        small_words = file_words(write("small.bin", small))
        PAGE.make_file("small.bin", small)
        PAGE.make_file("small.words.txt", small_words.encode())
        # (button, big input it works on, the small file of the next job, its Output)
        for button, big, after, shown in (("encode", self.big, "small.bin", small_words),
                                          ("decode", self.big_words, "small.words.txt", "")):
            with self.subTest(button=button):
                self.assertEqual(self.start(button, big, ("click", "cancel")), "idle", PAGE.problem())
                self.assert_cancelled()
                self.assertEqual(PAGE.js("return document.activeElement.id"), button)
                # At once another job, on another file: its result alone is shown.
                PAGE.drop_file(after)
                self.assertEqual(PAGE.run(button), "done", PAGE.problem())
                self.assertEqual(PAGE.watched()["ends"], [["idle", ""], ["done", shown[:40]]])
                self.assertEqual(PAGE.output(), shown)
                if button == "decode":
                    got = PAGE.wait_download("small.bin")
                    self.assertEqual(got.read_bytes(), small)
                    got.unlink()
                    self.assertFalse((PAGE.downloads / "big.bin").exists(), "the cancelled decode was saved")

    def test_clear_as_the_result_comes_leaves_the_page_empty(self):
        # The words of a big file have come, and are being read to be shown, when Clear is pressed.
        self.assertEqual(self.start("encode", self.big, ("click", "clear"), at_result=True), "idle")
        PAGE.set_checked("complete", False)
        PAGE.set_checked("checksum", False)
        PAGE.set_format("Hex")
        PAGE.type_input("1F")
        self.assertEqual(PAGE.run("encode"), "done", PAGE.problem())
        self.assertEqual(PAGE.watched()["ends"], [["idle", ""], ["done", "anger"]])
        self.assertFalse(PAGE.el("save").is_displayed())

    def test_a_new_job_while_one_works_shows_only_its_own_result(self):
        other = os.urandom(self.BIG)  # as big as the first: a result of the first would come before its own
        other_words = file_words(write("other.bin", other))
        PAGE.make_file("other.bin", other)
        # (what the person does while the big file is encoded, the ends seen before
        # the Encode that follows if it is not one of them, the words it gives)
        cases = [
            ([("drop", "other.bin")], ["idle"], other_words),
            ([("click", "checksum"), ("click", "encode")], [], file_words(self.big, checksum=False)),
        ]
        for steps, before, words in cases:
            with self.subTest(steps=steps):
                state = self.start("encode", self.big, *steps)
                if before:
                    self.assertEqual(state, "idle")
                    self.assert_cancelled()
                    state = PAGE.run("encode")
                self.assertEqual(state, "done", PAGE.problem())
                self.assertEqual(PAGE.watched()["ends"], [[s, ""] for s in before] + [["done", words[:40]]])
                shown = PAGE.output()
                self.assertTrue(shown.endswith(" …") and words.startswith(shown[:-2]), shown[:80])
                self.assertFalse(PAGE.el("progress-box").is_displayed())


class Offline(unittest.TestCase):
    def test_no_network_request_and_nothing_stored(self):
        urls = PAGE.collect_requests()
        self.assertTrue(urls, "the performance log is read")
        outside = [u for u in urls if not (u.startswith("file://") or u.startswith("blob:") or u.startswith("data:"))]
        self.assertEqual(outside, [])
        self.assertEqual(PAGE.js("return performance.getEntriesByType('resource').map(e => e.name)"), [])
        self.assertEqual(PAGE.js("return window.cspViolations"), [])
        self.assertEqual(PAGE.js("return document.cookie"), "")
        self.assertEqual(PAGE.js("try { return localStorage.length + sessionStorage.length } catch (e) { return 0 }"), 0)

    def test_the_policy_forbids_connections(self):
        self.assertIn("connect-src 'none'", PAGE.js(
            "return document.querySelector('meta[http-equiv=Content-Security-Policy]').content"))
        PAGE.js("window.fetchResult = 'pending'; fetch('http://127.0.0.1:9/').then(() => fetchResult = 'sent',"
                " () => fetchResult = 'refused')")
        end = time.time() + 10
        while PAGE.js("return window.fetchResult") == "pending" and time.time() < end:
            time.sleep(0.05)
        self.assertEqual(PAGE.js("return window.fetchResult"), "refused")
        PAGE.js("window.cspViolations = []")

    def test_the_page_carries_its_licence(self):
        licence = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "LICENSE")
        with open(licence, encoding="utf-8") as f:
            text = f.read().strip()
        self.assertEqual(PAGE.js("return document.querySelector('footer.licence pre').textContent"), text)
        self.assertIn("MIT", PAGE.js("return document.querySelector('footer.licence summary').textContent"))


class Accessibility(unittest.TestCase):
    """axe-core's rules on the page as a person finds it, after an encode and
    after a refused decode: no violation."""

    def violations(self):
        if not PAGE.js("return typeof axe !== 'undefined'"):
            PAGE.js(pathlib.Path(ARGS.axe).read_text())
        found = PAGE.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document).then((r) => done(r.violations.map((v) =>"
            " [v.id, v.impact, v.nodes.map((n) => n.target.join(' '))])), (e) => done([['axe failed', String(e)]]));")
        return found

    def test_no_violation_empty_after_encode_and_after_a_failed_decode(self):
        PAGE.el("clear").click()
        self.assertEqual(self.violations(), [], "empty")
        PAGE.set_format("Hex")
        PAGE.set_checked("checksum", True)
        PAGE.set_checked("complete", False)
        PAGE.type_input("C0FFEE")
        self.assertEqual(PAGE.run("encode"), "done")
        self.assertEqual(self.violations(), [], "after an encode")
        PAGE.type_input("catch zone royal stpe")
        self.assertEqual(PAGE.run("decode"), "failed")
        self.assertEqual(self.violations(), [], "after a failed decode")
        PAGE.set_format("Any")
        PAGE.type_input("catch royal zone stpe +syrup +judge")
        self.assertEqual(PAGE.run("decode"), "failed")
        self.assertTrue(PAGE.el("lines").find_elements(By.CSS_SELECTOR, "button.certain"))
        self.assertEqual(self.violations(), [], "with a certain fix offered")
        PAGE.set_format("Hex")

    def test_formats_listed_before_the_module_is_ready(self):
        script = PAGE.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            document.addEventListener('DOMContentLoaded', () => {
              window.atStart = {state: document.body.dataset.state || '',
                                formats: Array.from(document.getElementById('format').options, (o) => o.text)};
            });"""})
        try:
            PAGE.open()
        finally:
            PAGE.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]})
        at_start = PAGE.js("return window.atStart")
        self.assertEqual(at_start["state"], "", "the module was not ready yet")
        self.assertEqual(at_start["formats"], LABELS + ["Any"])
        self.assertEqual(PAGE.el("format").get_property("value"), "4")  # Hex


    def test_starts_where_the_page_may_not_compile_at_once(self):
        """A browser that refuses to compile the wasm on the page's own thread:
        the module compiles it asynchronously, and the page works the same."""
        script = PAGE.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            WebAssembly.Module = function () { throw new RangeError('not on the main thread'); };"""})
        try:
            PAGE.open()
            PAGE.set_format("Hex")
            PAGE.set_checked("checksum", False)
            PAGE.type_input("1F")
            self.assertEqual(PAGE.run("encode"), "done", PAGE.problem())
            self.assertEqual(PAGE.output(), "anger")
        finally:
            PAGE.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]})
            PAGE.open()


class PrintSheet(unittest.TestCase):
    """The words of an encode numbered under the output, and the sheet Print
    gives: the words in a grid, with the format, the checksum, the count, the day."""

    def setUp(self):
        PAGE.el("clear").click()

    def test_numbered_words_and_their_sheet(self):
        PAGE.set_format("Base64")
        PAGE.set_checked("checksum", True)
        PAGE.set_checked("complete", False)
        text = "TW9ydmkgd29yZHMgb24gcGFwZXI"
        PAGE.type_input(text)
        self.assertEqual(PAGE.run("encode"), "done", PAGE.problem())
        words = morvi("encode", "base64", "-c", data=text.encode())[1].split(" ")
        items = [li.text for li in PAGE.el("numbered").find_elements(By.TAG_NAME, "li")]
        self.assertEqual(items, [f"{i} {w}" for i, w in enumerate(words, 1)])
        self.assertEqual(PAGE.el("output-note").text, f"Encoded: {len(words)} words, numbered below.")
        self.assertEqual([PAGE.el(f"sheet-{k}").text for k in ("format", "checksum", "check-words", "count")],
                         ["Base64", "on", "none", str(len(words))])
        self.assertRegex(PAGE.el("sheet-date").text, r"^\d{4}-\d\d-\d\d$")
        self.assertTrue(PAGE.el("print").is_displayed())
        out = pathlib.Path(ARGS.out)
        try:
            # On the screen, the words numbered under the output; then the sheet as printed.
            for media, widths in (("screen", (1280,)), ("print", (360, 1280))):
                PAGE.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": media})
                for width in widths:
                    PAGE.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                                {"width": width, "height": 900, "deviceScaleFactor": 1, "mobile": False})
                    height = PAGE.js("return document.documentElement.scrollHeight")
                    PAGE.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                                {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
                    self.assertLessEqual(PAGE.js("return document.documentElement.scrollWidth"), width)
                    PAGE.driver.save_screenshot(str(out / f"{'print' if media == 'print' else 'words'}-{width}.png"))
            for control in ("input", "encode", "output", "print", "format"):
                self.assertFalse(PAGE.el(control).is_displayed(), control)
            self.assertTrue(PAGE.el("numbered").is_displayed())
        finally:
            PAGE.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
            PAGE.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "", "features": []})

    def test_the_sheet_says_how_many_check_words(self):
        PAGE.set_format("Hex")
        PAGE.set_checked("checksum", False)
        PAGE.set_checked("complete", False)
        Select(PAGE.el("check-words")).select_by_visible_text("3")
        try:
            PAGE.type_input("C0FFEE")
            self.assertEqual(PAGE.run("encode"), "done", PAGE.problem())
            words = morvi("encode", "hex", "-k", "3", "C0FFEE")[1].split(" ")
            self.assertEqual([PAGE.el(f"sheet-{k}").text for k in ("format", "checksum", "check-words", "count")],
                             ["Hex", "on", "3", str(len(words))])
            self.assertEqual([li.text for li in PAGE.el("numbered").find_elements(By.TAG_NAME, "li")][-3:],
                             [f"{i} {w}" for i, w in enumerate(words, 1)][-3:])
        finally:
            Select(PAGE.el("check-words")).select_by_visible_text("None")

    def test_no_sheet_for_a_refusal_or_a_decode(self):
        PAGE.set_format("Hex")
        PAGE.set_checked("complete", False)
        for text, button in (("1G", "encode"), ("catch royal zone step", "decode")):
            with self.subTest(text=text):
                PAGE.type_input(text)
                PAGE.run(button)
                self.assertFalse(PAGE.el("sheet").is_displayed())
                self.assertFalse(PAGE.el("print").is_displayed())


class InstalledPackage(unittest.TestCase):
    """The npm tarball installed into an empty folder, offline, and used in
    Chromium as a site would: imported as an ES module by a page, loaded by a
    plain script, and in a classic and a module worker. Served over HTTP from
    127.0.0.1 (browsers load no module from disk), in a browser of its own, so
    that the page's offline checks see none of it."""

    SITE = {
        "index.html": """<!DOCTYPE html><html lang="en"><meta charset="utf-8"><title>morvi package</title>
<script src="node_modules/morvi/morvi.js"></script>
<script type="module">
import * as esm from "./node_modules/morvi/morvi.mjs";
const inWorker = (url, options) => new Promise((resolve) => {
  const w = new Worker(url, options);
  w.onmessage = (e) => resolve(e.data);
  w.onerror = (e) => resolve("failed: " + e.message);
});
// An importer waits for the module to be ready: no await of ready needed.
const words = esm.encode("C0FFEE", { format: "hex", checksum: true });
let refusal = null;
try { esm.decode("catch royal zone st\u00e9p", { format: "hex", checksum: true }); }
catch (e) { refusal = [e instanceof esm.MorviError, e.status, e.index, e.length]; }
await morvi.ready;
window.results = {
  words, back: esm.decode(words, { format: "hex", checksum: true }), refusal,
  script: morvi.encode(new Uint8Array([1, 2, 3]), { checksum: true }),
  classicWorker: await inWorker("classic.js"),
  moduleWorker: await inWorker("module.js", { type: "module" }),
};
</script></html>
""",
        "classic.js": 'importScripts("node_modules/morvi/morvi.js");\n'
                      'postMessage(morvi.decode(morvi.encode("1F", { format: "hex" }), { format: "hex" }));\n',
        "module.js": 'import { encode } from "./node_modules/morvi/morvi.mjs";\n'
                     'postMessage(encode("1F", { format: "hex" }));\n',
    }

    def test_module_in_a_page_a_plain_script_and_workers(self):
        with tempfile.TemporaryDirectory(prefix="morvi-site-") as folder:
            subprocess.run(["npm", "install", "--offline", "--no-audit", "--no-fund", "--no-package-lock",
                            "--loglevel=error", ARGS.tarball], cwd=folder, check=True, capture_output=True)
            for name, text in self.SITE.items():
                pathlib.Path(folder, name).write_text(text)
            handler = functools.partial(Quiet, directory=folder)
            server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
            threading.Thread(target=server.serve_forever, daemon=True).start()
            browser = Page(pathlib.Path(folder, "index.html"), pathlib.Path(ARGS.out) / "site-downloads")
            try:
                browser.driver.get(f"http://127.0.0.1:{server.server_port}/index.html")
                end = time.time() + 60
                while browser.js("return window.results || null") is None and time.time() < end:
                    time.sleep(0.05)
                results = browser.js("return window.results || null")
                self.assertIsNotNone(results, browser.driver.get_log("browser"))
            finally:
                browser.close()
                server.shutdown()
        _, words, _ = morvi("encode", "hex", "-c", data=b"C0FFEE")
        src = pathlib.Path(ARGS.out) / "three.bin"
        src.write_bytes(bytes([1, 2, 3]))
        _, script_words, _ = morvi("encode", "file", "-c", str(src))
        self.assertEqual(results, {
            "words": words, "back": "C0FFEE", "refusal": [True, "MORVI_ERROR_UNKNOWN_WORD", 17, 4],
            "script": script_words, "classicWorker": "1F", "moduleWorker": "anger"})


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".mjs": "text/javascript",
                      ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class Screenshots(unittest.TestCase):
    def shoot(self, name, views):
        """The whole page at each (width, colour scheme), as out/NAME-WIDTH-SCHEME.png."""
        out = pathlib.Path(ARGS.out)
        try:
            for width, scheme in views:
                PAGE.driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                            {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
                PAGE.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                            {"width": width, "height": 900, "deviceScaleFactor": 1, "mobile": width < 600})
                height = PAGE.js("return document.documentElement.scrollHeight")
                PAGE.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                            {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
                self.assertLessEqual(PAGE.js("return document.documentElement.scrollWidth"), width,
                                     "nothing wider than the screen")
                PAGE.driver.save_screenshot(str(out / f"{name}-{width}-{scheme}.png"))
        finally:
            PAGE.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
            PAGE.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})

    def test_widths_and_colour_schemes(self):
        PAGE.el("clear").click()
        PAGE.set_format("Hex")
        PAGE.set_checked("checksum", True)
        PAGE.set_checked("complete", False)
        PAGE.type_input("catch royal zone stpe")
        # The refusal with its help (an edit would make them stale, and hide them).
        self.assertEqual(PAGE.run("decode"), "failed")
        self.shoot("page", [(w, s) for w in (360, 1280) for s in ("light", "dark")])

    def test_check_words_encoded(self):
        PAGE.el("clear").click()
        PAGE.set_format("Hex")
        Select(PAGE.el("check-words")).select_by_visible_text("2")
        PAGE.set_checked("complete", False)
        PAGE.type_input("C0FFEE")
        try:
            self.assertEqual(PAGE.run("encode"), "done", PAGE.problem())
            self.shoot("check-words", [(360, "light"), (1280, "light")])
        finally:
            Select(PAGE.el("check-words")).select_by_visible_text("None")

    def test_certain_fix(self):
        PAGE.el("clear").click()
        PAGE.set_format("Any")
        PAGE.set_checked("complete", False)
        PAGE.type_input("catch royal zone stpe +syrup +judge")
        self.assertEqual(PAGE.run("decode"), "failed")
        self.shoot("certain-fix", [(360, "light"), (1280, "light"), (360, "dark")])
        PAGE.set_format("Hex")


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", required=True)
    ap.add_argument("--morvi", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--refusals", required=True, help="front_end_refusals_json, native")
    ap.add_argument("--axe", required=True, help="axe.min.js of the npm package axe-core")
    ap.add_argument("--tarball", required=True, help="the npm package's tarball")
    ARGS, rest = ap.parse_known_args()
    ARGS.out = str(pathlib.Path(ARGS.out).resolve())
    ARGS.tarball = str(pathlib.Path(ARGS.tarball).resolve())
    pathlib.Path(ARGS.out).mkdir(parents=True, exist_ok=True)
    for what in (ARGS.page, ARGS.morvi, ARGS.refusals, ARGS.tarball):
        if not pathlib.Path(what).exists():
            print(f"page_test: {what} is missing (build the wasm and native trees)", file=sys.stderr)
            return 1
    if not pathlib.Path(ARGS.axe).exists():
        print(f"page_test: {ARGS.axe} is missing (scripts/test-web.sh installs axe-core)", file=sys.stderr)
        return 1
    # The network watch last, so that it sees the requests of the whole run.
    order = [SameAsCommandLine, SharedRefusals, PersonsPaths, Accessibility, PrintSheet, Files, DropAndCancel,
             InstalledPackage, Screenshots, Offline]
    loader = unittest.TestLoader()
    suite = unittest.TestSuite(loader.loadTestsFromTestCase(c) for c in order)
    if rest:
        suite = loader.loadTestsFromNames(rest, sys.modules[__name__])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())

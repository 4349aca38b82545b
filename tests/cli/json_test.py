#!/usr/bin/env python3
"""morvi --json: one JSON object on standard output for every result and every
refusal of encode and decode, with the status name, the place, the library's
account and, for a line that does not decode, every proposal; the same exit
status, words and texts as without --json.

usage: json_test.py MORVI
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

MORVI = None
TMP = None


def run(*args, stdin=b""):
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0:" + os.environ.get("ASAN_OPTIONS", ""))
    p = subprocess.run([MORVI, *args], input=stdin, capture_output=True, timeout=60, env=env)
    return p.returncode, p.stdout, p.stderr


def as_json(*args, stdin=b""):
    """The exit status and the one object printed, checked to be one line of JSON."""
    rc, out, err = run("--json", *args, stdin=stdin)
    lines = out.decode("utf-8").splitlines()
    assert len(lines) == 1, (args, out, err)
    return rc, json.loads(lines[0]), err


def account_of(err):
    """The messages of a run without --json, as the library's account has them."""
    return [l[len("morvi: "):] for l in err.decode("utf-8").splitlines() if l.startswith("morvi: ")]


class Json(unittest.TestCase):
    def test_results_and_refusals_agree_with_the_plain_run(self):
        missing = os.path.join(TMP, "missing.bin")
        cases = [
            # (arguments, standard input, status name)
            (["encode", "hex", "-c", "C0FFEE"], b"", "MORVI_OK"),
            (["encode", "hex"], b"1F\n", "MORVI_OK"),
            (["encode", "file", "-"], b"any \x00 bytes\n", "MORVI_OK"),
            (["encode", "hex", "1G"], b"", "MORVI_ERROR_INVALID_SYMBOL"),
            (["encode", "decimal", "18446744073709551616"], b"", "MORVI_ERROR_INVALID_NUMBER"),
            (["encode", "latlong", "48 61 0 N 2 0 0 E"], b"", "MORVI_ERROR_INVALID_NUMBER"),
            (["encode", "ascii", "\u0101 \"quoted\" \\"], b"", "MORVI_ERROR_NOT_IN_CODE_PAGE"),
            (["encode", "file", missing], b"", "MORVI_ERROR_FILE_NOT_FOUND"),
            (["decode", "hex", "anger"], b"", "MORVI_OK"),
            (["decode", "unicode"], "grüße".encode() + b"\n", "MORVI_ERROR_UNKNOWN_WORD"),
            (["decode", "hex", "-c"], b"catch royal zone step\n", "MORVI_OK"),
            (["decode", "hex", "-c"], b"Catch  royal\nzone stpe\n", "MORVI_ERROR_UNKNOWN_WORD"),
            (["decode", "hex", "-c", "catch", "royal", "step", "zone"], b"", "MORVI_ERROR_CHECKSUM_MISMATCH"),
            (["decode", "hex", "--strict", "catch  royal"], b"", "MORVI_ERROR_UNKNOWN_WORD"),
            (["decode", "hex"], b"\n", "MORVI_ERROR_NO_WORDS"),
            # Quotes, backslashes and control characters reach the object escaped.
            (["decode", "hex", "an\"g\\r\x01"], b"", "MORVI_ERROR_UNKNOWN_WORD"),
        ]
        for args, stdin, status in cases:
            with self.subTest(args=args, stdin=stdin):
                rc, plain_out, plain_err = run(*args, stdin=stdin)
                json_rc, got, err = as_json(*args, stdin=stdin)
                self.assertEqual(json_rc, rc)
                self.assertEqual(got["status"], status)
                if rc == 0:
                    self.assertEqual(got["message"], "")
                    key = "words" if args[0] == "encode" else "text"
                    self.assertEqual((got[key] + "\n").encode(), plain_out)
                    self.assertEqual(err, b"")
                    continue
                self.assertEqual(plain_out, b"")
                self.assertNotEqual(got["message"], "")
                # The account is the first messages of the plain run, word for word.
                plain = account_of(plain_err)
                self.assertEqual(got["account"], plain[:len(got["account"])])

    def test_refusal_carries_place_nearest_words_and_every_proposal(self):
        rc, got, err = as_json("decode", "hex", "-c", stdin=b"Catch  royal\nzone stpe\n")
        self.assertEqual(rc, 1)
        self.assertEqual(err, b"")  # nothing to parse but the object
        self.assertEqual((got["offset"], got["length"], got["value"]), (18, 4, 4))
        self.assertEqual(got["nearest"][0], "step")
        self.assertEqual(got["proposals"], [{"word": 4, "change": "word 4: \"stpe\" \u2192 step",
                                             "line": "catch royal zone step", "certain": False}])
        # With check words, the one fix the search finds is certain.
        rc, got, _ = as_json("decode", "hex", "catch", "royal", "zoo", "step", "+syrup", "+judge")
        self.assertEqual((rc, got["status"]), (1, "MORVI_ERROR_CHECK_WORDS_MISMATCH"))
        self.assertEqual([(p["line"], p["certain"]) for p in got["proposals"]],
                         [("catch royal zone step +syrup +judge", True)])
        # Two neighbours swapped: every proposal that verifies, as the plain run lists them.
        rc, got, _ = as_json("decode", "hex", "-c", "catch", "royal", "step", "zone")
        _, _, plain_err = run("decode", "hex", "-c", "catch", "royal", "step", "zone")
        self.assertEqual(rc, 1)
        self.assertIn("catch royal zone step", [p["line"] for p in got["proposals"]])
        for p in got["proposals"]:
            self.assertIn(p["change"].encode(), plain_err)
            self.assertIn(p["line"].encode(), plain_err)
        # How many lines verify, and whether the CRC-8 can single one out: the
        # mistyped word can, the swap that verifies three ways cannot (all three
        # shown), a wrong word of a long line cannot (none of its 15 shown).
        long_line = run("encode", "hex", "-c", "0123456789ABCDEF" * 15)[1].split()
        long_line[50] = b"iron"
        cases = [(b"Catch  royal\nzone stpe\n", 1, False, 1), (b"catch royal step zone", 3, True, 3),
                 (b" ".join(long_line), 15, True, 0)]
        for typed, verifying, unsettled, shown in cases:
            with self.subTest(typed=typed[:30]):
                got = as_json("decode", "hex", "-c", stdin=typed)[1]
                self.assertEqual((got["verifying"], got["unsettled"], len(got["proposals"])),
                                 (verifying, unsettled, shown))
        # Without the checksum, nearest words and no proposal.
        rc, got, _ = as_json("decode", "hex", "catch", "royl")
        self.assertEqual((rc, got["proposals"], got["nearest"][0]), (1, [], "royal"))

    def test_check_words_of_an_encode_and_the_format_a_decoded_line_was_made_in(self):
        for k in (0, 2, 3, 4):
            with self.subTest(check_words=k):
                args = ["encode", "hex", "C0FFEE"] + (["-k", str(k)] if k else [])
                rc, got, _ = as_json(*args)
                self.assertEqual((rc, got["check_words"]), (0, k))
                self.assertEqual(len([w for w in got["words"].split() if w.startswith("+")]), k)
        hex_line = as_json("encode", "hex", "-k", "2", "C0FFEE")[1]["words"].split()
        file_line = run("encode", "file", "-k", "2", stdin=b"ab")[1].split()
        target = os.path.join(TMP, "made_in.bin")
        cases = [
            # (arguments, status, the format the line tells)
            (["decode", "auto", *hex_line], "MORVI_OK", "hex"),
            (["decode", "hex", *hex_line], "MORVI_OK", "hex"),
            # Decoded as another format: refused, and the object says which made it.
            (["decode", "base32", *hex_line], "MORVI_ERROR_OTHER_FORMAT", "hex"),
            (["decode", "file", "-o", target, *[w.decode() for w in file_line]], "MORVI_OK", "bytes"),
            # A line without check words does not tell.
            (["decode", "hex", "anger"], "MORVI_OK", None),
            (["decode", "hex", "-c", "catch", "royal", "step", "zone"], "MORVI_ERROR_CHECKSUM_MISMATCH", None),
        ]
        for args, status, made_in in cases:
            with self.subTest(args=args):
                _, got, _ = as_json(*args)
                self.assertEqual((got["status"], got["format"]), (status, made_in))

    def test_refusals_of_the_program_have_their_status_names(self):
        cases = [
            (f"head -c {(16 << 20) + 3} /dev/zero | tr '\\0' 1 | '{MORVI}' --json encode decimal",
             "MORVI_ERROR_INPUT_TOO_LARGE"),
            (f"encode file '{TMP}'", "MORVI_ERROR_READ_FAILED"),
        ]
        for command, status in cases:
            with self.subTest(command=command):
                line = command if command.startswith("head") else f"'{MORVI}' --json {command}"
                out = os.path.join(TMP, "json.out")
                p = subprocess.run(f"{line} > '{out}'", shell=True, capture_output=True, timeout=120)
                with open(out, "rb") as f:
                    got = json.loads(f.read().decode())
                self.assertEqual(got["status"], status)
                self.assertNotEqual(p.returncode, 0)

    def test_decoded_file_goes_to_its_output(self):
        words = run("encode", "file", "-c", stdin=b"\x00bytes\xff")[1]
        target = os.path.join(TMP, "out.bin")
        rc, got, _ = as_json("decode", "file", "-c", "-o", target, stdin=words)
        self.assertEqual((rc, got), (0, {"status": "MORVI_OK", "message": "", "output": target, "size": 7,
                                   "format": None}))
        with open(target, "rb") as f:
            self.assertEqual(f.read(), b"\x00bytes\xff")
        # JSON holds no bytes: standard output is no place for them.
        rc, out, err = run("--json", "decode", "file", "-c", stdin=words)
        self.assertEqual((rc, out), (2, b""))
        self.assertIn(b"--json with decode file needs --output PATH", err)


if __name__ == "__main__":
    MORVI = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as TMP:
        unittest.main(argv=sys.argv[:1], verbosity=1)

#!/usr/bin/env python3
"""Tests of the morvi command line. Usage: cli_test.py MORVI BIN_DIR

Runs the real program: known words for known inputs (with a numbered word list
whose word k is "w<k>", so that the words show their values), every bad input
with its message and exit status, and a fixed-seed round trip of every format.
"""
import os
import random
import subprocess
import sys
import tempfile
import unittest

import sharding

MORVI = None
BIN_DIR = None
TMP = None


def run(*args, stdin=b"", word_list=None, leaks=False):
    """Runs morvi; under AddressSanitizer, leaks are looked for only where asked
    (the round trips), which halves the start-up time of every other run."""
    cmd = [MORVI]
    if word_list:
        cmd += ["--word-list", word_list]
    cmd += [a if isinstance(a, (str, bytes)) else str(a) for a in args]
    env = dict(os.environ)
    if not leaks:
        env["ASAN_OPTIONS"] = "detect_leaks=0:" + env.get("ASAN_OPTIONS", "")
    p = subprocess.run(cmd, input=stdin, capture_output=True, timeout=60, env=env)
    return p.returncode, p.stdout, p.stderr


def write_word_list(path, words, bom=True):
    text = "\r\n".join(words) + "\r\n"
    with open(path, "wb") as f:
        f.write((b"\xff\xfe" if bom else b"") + text.encode("utf-16-le"))


def numbered_list():
    path = os.path.join(TMP, "numbered.txt")
    if not os.path.exists(path):
        write_word_list(path, ["w%d" % k for k in range(1024)])
    return path


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def words_of(values):
    return " ".join("w%d" % v for v in values).encode() + b"\n"


class KnownWords(unittest.TestCase):
    """Inputs whose word values are known, both directions."""

    CASES = [
        # format, input, checksum, word values
        ("hex", "1F", False, [31]),
        ("binary", "101", False, [232]),
        ("binary", "1", False, [352]),
        ("octal", "777", False, [1023, 512]),
        ("hex", "ABC", False, [427, 768]),
        ("hex", "0000", False, [0, 0]),
        ("base32", "MY", False, [358, 0]),
        ("base64", "TWFu", False, [154, 779, 448]),
        ("base64", "TWE", False, [154, 776]),
        ("decimal", "0", False, [384]),
        ("decimal", "0", True, [2, 0]),
        ("decimal", "255", False, [575, 768]),
        ("decimal", "255", True, [212, 255]),
        ("ascii", "Hi", False, [144, 840]),
        ("ansi", "Hi", False, [144, 840]),
        ("unicode", "A", False, [260, 0]),
        ("latlong", "45\n30\n15\nN\n73\n58\n40\nW", False, [499, 775, 621, 458, 0]),
    ]

    def test_encode_gives_the_words(self):
        for fmt, text, checksum, values in self.CASES:
            with self.subTest(fmt=fmt, text=text, checksum=checksum):
                flags = ["-c"] if checksum else []
                rc, out, err = run("encode", fmt, *flags, "--", text, word_list=numbered_list())
                self.assertEqual((rc, out, err), (0, words_of(values), b""))

    def test_decode_gives_the_input_back(self):
        shown = {"latlong": "45\u00b030'15\"N 73\u00b058'40\"W"}
        for fmt, text, checksum, values in self.CASES:
            with self.subTest(fmt=fmt, text=text, checksum=checksum):
                flags = ["--checksum"] if checksum else []
                rc, out, err = run("decode", fmt.upper(), *flags, *["w%d" % v for v in values],
                                   word_list=numbered_list())
                self.assertEqual(rc, 0, err)
                self.assertEqual(out.decode("utf-8"), shown.get(fmt, text) + "\n")

    def test_hex_word_under_binary_gives_six_digits(self):
        self.assertEqual(run("decode", "binary", "w31", word_list=numbered_list())[1], b"011111\n")

    def test_decimal_drops_leading_zeros(self):
        _, words, _ = run("encode", "decimal", "007")
        self.assertEqual(run("decode", "decimal", stdin=words)[1], b"7\n")

    def test_stdin_drops_one_trailing_line_break(self):
        for stdin in [b"1F", b"1F\n", b"1F\r\n"]:
            self.assertEqual(run("encode", "hex", stdin=stdin, word_list=numbered_list())[1], b"w31\n")
        # Only one: the second line break is part of the text.
        self.assertEqual(run("encode", "ascii", stdin=b"a\n\n", word_list=numbered_list())[1],
                         run("encode", "ascii", "a\n", word_list=numbered_list())[1])

    def test_latlong_crlf_lines_give_the_same_words(self):
        lf = run("encode", "latlong", stdin=b"45\n30\n15\nN\n73\n58\n40\nW\n")[1]
        crlf = run("encode", "latlong", stdin=b"45\r\n30\r\n15\r\nN\r\n73\r\n58\r\n40\r\nW\r\n")[1]
        self.assertEqual(lf, crlf)

    def test_unicode_keeps_what_ansi_cannot_hold(self):
        _, words, _ = run("encode", "unicode", "a\u4e2db")
        self.assertEqual(run("decode", "unicode", stdin=words)[1], "a\u4e2db\n".encode())


class Errors(unittest.TestCase):
    """Every refusal: its first stderr line and its exit status."""

    def check(self, expected_rc, message, *args, stdin=b"", word_list=None):
        """One line on standard error: "morvi: ", where, the message, detail."""
        rc, out, err = run(*args, stdin=stdin, word_list=word_list)
        self.assertEqual(rc, expected_rc, err)
        lines = err.decode("utf-8", "replace").splitlines()
        self.assertEqual(len(lines), 1, err)
        self.assertTrue(lines[0].startswith("morvi: "), err)
        self.assertIn(message, lines[0])
        self.assertEqual(out, b"")
        return lines[0]

    def test_invalid_strings(self):
        cases = [
            ("binary", "102", "Invalid Binary String", 2),
            ("octal", "78", "Invalid Octal String", 1),
            ("decimal", "1.5", "Invalid Decimal String", 1),
            ("decimal", "-5", "Invalid Decimal String", 0),
            ("hex", "1g", "Invalid Hex String", 1),
            ("base32", "AB1", "Invalid Base32 String", 2),
            ("base64", "TQ==", "Invalid Base64 String", 2),
            ("hex", "\u00e9A g", "Invalid Hex String", 0),
            ("hex", "A\u00e9g", "Invalid Hex String", 1),
        ]
        for fmt, text, message, offset in cases:
            with self.subTest(fmt=fmt, text=text):
                err = self.check(1, message, "encode", fmt, "--", text)
                self.assertIn("input, character %d: " % (offset + 1), err)

    PASTED_READ = [
        # format, as pasted, its digits: spaces and line breaks between digits are no digits
        ("hex", "de ad be ef", "DEADBEEF"),
        ("hex", "DE AD B\n", "DEADB"),
        ("binary", "0101 1100\t1", "010111001"),
        ("base32", "MZXW\n6YTB\n", "MZXW6YTB"),
        ("base64", ("QUJD" * 19 + "\n") * 3 + "QUJ\n", "QUJD" * 57 + "QUJ"),
        ("base64", "TWFu\r\nTWFu\r\n", "TWFuTWFu"),
    ]

    def test_pasted_digits_are_read_as_their_digits(self):
        for fmt, pasted, digits in self.PASTED_READ:
            for checksum in [["-c"], []]:
                with self.subTest(fmt=fmt, pasted=pasted, checksum=checksum):
                    expected = run("encode", fmt, *checksum, "--", digits)
                    self.assertEqual(expected[0], 0, expected[2])
                    self.assertEqual(run("encode", fmt, *checksum, "--", pasted), expected)
                    self.assertEqual(run("encode", fmt, *checksum, stdin=pasted.encode()), expected)
                    self.assertEqual(run("decode", fmt, *checksum, stdin=expected[1])[:2],
                                     (0, digits.encode() + b"\n"))

    PASTED_REFUSED = [
        # format, as pasted, character, what the message says
        ("base64", "TWE=", 4, "\"=\" is padding of a Base64 text of bytes; to carry those bytes, decode them first "
                             "(base64 -d) and encode them in the file format"),
        ("base64", "QUJD\nTQ==\n", 8, "(base64 -d) and encode them in the file format"),
        ("base32", "MY======", 3, "(base32 -d) and encode them in the file format"),
        ("base64", "ab-c", 3, "\"-\" is a digit of URL-safe Base64; to carry its bytes, decode them first "
                             "(basenc -d --base64url) and encode them in the file format, or for these digits "
                             "write + for - and / for _"),
        ("base64", "ab_c", 3, "URL-safe Base64"),
        ("hex", "0xDEAD", 2, "\"x\" is no hex digit: 0x marks a number in program code; give the digits alone"),
        ("hex", "de:ad", 3, "\":\" is not one of its digits"),
    ]

    def test_pasted_forms_that_are_refused_say_what_to_do(self):
        for fmt, pasted, character, detail in self.PASTED_REFUSED:
            with self.subTest(fmt=fmt, pasted=pasted):
                for args, stdin in [(["--", pasted], b""), ([], pasted.encode())]:
                    err = self.check(1, detail, "encode", fmt, *args, stdin=stdin)
                    self.assertIn("input, character %d: " % character, err)

    def test_decode_refusals(self):
        _, hex_words, _ = run("encode", "hex", "1F")
        _, long_words, _ = run("encode", "hex", "0123456789ABCDEF01")
        cases = [
            (["decode", "hex", "w1", "nosuchword"], b"", "Wrong Token used", "word 2 of 2: \"nosuchword\""),
            (["decode", "hex", "--strict", "w1", "nosuchword"], b"", "Wrong Token used", "token 2"),
            (["decode", "hex", "--strict", "w1", "", "w2"], b"", "Wrong Token used", "token 2"),
            (["decode", "hex", "--strict"], b"w1  w2\n", "Wrong Token used", "token 2"),
            # Strict: the checksum's repair search would add its lines.
            (["decode", "-c", "--strict", "hex", "w31"], b"", "Words Too Few For Their Header", None),
            (["decode", "-c", "--strict", "binary", "w130"], b"", "Words Too Few For Their Header", None),
        ]
        for args, stdin, message, where in cases:
            with self.subTest(args=args):
                err = self.check(1, message, *args, stdin=stdin, word_list=numbered_list())
                if where:
                    self.assertIn(where, err)
        self.check(1, "Data Checksum Mismatch", "decode", "-c", "--strict", "hex", stdin=long_words)
        # 72 bits do not fit a number.
        self.check(1, "Data Too Long For This Format", "decode", "decimal", stdin=long_words)
        self.check(1, "Data Too Long For This Format", "decode", "latlong", stdin=long_words)

    def test_empty_token_at_every_place_around_a_read_boundary(self):
        # Standard input is read 64 KiB at a time: two spaces in a row are an empty
        # token wherever they fall, and the words before them all count.
        for j in range(65530, 65540):
            n = (j + 1) // 3
            extra = j - (3 * n - 1)
            prefix = " ".join(["w10"] * extra + ["w1"] * (n - extra))
            self.assertEqual(len(prefix), j)
            rc, out, err = run("decode", "binary", "--strict", stdin=(prefix + "  w2\n").encode(),
                               word_list=numbered_list())
            self.assertEqual((rc, out), (1, b""), j)
            self.assertEqual(err.decode().splitlines(),
                             ["morvi: input: Wrong Token used: token %d is empty" % (n + 1)], j)

    def test_file_refusals(self):
        missing_dir = os.path.join(TMP, "no-such-dir")
        self.check(1, "LC Error #0 File Not Found", "encode", "file", os.path.join(TMP, "missing.bin"))
        self.check(1, "LC Error #1 Path Not Found", "encode", "file", os.path.join(missing_dir, "x.bin"))
        self.check(1, "LC Error #2 Unknown Error", "encode", "file", TMP)
        _, words, _ = run("encode", "hex", "1F")
        self.check(1, "File Creation Error", "decode", "file", "-o", os.path.join(missing_dir, "x"), stdin=words)
        self.check(1, "File Creation Error", "decode", "file", "-o", TMP, stdin=words)

    def test_word_list_refusals(self):
        too_long = os.path.join(TMP, "too_long.txt")
        write_word_list(too_long, ["a" * 100])
        too_many = os.path.join(TMP, "too_many.txt")
        write_word_list(too_many, ["w%d" % k for k in range(2049)])
        too_short = os.path.join(TMP, "too_short.txt")
        write_word_list(too_short, ["w%d" % k for k in range(10)])
        self.check(1, "LC Error #0 File Not Found", "encode", "hex", "1F",
                   word_list=os.path.join(TMP, "none.txt"))
        self.check(1, "LC Error #1 Path Not Found", "encode", "hex", "1F",
                   word_list=os.path.join(TMP, "none", "none.txt"))
        self.check(1, "Word List Line Too Long", "encode", "hex", "1F", word_list=too_long)
        self.check(1, "Too Many Words In Word List", "encode", "hex", "1F", word_list=too_many)
        self.check(1, "Word List Too Short", "encode", "hex", "1F", word_list=too_short)
        self.check(1, "Word List Too Short", "encode", "hex", "01", word_list=too_short)

    def test_usage_errors(self):
        cases = [
            [],
            ["encode"],
            ["transcode", "hex"],
            ["encode", "whole", "1"],
            ["encode", "hex", "--frobnicate", "1F"],
            ["encode", "hex", "1F", "2A"],
            ["encode", "hex", "1F", "--word-list"],
            ["encode", "file", "x", "--output", "y"],
            ["decode", "hex", "-o", "y", "w1"],
            ["encode", "hex", "-k", "5", "1F"],
            ["encode", "hex", "--check-words=1", "1F"],
            ["encode", "hex", "1F", "-k"],
            ["encode", "auto", "1F"],
        ]
        for args in cases:
            with self.subTest(args=args):
                rc, out, err = run(*args)
                self.assertEqual(rc, 2, err)
                self.assertTrue(err.startswith(b"morvi: "), err)
                self.assertEqual(out, b"")

    def test_help_lists_formats_and_options(self):
        rc, out, _ = run("--help")
        self.assertEqual(rc, 0)
        # One screen, with examples; the long rules are in the man page.
        self.assertLessEqual(len(out.splitlines()), 24)
        self.assertLessEqual(max(len(l) for l in out.decode().splitlines()), 80)
        self.assertIn(b"Examples", out)
        for word in ["binary", "octal", "decimal", "hex", "base32", "base64", "file", "ascii", "ansi",
                     "unicode", "latlong", "--checksum", "-c", "--word-list", "--output", "--help",
                     "--version", "encode FORMAT", "decode FORMAT"]:
            self.assertIn(word.encode(), out)
        rc, out, _ = run("--version")
        self.assertEqual((rc, out.startswith(b"morvi ")), (0, True))


class Forgiving(unittest.TestCase):
    """Words as people type them (the shipped list), faults located, and the
    corrected lines shown but never applied."""

    LINE = "below aunt brown human wave"  # 12345678901 with the checksum
    NUMBER = b"12345678901\n"

    def test_typed_forms_decode(self):
        cases = [
            (["decimal"], "Fun  lamp\nmovie\tenjoy\n", b"1234567890\n"),
            (["decimal"], " \u00a0fun,lamp;movie.enjoy\u3000", b"1234567890\n"),
            (["decimal", "-c"], "BELOW aunt-brow/HUMA wave", self.NUMBER),
            (["decimal", "-c"], "\r\n".join(self.LINE.split()) + "\r\n", self.NUMBER),
        ]
        for args, text, number in cases:
            with self.subTest(text=text):
                self.assertEqual(run("decode", *args, stdin=text.encode())[:2], (0, number))

    def test_strict_keeps_the_exact_rules(self):
        rc, out, err = run("decode", "decimal", "--strict", "Fun lamp movie enjoy")
        self.assertEqual((rc, out), (1, b""))
        self.assertEqual(err.decode().splitlines(), ['morvi: input: Wrong Token used: token 1: "Fun"'])

    def test_one_mistake_gets_the_true_line_among_the_suggestions(self):
        cases = [
            ("similar word", "below aunt brawn human wave", "Wrong Token used", "word 3: \"brawn\" \u2192 brown"),
            ("unknown typo", "below aunt brwn human wave", "Wrong Token used", "word 3: \"brwn\" \u2192 brown"),
            ("swap", "below aunt human brown wave", "Data Checksum Mismatch",
             "words 3 and 4 swapped: human brown \u2192 brown human"),
            ("doubled", "below aunt brown brown human wave", "Data Checksum Mismatch",
             "word 4 removed: brown typed twice"),
            ("replaced", "below aunt brown human wage", "Data Checksum Mismatch", "word 5: wage \u2192 wave"),
            ("run together", "below aunt brownhuman wave", "Wrong Token used",
             "word 3: \"brownhuman\" \u2192 brown human (two words run together)"),
            ("split, both parts unknown", "below aunt bro wn human wave", "Wrong Token used",
             "words 3 and 4 joined: brown (one word split in two)"),
        ]
        for kind, line, first, change in cases:
            with self.subTest(kind=kind):
                out_path = os.path.join(TMP, "never.txt")
                rc, out, err = run("decode", "decimal", "-c", stdin=line.encode())
                self.assertEqual((rc, out), (1, b""))
                lines = err.decode().splitlines()
                self.assertTrue(lines[0].startswith("morvi: input: " + first + ": "), lines[0])
                self.assertIn(change, "\n".join(lines))
                # The change is named on the line before the whole corrected line.
                at = [i for i, text in enumerate(lines) if text.endswith(change)][0]
                self.assertEqual(lines[at + 1], self.LINE)
                self.assertIn("A CRC-8 lets some wrong lines through", lines[-1])
                rc, out, _ = run("decode", "file", "-c", "-o", out_path, stdin=line.encode())
                self.assertEqual(rc, 1)
                self.assertFalse(os.path.exists(out_path))

    def test_unknown_token_without_checksum_names_nearest_words_only(self):
        rc, out, err = run("decode", "decimal", "fun lamq movie enjoy")
        self.assertEqual((rc, out), (1, b""))
        self.assertEqual(err.decode().splitlines(), [
            'morvi: input: Wrong Token used: word 2 of 4: "lamq" is not in the word list; '
            'nearest: lamp, lab, lady, lake, lava'])

    def test_only_lines_that_decode_in_the_format_are_offered(self):
        # "zoo fox" for the fourth word verifies, but its payload is more than
        # 64 bits: no decimal number, so no suggestion.
        rc, out, err = run("decode", "decimal", "-c", "able", "drink", "zoo", "zoo", "zoo", "zoo", "zoo", "wink")
        self.assertEqual((rc, out), (1, b""))
        self.assertEqual(err.decode().splitlines(), [
            "morvi: input: Data Checksum Mismatch: a word is wrong, missing or in the wrong place",
            "No line with one likely mistake undone verifies."])

    def test_other_faults_are_named(self):
        long_list = os.path.join(TMP, "long.txt")
        write_word_list(long_list, ["w%d" % k for k in range(1100)])
        cases = [
            (["hex", "-c"], " \n", "No Words To Decode", False),
            (["decimal", "-c"], "w1", "Words Too Few For Their Header", True),
            (["decimal"], "w1023", "Words Too Few For Their Header", False),
            (["hex"], "w1 w1050", "Word Carries No Data", False),
        ]
        for args, text, message, searched in cases:
            with self.subTest(text=text):
                rc, out, err = run("decode", *args, stdin=text.encode(), word_list=long_list)
                self.assertEqual((rc, out), (1, b""))
                lines = err.decode().splitlines()
                self.assertIn(message, lines[0])
                # The repair search answers only with the checksum on.
                self.assertEqual(len(lines) > 1, searched, lines)

    def test_unknown_token_and_wide_space_at_every_place_around_a_read_boundary(self):
        # Standard input is read 64 KiB at a time; a separator of several bytes
        # may be cut by the boundary, and the token count goes on across it.
        for j in range(65532, 65540):
            n = (j + 1) // 3
            extra = j - (3 * n - 1)
            prefix = " ".join(["w10"] * extra + ["w1"] * (n - extra))
            text = (prefix + "\u00a0w2 bad w3\n").encode()
            rc, out, err = run("decode", "binary", stdin=text, word_list=numbered_list())
            self.assertEqual((rc, out), (1, b""), j)
            self.assertIn('word %d of %d: "bad"' % (n + 2, n + 3), err.decode(), j)


class ShippedList(unittest.TestCase):
    def test_program_alone_in_a_folder_uses_its_built_in_list(self):
        # No WordList.txt beside the program or in the working folder: the
        # shipped list built into it gives the same words as the file.
        place = tempfile.mkdtemp(dir=TMP)
        program = os.path.join(place, "morvi")
        with open(MORVI, "rb") as src, open(program, "wb") as dst:
            dst.write(src.read())
        os.chmod(program, 0o755)
        elsewhere = tempfile.mkdtemp(dir=TMP)
        shipped = os.path.join(BIN_DIR, "WordList.txt")
        for args, stdin in [(["encode", "hex"], b"1F\n"), (["-c", "encode", "ascii", "Hi"], b""),
                            (["decode", "hex", "anger"], b"")]:
            with self.subTest(args=args):
                env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
                alone = subprocess.run([program] + args, input=stdin, capture_output=True, cwd=elsewhere,
                                       timeout=60, env=env)
                from_file = run("--word-list", shipped, *args, stdin=stdin)
                self.assertEqual((alone.returncode, alone.stdout, alone.stderr), from_file)
                self.assertEqual(alone.returncode, 0, alone.stderr)


class Files(unittest.TestCase):
    def test_output_replaced_only_by_complete_content(self):
        folder = tempfile.mkdtemp(dir=TMP)
        target = os.path.join(folder, "out.bin")
        with open(target, "wb") as f:
            f.write(b"old content")
        os.chmod(target, 0o640)
        _, words, _ = run("encode", "file", "-c", stdin=b"new")
        # A refused decode leaves the old file as it was.
        for refused in [words + b"nosuchword", b"w1 w2 w3"]:
            rc, _, _ = run("decode", "file", "-c", "-o", target, stdin=refused, word_list=numbered_list())
            self.assertEqual(rc, 1)
            self.assertEqual(read_bytes(target), b"old content")
        rc, out, err = run("decode", "file", "-c", "--output", target, stdin=words)
        self.assertEqual((rc, out, err), (0, b"", b""))
        self.assertEqual(read_bytes(target), b"new")
        self.assertEqual(os.stat(target).st_mode & 0o777, 0o640)
        self.assertEqual(os.listdir(folder), ["out.bin"])  # no temporary file left

    def test_output_through_a_symbolic_link_reaches_its_file(self):
        folder = tempfile.mkdtemp(dir=TMP)
        real = os.path.join(folder, "real.bin")
        link = os.path.join(folder, "link.bin")
        with open(real, "wb") as f:
            f.write(b"old content")
        os.symlink("real.bin", link)
        _, words, _ = run("encode", "file", stdin=b"new")
        self.assertEqual(run("decode", "file", "-o", link, stdin=words)[0], 0)
        self.assertTrue(os.path.islink(link))
        self.assertEqual(read_bytes(real), b"new")
        self.assertEqual(sorted(os.listdir(folder)), ["link.bin", "real.bin"])

    def test_empty_file_is_the_header_alone(self):
        empty = os.path.join(TMP, "empty.bin")
        open(empty, "wb").close()
        rc, out, _ = run("encode", "file", empty, word_list=numbered_list())
        self.assertEqual((rc, out.count(b" ")), (0, 0))
        self.assertEqual(run("decode", "file", stdin=out, word_list=numbered_list())[:2], (0, b""))


def random_text(rng, alphabet, low, high):
    return "".join(rng.choice(alphabet) for _ in range(rng.randint(low, high)))


class CheckedInput(unittest.TestCase):
    """Input a format cannot hold exactly is refused with where it is wrong,
    never changed into other data."""

    def refused(self, message, where, *args, stdin=b""):
        rc, out, err = run(*args, stdin=stdin, word_list=numbered_list())
        lines = err.decode("utf-8", "replace").splitlines()
        self.assertEqual((rc, out, len(lines)), (1, b"", 1), err)
        self.assertTrue(lines[0].startswith("morvi: %s: %s" % (where, message)), lines[0])
        return lines[0]

    LATLONG_FORMS = [
        # input, as decoding shows it
        ("48\n51\n30\nN\n2\n17\n40\nE\n", "48\u00b051'30\"N 2\u00b017'40\"E"),
        ("48\r\n51\r\n30\r\nn\r\n2\r\n17\r\n40\r\ne\r\n", "48\u00b051'30\"N 2\u00b017'40\"E"),
        ("48\u00b051'30\"N 2\u00b017'40\"E", "48\u00b051'30\"N 2\u00b017'40\"E"),
        ("48 d 51' 30\" n, 2d17'40\"e", "48\u00b051'30\"N 2\u00b017'40\"E"),
        ("48.858333, 2.294444", "48\u00b051'30\"N 2\u00b017'40\"E"),
        ("48.858333N 2.294444E", "48\u00b051'30\"N 2\u00b017'40\"E"),
        ("-33.8568, -151.2153", "33\u00b051'24\"S 151\u00b012'55\"W"),
        ("89\n59\n59\nS\n180\n0\n0\nW", "89\u00b059'59\"S 180\u00b00'0\"W"),
        # As people paste them: numbers apart by spaces, decimal degrees with the
        # sign, a word processor's primes and quotes, one half a line.
        ("48 51 30 N 2 17 40 E", "48\u00b051'30\"N 2\u00b017'40\"E"),
        ("48 51 30 n, 2 17 40 e", "48\u00b051'30\"N 2\u00b017'40\"E"),
        ("48 51 S 2 W", "48\u00b051'0\"S 2\u00b00'0\"W"),
        ("48.5\u00b0N 2.3\u00b0E", "48\u00b030'0\"N 2\u00b018'0\"E"),
        ("48.5\u00b0, 2.3\u00b0", "48\u00b030'0\"N 2\u00b018'0\"E"),
        ("48\u00b051\u203230\u2033N 2\u00b017\u203240\u2033E", "48\u00b051'30\"N 2\u00b017'40\"E"),
        ("48\u00b051\u201930\u201dN 2\u00b017\u201940\u2019\u2019E", "48\u00b051'30\"N 2\u00b017'40\"E"),
        ("48\u00b051'30\"N\r\n2\u00b017'40\"E\r\n", "48\u00b051'30\"N 2\u00b017'40\"E"),
        ("48.858333\n2.294444", "48\u00b051'30\"N 2\u00b017'40\"E"),
    ]

    def test_latlong_forms(self):
        for text, shown in self.LATLONG_FORMS:
            with self.subTest(text=text):
                rc, words, err = run("encode", "latlong", stdin=text.encode())
                self.assertEqual(rc, 0, err)
                self.assertEqual(run("decode", "latlong", stdin=words)[:2], (0, (shown + "\n").encode()))
        # As an argument too, a minus sign and all.
        rc, words, err = run("encode", "latlong", "-33.8568, -151.2153")
        self.assertEqual(run("decode", "latlong", stdin=words)[1], "33\u00b051'24\"S 151\u00b012'55\"W\n".encode())

    LATLONG_REFUSALS = [
        # input, where, field named in the message
        ("48\n51\n30\nN\n2\n17\n40", "input, at its end", "field 8"),
        ("48\n51\n30\nN\n2\n17\n40\nE\nextra", "input, line 9, character 1", "not a coordinate"),
        ("48\n51\n30\nx\n2\n17\n40\nE", "input, line 4, character 1", "field 4"),
        ("-33\n0\n0\nN\n0\n0\n0\nE", "input, line 1, character 1", "field 1"),
        ("5.5\n0\n0\nN\n0\n0\n0\nE", "input, line 1, character 2", "field 1"),
        ("1\nabc\n0\nN\n0\n0\n0\nE", "input, line 2, character 1", "field 2"),
        ("1\n0\n60\nN\n0\n0\n0\nE", "input, line 3, character 1", "field 3"),
        ("1\n0\n0\nN\n12345678\n0\n0\nE", "input, line 5, character 1", "field 5"),
        ("90\n0\n0\nN\n0\n0\n0\nE", "input, line 1, character 1", "field 1"),
        ("90, 0", "input, character 1", "field 1"),
        ("0\u00b00'0\"N 180\u00b00'1\"E", "input, character 15", "field 7"),
        ("0, 180.5", "input, character 4", "field 5"),
        ("abc", "input, character 1", "field 1"),
        ("", "input, at its end", "not a coordinate"),
        # A prime is a minutes mark: 0′ lacks its degrees mark.
        ("0\u2032N 0E", "input, character 2", "field 1"),
        ("48\u00b051\u203430\"N 2E", "input, character 6", "(U+2034) is no part of a coordinate"),
        ("48 51 30 N 2 17 60 E", "input, character 17", "field 7"),
        ("48 51 N 2 17", "input, at its end", "field 8"),
        ("48.5\u00b0N\n2.3\u00b0X", "input, line 2, character 5", "field 8"),
    ]

    def test_latlong_refusals(self):
        for text, where, field in self.LATLONG_REFUSALS:
            with self.subTest(text=text):
                line = self.refused("Invalid Lat-Long String", where, "encode", "latlong", stdin=text.encode())
                self.assertIn(field, line)

    def test_decimal_range_both_ways(self):
        top = "18446744073709551615"
        # 2^63 and 2^64 - 1 were once printed as negative numbers.
        for text in ["0", "9223372036854775808", top]:
            with self.subTest(text=text):
                rc, words, _ = run("encode", "decimal", text)
                self.assertEqual(run("decode", "decimal", stdin=words)[:2], (0, (text + "\n").encode()))
        for args, stdin, where, detail in [
            (["18446744073709551616"], b"", "input", "above 18446744073709551615"),
            (["99999999999999999999"], b"", "input", "above"),
            ([], b"", "input", "empty"),
            ([], b"\n", "input", "empty"),
            (["-5"], b"", "input, character 1", '"-" is no digit'),
            (["12a"], b"", "input, character 3", '"a"'),
            (["1 2"], b"", "input, character 2", '" "'),
        ]:
            with self.subTest(args=args, stdin=stdin):
                line = self.refused("Invalid Decimal String", where, "encode", "decimal", *args, stdin=stdin)
                self.assertIn(detail, line)

    def test_decoded_number_encodes_again(self):
        # Every payload of 64 bits prints as a number that encoding takes back.
        rng = random.Random(64)
        for _ in range(5):
            n = rng.randrange(1 << 63, 1 << 64)
            _, words, _ = run("encode", "decimal", str(n))
            self.assertEqual(run("decode", "decimal", stdin=words)[1], b"%d\n" % n)

    TEXT_REFUSALS = [
        # format, stdin, message, where, hint
        ("unicode", b"caf\xe9", "Text Not UTF-8", "input, character 4", "0xE9"),
        ("ascii", b"caf\xe9", "Text Not UTF-8", "input, character 4", "as file"),
        ("ansi", b"\xc0\xaf", "Text Not UTF-8", "input, character 1", "0xC0"),
        ("unicode", b"\xed\xa0\x80", "Text Not UTF-8", "input, character 1", "0xED"),
        ("ascii", "a\u4e2db".encode(), "Character Not In Code Page 1252", "input, character 2", "use unicode"),
        ("ansi", "\U0001F600".encode(), "Character Not In Code Page 1252", "input, character 1", "U+1F600"),
        ("hex", b"A\xff", "Text Not UTF-8", "input, character 2", "0xFF"),
    ]

    def test_text_refusals(self):
        for fmt, stdin, message, where, hint in self.TEXT_REFUSALS:
            with self.subTest(fmt=fmt, stdin=stdin):
                self.assertIn(hint, self.refused(message, where, "encode", fmt, stdin=stdin))

    def test_code_page_text_round_trips(self):
        text = "caf\u00e9 \u20ac \u0152"  # characters code page 1252 has
        _, words, _ = run("encode", "ascii", text)
        self.assertEqual(run("decode", "ascii", stdin=words)[1], (text + "\n").encode())

    def test_lone_surrogate_is_refused_on_decode(self):
        # UTF-16 units 0x0061 0xD800: the second has no pair.
        # The bits 0x61 0x00 0x00 0xD8 and a zero fill: UTF-16 units 0x0061 0xD800.
        line = self.refused("Lone Surrogate In Text", "decoded text, unit 2", "decode", "unicode",
                            "w388", "w0", "w54", "w0")
        self.assertIn("decode as file", line)

    def test_hex_and_base32_in_either_case(self):
        for fmt, lower, upper in [("hex", "1f2e", "1F2E"), ("base32", "my7q", "MY7Q")]:
            with self.subTest(fmt=fmt):
                rc, words, err = run("encode", fmt, lower)
                self.assertEqual((rc, words, err), run("encode", fmt, upper))
                self.assertEqual(run("decode", fmt, stdin=words)[1], (upper + "\n").encode())

    def test_dash_is_standard_input(self):
        """- alone is standard input for every format, both ways."""
        samples = {"binary": b"10110\n", "octal": b"7052\n", "decimal": b"42\n", "hex": b"1F2E\n",
                   "base32": b"MZXW6\n", "base64": b"QUJD\n", "file": b"\x00\x01 data\n", "ascii": b"Gr\xc3\xbc\xc3\x9fe\n",
                   "ansi": b"x\n", "unicode": b"\xf0\x9f\x98\x80\n", "latlong": "48°51'30\"N 2°17'40\"E\n".encode()}
        for fmt, data in samples.items():
            with self.subTest(fmt=fmt):
                rc, words, err = run("encode", fmt, "-c", "-", stdin=data)
                self.assertEqual((rc, words), run("encode", fmt, "-c", stdin=data)[:2], err)
                self.assertEqual(rc, 0, err)
                self.assertEqual(run("decode", fmt, "-c", "-", stdin=words), run("decode", fmt, "-c", stdin=words))

    def test_short_options_bundle(self):
        words = run("encode", "hex", "-c", "C0FFEE")[1]
        place = tempfile.mkdtemp()
        out = os.path.join(place, "out.bin")
        file_words = run("encode", "file", "-c", stdin=b"bytes")[1]
        cases = [
            # (arguments, standard input, status, standard output)
            (["-cq", "encode", "hex", "C0FFEE"], b"", 0, words),
            (["encode", "hex", "-qc", "C0FFEE"], b"", 0, words),
            (["decode", "hex", "-cq"], words, 0, b"C0FFEE\n"),
            (["decode", "file", "-co" + out], file_words, 0, b""),
            (["decode", "file", "-c", "-o-"], file_words, 0, b"bytes"),
            (["decode", "file", "-c", "-o", "-"], file_words, 0, b"bytes"),
            (["decode", "file", "-c", "--output=-"], file_words, 0, b"bytes"),
            (["-cx", "encode", "hex", "1F"], b"", 2, b""),
            (["decode", "file", "-c", "-o"], file_words, 2, b""),
            (["encode", "decimal", "-c", "-12"], b"", 1, b""),  # a number, not -1 -2
        ]
        for args, stdin, rc, expected in cases:
            with self.subTest(args=args):
                got = run(*args, stdin=stdin)
                self.assertEqual(got[:2], (rc, expected), got[2])
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"bytes")
        self.assertNotIn("-", os.listdir("."))

    def test_negative_number_after_format_is_input(self):
        for args in [["encode", "decimal", "-5"], ["encode", "decimal", "-c", "-1"]]:
            with self.subTest(args=args):
                self.refused("Invalid Decimal String", "input, character 1", *args)
        # Before the format a dash is still an option.
        rc, _, err = run("encode", "-5", "decimal")
        self.assertEqual(rc, 2, err)


class Messages(unittest.TestCase):
    """What each refusal says: "morvi: ", where, the system's text, the reason."""

    def test_file_messages_give_the_reason(self):
        cases = [
            (["encode", "file", "/nonexistent-morvi/x"], "morvi: /nonexistent-morvi/x: LC Error #1 Path Not Found: "),
            (["encode", "file", TMP], "morvi: %s: LC Error #2 Unknown Error: Is a directory" % TMP),
            (["--word-list", os.path.join(TMP, "none.txt"), "encode", "hex", "1F"],
             "morvi: %s: LC Error #0 File Not Found: No such file or directory" % os.path.join(TMP, "none.txt")),
        ]
        for args, start in cases:
            with self.subTest(args=args):
                rc, out, err = run(*args)
                self.assertEqual((rc, out), (1, b""))
                self.assertTrue(err.decode().startswith(start), err)

    DECODE_REFUSALS = [
        # words, checksum, list size, message
        ("", False, 1024, "morvi: input: No Words To Decode"),
        ("", True, 1024, "morvi: input: No Words To Decode"),
        ("w31", True, 1024, "morvi: input: Words Too Few For Their Header"),
        ("w5 w1030", False, 1100, "morvi: input, word 2: Word Carries No Data: \"w1030\" is word 1030"),
    ]

    def test_decode_refusals_say_what_they_are(self):
        long_list = os.path.join(TMP, "long.txt")
        write_word_list(long_list, ["w%d" % k for k in range(1100)])
        for words, checksum, size, start in self.DECODE_REFUSALS:
            with self.subTest(words=words, checksum=checksum):
                flags = ["-c"] if checksum else []
                rc, out, err = run("decode", "hex", *flags, stdin=words.encode(),
                                   word_list=long_list if size > 1024 else numbered_list())
                self.assertEqual((rc, out), (1, b""), err)
                self.assertTrue(err.decode().startswith(start), err)
                self.assertNotIn(b"Checksum", err)

    def test_quoted_tokens_show_hidden_characters(self):
        cases = [
            ("\ufeffw1", '"\\u{FEFF}w1"'),
            ("w1\u00a0", '"w1\\u{A0}"'),
            ("w\t1", '"w\\t1"'),
            ("w\x011", '"w\\u{1}1"'),
            ("w\"1", '"w\\"1"'),
        ]
        for token, shown in cases:
            with self.subTest(token=token):
                rc, _, err = run("decode", "hex", "--strict", "w2", token, word_list=numbered_list())
                self.assertEqual(err.decode(), "morvi: input: Wrong Token used: token 2: %s\n" % shown)

    def test_usage_errors_start_with_the_program_name(self):
        rc, out, err = run("frobnicate")
        self.assertEqual((rc, out), (2, b""))
        self.assertEqual(err, b"morvi: unknown command frobnicate: try 'morvi --help'\n")

    def test_messages_and_help_name_the_program_as_it_is_called(self):
        # As morvi-cli (its name on Windows, where "morvi" starts the window):
        # every message, the usage, the help and its advice name it so.
        place = tempfile.mkdtemp(dir=TMP)
        program = os.path.join(place, "morvi-cli")
        os.symlink(MORVI, program)
        bad_list = os.path.join(place, "bad.txt")
        write_word_list(bad_list, ["w%d" % k for k in range(1024)] + ["w1", "w2"])
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
        cases = [
            (["frobnicate"], 2, "morvi-cli: unknown command frobnicate: try 'morvi-cli --help'\n"),
            (["list", "frob"], 2, "morvi-cli: unknown list command frob: try 'morvi-cli --help'\n"),
            (["encode", "hex", "1G"], 1, "morvi-cli: input, character 2: Invalid Hex String: \"G\" is not one of its digits\n"),
            (["--word-list", bad_list, "encode", "hex", "1F"], 1, "(and more: morvi-cli list check shows every problem)\n"),
        ]
        for args, status, message in cases:
            with self.subTest(args=args):
                p = subprocess.run([program] + args, capture_output=True, timeout=60, env=env)
                self.assertEqual(p.returncode, status)
                self.assertTrue(p.stderr.decode().endswith(message), p.stderr)
        shown = subprocess.run([program, "--help"], capture_output=True, timeout=60, env=env).stdout.decode()
        plain = run("--help")[1].decode()
        # The help is morvi's, each naming of the program (not the man page) in the new name.
        self.assertEqual(shown.replace("morvi-cli", "morvi"), plain)
        self.assertNotRegex(shown.replace("man morvi", ""), r"(?<![\w-])morvi(?!-cli)")
        self.assertIn("Usage: morvi-cli encode", shown)


def list_bytes(words, form="utf-16-bom", end="\r\n"):
    text = "".join(w + end for w in words)
    if form == "utf-16-bom":
        return b"\xff\xfe" + text.encode("utf-16-le")
    if form == "utf-16-nobom":
        return text.encode("utf-16-le")
    if form == "utf-16-be":
        return b"\xfe\xff" + text.encode("utf-16-be")
    if form == "utf-8-bom":
        return b"\xef\xbb\xbf" + text.encode("utf-8")
    return text.encode("utf-8", "surrogatepass")


class WordLists(unittest.TestCase):
    """Lists that cannot work are refused when loaded, with the line; `morvi list`."""

    WORDS = ["w%d" % k for k in range(1024)]

    def list_file(self, data):
        path = os.path.join(tempfile.mkdtemp(dir=TMP), "list.txt")
        with open(path, "wb") as f:
            f.write(data)
        return path

    ACCEPTED = [
        ("utf-16-bom", "\r\n"), ("utf-16-bom", "\n"), ("utf-8", "\n"), ("utf-8", "\r\n"), ("utf-8-bom", "\n"),
    ]

    def test_accepted_forms_give_the_same_words(self):
        for form, end in self.ACCEPTED:
            with self.subTest(form=form, end=end):
                path = self.list_file(list_bytes(self.WORDS, form, end))
                self.assertEqual(run("encode", "hex", "1F", word_list=path)[:2], (0, b"w31\n"))
                self.assertEqual(run("decode", "hex", "w31", word_list=path)[:2], (0, b"1F\n"))

    REFUSED = [
        # change to the numbered list, message, where
        (lambda w: w[:5] + ["w3"] + w[5:], "Repeated Word In Word List", "line 6", '"w3" is also on line 4'),
        (lambda w: ["two words"] + w, "Space In Word List Word", "line 1", "character 4"),
        (lambda w: ["no\u00a0break"] + w, "Space In Word List Word", "line 1", "character 3"),
        (lambda w: ["   "] + w, "Empty Word In Word List", "line 1", "blanks only"),
        (lambda w: ["\ufeffw"] + w, "Hidden Character In Word List Word", "line 1", '"\\u{FEFF}w"'),
        # Characters that show nothing or blank space, anywhere in the word.
        (lambda w: ["w1\ufe0f"] + w[2:], "Hidden Character In Word List Word", "line 1", '"w1\\u{FE0F}"'),
        (lambda w: ["w\U000e0100"] + w, "Hidden Character In Word List Word", "line 1", "character 2"),
        (lambda w: ["w\u3164"] + w, "Hidden Character In Word List Word", "line 1", "character 2"),
        (lambda w: ["\u2800"] + w, "Hidden Character In Word List Word", "line 1", "character 1"),
        (lambda w: w[:3] + ["w\U000e0041"] + w[3:], "Hidden Character In Word List Word", "line 4", "character 2"),
        (lambda w: ["w\u034fx"] + w, "Hidden Character In Word List Word", "line 1", "character 2"),
        (lambda w: w[:1000], "Word List Too Short", "", "1000 words, at least 1024"),
        (lambda w: w + ["x%d" % k for k in range(1025)], "Too Many Words In Word List", "line 2049", "2049 words"),
        (lambda w: ["a" * 100] + w, "Word List Line Too Long", "line 1", "100 units"),
        (lambda w: ["\ud800x"] + w, "Word List Not UTF-16", "line 1", "lone surrogate"),
    ]

    def test_refused_lists(self):
        for change, message, where, detail in self.REFUSED:
            with self.subTest(message=message, where=where):
                path = self.list_file(list_bytes(change(list(self.WORDS))).replace(
                    b"\xef\xbf\xbd", b"") if False else self.encoded(change(list(self.WORDS))))
                for args in [["encode", "hex", "1F"], ["decode", "hex", "w1"]]:
                    rc, out, err = run(*args, word_list=path)
                    line = err.decode()
                    self.assertEqual((rc, out), (1, b""), err)
                    self.assertTrue(line.startswith("morvi: %s%s: %s: " % (path, ", " + where if where else "", message)),
                                    line)
                    self.assertIn(detail, line)

    def encoded(self, words):
        text = "".join(w + "\r\n" for w in words)
        return b"\xff\xfe" + text.encode("utf-16-le", "surrogatepass")

    FORMS = [
        (list_bytes(WORDS, "utf-16-nobom"), "UTF-16 LE without a byte-order mark"),
        (list_bytes(WORDS, "utf-16-be"), "UTF-16 BE"),
        (b"\xff\xfe\x00\x00" + "".join(w + "\n" for w in WORDS).encode("utf-32-le"), "UTF-32 LE"),
    ]

    def test_other_forms_are_named(self):
        for data, form in self.FORMS:
            with self.subTest(form=form):
                path = self.list_file(data)
                rc, out, err = run("encode", "hex", "1F", word_list=path)
                self.assertEqual((rc, out), (1, b""))
                self.assertTrue(err.decode().startswith(
                    "morvi: %s: Unsupported Word List Form: the file is %s;" % (path, form)), err)

    def test_code_page_list_is_not_utf8(self):
        path = self.list_file(b"caf\xe9\n" + "".join(w + "\n" for w in self.WORDS).encode())
        err = run("encode", "hex", "1F", word_list=path)[2].decode()
        self.assertTrue(err.startswith("morvi: %s, line 1: Word List Not UTF-8: byte 4" % path), err)

    def test_oversized_list_is_refused_unread(self):
        # /dev/zero never ends: only a bounded read can refuse it.
        for path in ["/dev/zero", self.list_file(b"w\n" * (600 * 1024))]:
            with self.subTest(path=path):
                rc, out, err = run("encode", "hex", "1F", word_list=path)
                self.assertEqual((rc, out), (1, b""))
                self.assertTrue(err.decode().startswith("morvi: %s: Word List Too Large: more than 1048576 bytes" % path),
                                err)

    def test_list_check_reports_every_problem(self):
        words = list(self.WORDS)
        words[10] = "w3"
        words[20] = "a b"
        path = self.list_file(list_bytes(words))
        rc, out, err = run("list", "check", path)
        self.assertEqual((rc, err), (1, b""))
        self.assertEqual(out.decode().splitlines(), [
            "%s, line 11: Repeated Word In Word List: \"w3\" is also on line 4" % path,
            "%s, line 21: Space In Word List Word: \"a b\" at character 2" % path,
            "%s: UTF-16 LE, 1024 words; the first four letters do not name every word"
            " (line 1001 shares them with line 101); 2 problems" % path,
        ])
        rc, out, err = run("list", "check", os.path.join(BIN_DIR, "WordList.txt"))
        self.assertEqual((rc, err), (0, b""))
        self.assertTrue(out.endswith(b"UTF-16 LE, 1024 words; the first four letters name every word; usable\n"), out)

    def test_list_convert_writes_the_window_form(self):
        source = self.list_file(list_bytes(self.WORDS, "utf-8", "\n"))
        target = os.path.join(os.path.dirname(source), "window.txt")
        self.assertEqual(run("list", "convert", source, target), (0, b"", b""))
        self.assertEqual(read_bytes(target), list_bytes(self.WORDS, "utf-16-bom", "\r\n"))
        bad = self.list_file(list_bytes(self.WORDS[:10], "utf-8", "\n"))
        rc, out, err = run("list", "convert", bad, target + ".2")
        self.assertEqual(rc, 1)
        self.assertFalse(os.path.exists(target + ".2"))

    def test_words_typed_in_capitals_or_decomposed_decode(self):
        # As Python's upper() writes them: "ß" becomes "SS"; and the accents of a
        # composed list word typed as combining marks, and the other way round.
        words = ["stra\u00dfe", "caf\u00e9", "nai\u0308ve"] + self.WORDS[3:]
        path = self.list_file(list_bytes(words, "utf-8", "\n"))
        rc, line, err = run("encode", "hex", "0000402", word_list=path)
        self.assertEqual((rc, line), (0, "stra\u00dfe caf\u00e9 nai\u0308ve\n".encode()))
        for typed in ["STRASSE CAFE\u0301 NA\u00cfVE", "Stras cafe\u0301 na\u00efv"]:
            with self.subTest(typed=typed):
                self.assertEqual(run("decode", "hex", stdin=typed.encode(), word_list=path), (0, b"0000402\n", b""))

    def test_list_usage(self):
        for args in [["list"], ["list", "check"], ["list", "convert", "a"], ["list", "frob", "a"]]:
            with self.subTest(args=args):
                rc, out, err = run(*args)
                self.assertEqual((rc, out), (2, b""))
                self.assertTrue(err.startswith(b"morvi: "), err)


class Edges(unittest.TestCase):
    """Decoded coordinates out of range, lists whose words a reader cannot tell
    apart, and decimal degrees rounded exactly."""

    # Words of the shipped list, or a number encoded as decimal (the same payload
    # as a coordinate), decoded as a coordinate: the field out of range, or None.
    DECODED = [
        ("myth dove photo sort give night", 5),
        ("atom spike desk aisle join", 5),
        (839809295999, None),  # 89 59 59 N 180 0 0 E, the largest in range
        (839809296000, 7),
        (839885760000, 6),
        (844473600000, 5),
        (18446744073709551615, 5),
    ]

    def decoded(self, given):
        if isinstance(given, int):
            rc, words, err = run("encode", "decimal", given)
            self.assertEqual(rc, 0, err)
            return run("decode", "latlong", stdin=words)
        return run("decode", "latlong", *given.split())

    def test_decoded_coordinates_out_of_range_are_refused(self):
        for given, field in self.DECODED:
            with self.subTest(given=given):
                rc, out, err = self.decoded(given)
                if field is None:
                    self.assertEqual((rc, out), (0, "89\u00b059'59\"N 180\u00b00'0\"E\n".encode()), err)
                    continue
                self.assertEqual((rc, out), (1, b""), err)
                lines = err.decode().splitlines()
                self.assertEqual(len(lines), 1, err)
                self.assertTrue(lines[0].startswith("morvi: "), err)

    def test_decoded_coordinates_out_of_range_name_the_field(self):
        for given, field in self.DECODED:
            if field is not None:
                err = self.decoded(given)[2].decode()
                self.assertIn("Invalid Lat-Long String", err)
                self.assertIn("field %d" % field, err)

    ROUNDED = [
        # decimal degrees, as decoding shows them
        ("71.7976388888889, 0", "71\u00b047'52\"N 0\u00b00'0\"E"),
        ("0.00013888888888888889, 0.00013888888888888888", "0\u00b00'1\"N 0\u00b00'0\"E"),
        ("-0.00125, 0.00125", "0\u00b00'5\"S 0\u00b00'5\"E"),
    ]

    def test_decimal_degrees_round_to_the_nearest_second(self):
        for text, shown in self.ROUNDED:
            with self.subTest(text=text):
                rc, words, err = run("encode", "latlong", text)
                self.assertEqual(rc, 0, err)
                self.assertEqual(run("decode", "latlong", stdin=words)[:2], (0, (shown + "\n").encode()))

    LOOK_ALIKE = [
        # first lines of the list, the problem's message and where, detail
        (["Bara", "bara"], "line 2: Repeated Word In Word List", '"bara" is also on line 1'),
        (["\u01c5", "\u01c6"], "line 2: Repeated Word In Word List", "is also on line 1"),
        (["caf\u00e9", "cafe\u0301"], "line 2: Repeated Word In Word List", "is also on line 1"),
        (["\u0301"], "line 1: Hidden Character In Word List Word", "character 1"),
    ]

    def test_words_a_reader_cannot_tell_apart_are_refused(self):
        for head, message, detail in self.LOOK_ALIKE:
            with self.subTest(head=head):
                path = os.path.join(tempfile.mkdtemp(dir=TMP), "list.txt")
                with open(path, "wb") as f:
                    f.write(list_bytes(head + ["w%d" % k for k in range(1024)]))
                rc, out, err = run("list", "check", path)
                self.assertEqual((rc, err), (1, b""))
                first = out.decode().splitlines()[0]
                self.assertTrue(first.startswith("%s, %s: " % (path, message)), first)
                self.assertIn(detail, first)
                rc, out, err = run("encode", "hex", "1F", word_list=path)
                self.assertEqual((rc, out), (1, b""))
                self.assertTrue(err.decode().startswith("morvi: %s, %s: " % (path, message)), err)

    def test_look_alike_words_are_named_as_such(self):
        path = os.path.join(tempfile.mkdtemp(dir=TMP), "list.txt")
        with open(path, "wb") as f:
            f.write(list_bytes(["Bara", "bara"] + ["w%d" % k for k in range(1024)]))
        self.assertIn("equal once case or composition is ignored", run("list", "check", path)[1].decode())


CP1252 = bytes(range(1, 256)).decode("cp1252", errors="ignore") + "\u0081\u008d\u008f\u0090\u009d"


class RoundTrip(unittest.TestCase):
    """Random inputs of every format, fixed seed: encode, then decode."""

    def generators(self, rng):
        alphabets = {
            "binary": "01", "octal": "01234567", "hex": "0123456789ABCDEF",
            "base32": "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567",
            "base64": "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/",
        }
        for fmt, alphabet in alphabets.items():
            text = random_text(rng, alphabet, 0, 300)
            yield fmt, text, text
        n = rng.randrange(1 << rng.randint(0, 63))
        yield "decimal", str(n), str(n)
        text = random_text(rng, CP1252.replace("\n", "").replace("\r", "").replace("\0", ""), 0, 200)
        yield rng.choice(["ascii", "ansi"]), text, text
        units = [chr(rng.choice([rng.randint(0x20, 0xD7FF), rng.randint(0xE000, 0xFFFD),
                                 rng.randint(0x10000, 0x10FFFF)])) for _ in range(rng.randint(0, 100))]
        yield "unicode", "".join(units), "".join(units)
        lat = [rng.randint(0, 89), rng.randint(0, 59), rng.randint(0, 59), rng.choice("NS"),
               rng.randint(0, 179), rng.randint(0, 59), rng.randint(0, 59), rng.choice("EW")]
        shown = "%d\u00b0%d'%d\"%s %d\u00b0%d'%d\"%s" % tuple(lat)
        yield "latlong", "\n".join(map(str, lat)), shown

    def test_every_format(self):
        rng = random.Random(20261215)
        for fmt, text, shown in self.generators(rng):
            checksum = ["-c"] if rng.random() < 0.5 else []
            with self.subTest(fmt=fmt, text=text, checksum=checksum):
                rc, words, err = run("encode", fmt, *checksum, stdin=text.encode() + b"\n", leaks=True)
                self.assertEqual(rc, 0, err)
                rc, out, err = run("decode", fmt, *checksum, stdin=words, leaks=True)
                self.assertEqual(rc, 0, err)
                self.assertEqual(out.decode("utf-8"), shown + "\n")

    def test_file_of_several_pieces(self):
        # 256 KiB give 1.4 MB of words: more than one piece each way.
        rng = random.Random(5)
        data = rng.randbytes(1 << 18)
        source = os.path.join(TMP, "random.bin")
        with open(source, "wb") as f:
            f.write(data)
        rc, words, err = run("encode", "file", "-c", source, leaks=True)
        self.assertEqual(rc, 0, err)
        target = os.path.join(TMP, "random.out")
        self.assertEqual(run("decode", "file", "-c", "-o", target, stdin=words, leaks=True)[0], 0)
        self.assertEqual(read_bytes(target), data)
        # Through the standard streams, every byte value, no line break dropped.
        rc, words, _ = run("encode", "file", stdin=data[:4096] + b"\n")
        self.assertEqual(run("decode", "file", stdin=words)[1], data[:4096] + b"\n")


class CheckWords(unittest.TestCase):
    """Lines with check words: written with marks, read back in any setting,
    and telling their format."""

    def test_every_format_round_trips_and_tells_its_format(self):
        cases = [("binary", "1011"), ("decimal", "4096"), ("hex", "C0FFEE"), ("base64", "Zm9v"),
                 ("unicode", "\u65e5\u672c"), ("latlong", "48\u00b051'30\"N 2\u00b017'40\"E")]
        for k in (2, 3, 4):
            for fmt, text in cases:
                with self.subTest(k=k, format=fmt):
                    rc, line, err = run("encode", fmt, "-k", k, text)
                    self.assertEqual(rc, 0, err)
                    # Standard input gives the same line: the check words never dropped.
                    self.assertEqual(run("encode", fmt, "-k", k, stdin=text.encode())[:2], (0, line))
                    words = line.split()
                    self.assertEqual([w.startswith(b"+") for w in words], [False] * (len(words) - k) + [True] * k)
                    for args in ([fmt], [fmt, "-c"], [fmt, "--strict"], ["auto"]):
                        self.assertEqual(run("decode", *args, stdin=line), (0, text.encode() + b"\n", b""), args)
                    other = "octal" if fmt != "octal" else "hex"
                    rc, out, err = run("decode", other, stdin=line)
                    self.assertEqual((rc, out), (1, b""))
                    self.assertIn(b"Words Made In Another Format: these words were made as ", err)

    def test_file_with_check_words(self):
        path = os.path.join(TMP, "short.bin")
        with open(path, "wb") as f:
            f.write(bytes(range(256)))
        rc, line, err = run("encode", "file", "--check-words", "3", path)
        self.assertEqual(rc, 0, err)
        self.assertEqual(run("decode", "file", stdin=line)[1], bytes(range(256)))
        with open(path, "wb") as f:
            f.write(bytes(1300))
        rc, out, err = run("encode", "file", "-k", "2", path)
        self.assertEqual((rc, out), (1, b""))
        self.assertIn(b"Too Long For Check Words: a line with check words holds at most 1019 words", err)

    def test_a_check_word_missing_is_named_and_put_back(self):
        for k in (2, 3):
            with self.subTest(k=k):
                rc, line, _ = run("encode", "hex", "-k", str(k), "C0FFEE")
                words = line.split()
                rc, out, err = run("decode", "hex", *words[:-1])
                self.assertEqual((rc, out), (1, b""))
                self.assertIn(b"word %d missing: %s" % (len(words), words[-1]), err)
                if k == 2:
                    # Read as a line without check words: its one mark is an
                    # unknown word, and the line with check words is still found.
                    self.assertIn(b'"' + words[-2] + b'" is not in the word list', err)
                self.assertIn(b"certain: the check words agree\n" + line, err)

    def test_auto_needs_check_words(self):
        rc, line, _ = run("encode", "hex", "-c", "1F")
        rc, out, err = run("decode", "auto", stdin=line)
        self.assertEqual((rc, out), (1, b""))
        self.assertIn(b"Words Do Not Tell Their Format", err)


if __name__ == "__main__":
    MORVI, BIN_DIR = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        TMP = tmp
        suite = unittest.TestLoader().loadTestsFromModule(sys.modules[__name__])
        sys.exit(sharding.run(suite, sys.argv[3:]))

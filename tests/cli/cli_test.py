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

    def test_decimal_drops_leading_zeros_and_clamps(self):
        for text, back in [("007", "7"), ("99999999999999999999", "9223372036854775807")]:
            _, words, _ = run("encode", "decimal", text)
            self.assertEqual(run("decode", "decimal", stdin=words)[1], (back + "\n").encode())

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

    def test_ansi_unrepresentable_becomes_question_mark(self):
        _, words, _ = run("encode", "ansi", "a\u4e2db")
        self.assertEqual(run("decode", "ansi", stdin=words)[1], b"a?b\n")
        _, words, _ = run("encode", "unicode", "a\u4e2db")
        self.assertEqual(run("decode", "unicode", stdin=words)[1], "a\u4e2db\n".encode())


class Errors(unittest.TestCase):
    """Every refusal: its first stderr line and its exit status."""

    def check(self, expected_rc, first_line, *args, stdin=b"", word_list=None):
        rc, out, err = run(*args, stdin=stdin, word_list=word_list)
        self.assertEqual(rc, expected_rc, err)
        self.assertEqual(err.decode("utf-8", "replace").splitlines()[0], first_line)
        self.assertEqual(out, b"")
        return err.decode("utf-8", "replace")

    def test_invalid_strings(self):
        cases = [
            ("binary", "102", "Invalid Binary String", 2),
            ("octal", "78", "Invalid Octal String", 1),
            ("decimal", "1.5", "Invalid Decimal String", 1),
            ("decimal", "-5", "Invalid Decimal String", 0),
            ("hex", "1f", "Invalid Hex String", 1),
            ("base32", "AB1", "Invalid Base32 String", 2),
            ("base64", "TQ==", "Invalid Base64 String", 2),
            ("hex", "\u00e9A g", "Invalid Hex String", 0),
            ("hex", "A\u00e9g", "Invalid Hex String", 1),
        ]
        for fmt, text, message, offset in cases:
            with self.subTest(fmt=fmt, text=text):
                err = self.check(1, message, "encode", fmt, "--", text)
                self.assertIn("offset %d " % offset, err)

    def test_decode_refusals(self):
        _, hex_words, _ = run("encode", "hex", "1F")
        _, long_words, _ = run("encode", "hex", "0123456789ABCDEF01")
        cases = [
            (["decode", "hex", "w1", "nosuchword"], b"", "Wrong Token used"),
            (["decode", "hex", "w1", "", "w2"], b"", "Wrong Token used"),
            (["decode", "hex"], b"w1  w2\n", "Wrong Token used"),
            (["decode", "-c", "hex", "w31"], b"", "Data Checksum Mismatch"),
            (["decode", "-c", "binary", "w130"], b"", "Data Checksum Mismatch"),
        ]
        for args, stdin, message in cases:
            with self.subTest(args=args):
                err = self.check(1, message, *args, stdin=stdin, word_list=numbered_list())
                if message == "Wrong Token used":
                    self.assertIn("token 2", err)
        self.check(1, "Data Checksum Mismatch", "decode", "-c", "hex", stdin=hex_words)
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
            rc, out, err = run("decode", "binary", stdin=(prefix + "  w2\n").encode(), word_list=numbered_list())
            self.assertEqual((rc, out), (1, b""), j)
            self.assertEqual(err.decode().splitlines(), ["Wrong Token used", "token %d is empty" % (n + 1)], j)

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
        self.assertEqual(run("encode", "hex", "01", word_list=too_short)[:2], (0, b"w1\n"))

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
        for word in ["binary", "octal", "decimal", "hex", "base32", "base64", "file", "ascii", "ansi",
                     "unicode", "latlong", "--checksum", "-c", "--word-list", "--output", "--help",
                     "--version", "encode FORMAT", "decode FORMAT"]:
            self.assertIn(word.encode(), out)
        rc, out, _ = run("--version")
        self.assertEqual((rc, out.startswith(b"morvi ")), (0, True))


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
               rng.randint(0, 65535), rng.randint(0, 59), rng.randint(0, 59), rng.choice("EW")]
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


if __name__ == "__main__":
    MORVI, BIN_DIR = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        TMP = tmp
        unittest.main(argv=sys.argv[:1], verbosity=1)

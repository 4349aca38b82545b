"""The Python package over the library: values, refusals and their places,
word lists and the streaming files."""
import io
import random
import unittest

import morvi

SHIPPED = morvi.WordList.shipped()


class RoundTrip(unittest.TestCase):
    # (format, data, what decoding gives back when it is not data itself)
    CASES = [
        ("binary", "1011001", None),
        ("octal", "0755", None),
        ("decimal", "18446744073709551615", None),
        ("decimal", "0", None),
        ("hex", "c0ffee", "C0FFEE"),
        ("base32", "MZXW6YTB", None),
        ("base64", "SGVsbG8+/w", None),
        ("ascii", "Café £5", None),
        ("unicode", "Grüße, 世界 🙂", None),
        ("latlong", "48°51'24\"N 2°21'3\"E", None),
        ("latlong", "48.858333, 2.294444", "48°51'30\"N 2°17'40\"E"),
        ("file", b"\x00\xff\x10 any bytes\n", None),
        ("file", b"", None),
    ]

    def test_each_format_there_and_back(self):
        for format, data, back in self.CASES:
            for checksum in (True, False):
                with self.subTest(format=format, data=data, checksum=checksum):
                    words = morvi.encode(data, format, checksum)
                    self.assertIsInstance(words, str)
                    decoded = morvi.decode(words, format, checksum)
                    self.assertEqual(decoded, data if back is None else back)
                    self.assertIs(type(decoded), bytes if format == "file" else str)

    def test_known_lines(self):
        self.assertEqual(morvi.encode("1F", checksum=False), "anger")
        self.assertEqual(morvi.encode("C0FFEE"), "catch royal zone step")
        self.assertEqual(morvi.decode("Catch  royal\nzone STEP"), "C0FFEE")

    def test_random_bytes_with_a_fixed_seed(self):
        rng = random.Random(32)
        for size in (1, 2, 3, 4, 5, 9, 100, 1000):
            data = bytes(rng.randrange(256) for _ in range(size))
            self.assertEqual(morvi.decode(morvi.encode(data, "file"), "file"), data, size)

    def test_format_names(self):
        self.assertIn("file", morvi.FORMATS)
        self.assertEqual(len(morvi.FORMATS), 11)
        self.assertEqual(morvi.encode(b"\x1f", "FILE"), morvi.encode(b"\x1f", "bytes"))
        self.assertEqual(morvi.encode("1N 2E", "lat-long"), morvi.encode("1N 2E", "latlong"))


class Refusals(unittest.TestCase):
    # (name, call, status, position, length, value) -- positions in characters of the str given
    CASES = [
        ("hex digit", lambda: morvi.encode("0G", "hex"), "MORVI_ERROR_INVALID_SYMBOL", 1, 1, 0),
        ("after wide characters", lambda: morvi.encode("é€✓", "ascii"), "MORVI_ERROR_NOT_IN_CODE_PAGE", 2, 1, 0),
        ("decimal too large", lambda: morvi.encode("18446744073709551616", "decimal"),
         "MORVI_ERROR_INVALID_NUMBER", None, None, 0),
        ("lat-long field", lambda: morvi.encode("48°61'N 2°E", "latlong"), "MORVI_ERROR_INVALID_NUMBER", None, None, 2),
        ("unknown word", lambda: morvi.decode("catch royal zone stpe"), "MORVI_ERROR_UNKNOWN_WORD", 17, 4, 4),
        ("unknown word after wide spaces", lambda: morvi.decode("catch\u3000royal\u3000zone\u3000stpe"),
         "MORVI_ERROR_UNKNOWN_WORD", 17, 4, 4),
        ("accented unknown word", lambda: morvi.decode("café royal"), "MORVI_ERROR_UNKNOWN_WORD", 0, 4, 1),
        ("checksum", lambda: morvi.decode("catch royal zone stage"), "MORVI_ERROR_CHECKSUM_MISMATCH", None, None, 0),
        ("no words", lambda: morvi.decode("  "), "MORVI_ERROR_NO_WORDS", None, None, 0),
        ("strict spacing", lambda: morvi.decode("catch  royal zone step", strict=True),
         "MORVI_ERROR_UNKNOWN_WORD", 6, 0, 2),
    ]

    def test_status_message_and_place(self):
        for name, call, status, position, length, value in self.CASES:
            with self.subTest(name):
                with self.assertRaises(morvi.MorviError) as caught:
                    call()
                e = caught.exception
                self.assertIsInstance(e, ValueError)
                self.assertEqual(e.status, status)
                self.assertTrue(e.message)
                self.assertIn(e.message, e.explanation)
                self.assertEqual(str(e), e.explanation.split("\n")[0])
                if position is not None:
                    self.assertEqual((e.position, e.length), (position, length))
                if value:
                    self.assertEqual(e.value, value)

    def test_detail_and_where_come_from_the_account(self):
        with self.assertRaises(morvi.MorviError) as caught:
            morvi.encode("0G", "hex")
        e = caught.exception
        self.assertEqual((e.where, e.message, e.detail),
                         ("input, character 2", "Invalid Hex String", '"G" is not one of its digits'))

    def test_a_refused_line_carries_its_suggestions(self):
        with self.assertRaises(morvi.MorviError) as caught:
            morvi.decode("catch royal zone stpe")
        found = caught.exception.suggestions
        self.assertEqual(found.nearest[0], "step")
        self.assertEqual(found.lines[0].line, "catch royal zone step")

    def test_wrong_types(self):
        for call in (lambda: morvi.encode(b"1F", "hex"), lambda: morvi.encode("1F", "file"),
                     lambda: morvi.encode("1F", 4)):
            with self.assertRaises(TypeError):
                call()
        with self.assertRaisesRegex(ValueError, "unknown format"):
            morvi.encode("1F", "hexadecimal")


class Suggest(unittest.TestCase):
    def test_mistakes_undone(self):
        # (line typed, the corrected line offered first, the word it changes)
        cases = [
            ("catch royal zone stpe", "catch royal zone step", 4),
            ("royal catch zone step", "catch royal zone step", 1),
            ("catch royal royal zone step", "catch royal zone step", 3),
        ]
        for typed, line, word in cases:
            with self.subTest(typed):
                found = morvi.suggest(typed)
                self.assertFalse(found.decodes)
                self.assertEqual((found.lines[0].line, found.lines[0].word), (line, word))
                self.assertEqual(morvi.decode(found.lines[0].line), "C0FFEE")

    def test_lines_the_crc_cannot_tell_apart(self):
        # (line typed, lines that verify, whether the CRC-8 cannot tell them apart)
        for typed, verifying, unsettled in [("catch royal zone stpe", 1, False), ("catch royal step zone", 3, True)]:
            with self.subTest(typed):
                found = morvi.suggest(typed)
                self.assertEqual((found.verifying, found.unsettled, len(found.lines)), (verifying, unsettled, verifying))

    def test_check_words_make_a_fix_certain(self):
        line = morvi.encode("C0FFEE", check_words=2)
        words = line.split(" ")
        self.assertEqual(len(words), 6)
        self.assertTrue(all(w.startswith("+") for w in words[4:]))
        self.assertEqual(morvi.decode(line), "C0FFEE")
        words[3] = "stpe"
        found = morvi.suggest(" ".join(words))
        self.assertEqual((found.lines[0].line, found.lines[0].certain), (line, True))
        self.assertFalse(morvi.suggest("catch royal zone stpe").lines[0].certain)
        for k in (1, 5):
            with self.assertRaises(ValueError):
                morvi.encode("C0FFEE", check_words=k)

    def test_a_line_that_decodes(self):
        found = morvi.suggest("catch royal zone step")
        self.assertTrue(found.decodes)
        self.assertEqual((found.lines, found.nearest, found.explanation), ([], [], ""))

    def test_no_corrected_lines_without_a_checksum(self):
        found = morvi.suggest("angrx", checksum=False)
        self.assertEqual(found.lines, [])
        self.assertIn("anger", found.nearest)


class WordLists(unittest.TestCase):
    def test_shipped(self):
        self.assertEqual(len(SHIPPED), 1024)
        self.assertEqual((SHIPPED[0], SHIPPED[-1]), ("able", "zoo"))
        self.assertEqual(SHIPPED[1:3], list(SHIPPED)[1:3])
        self.assertIn("anger", SHIPPED)
        self.assertEqual(SHIPPED.complete("ste"), ["steak", "steel", "stem", "step"])
        with self.assertRaises(IndexError):
            SHIPPED[1024]

    def test_a_list_of_ones_own(self):
        reversed_list = morvi.WordList.from_bytes("\n".join(reversed(list(SHIPPED))).encode())
        self.assertEqual(reversed_list[0], "zoo")
        words = morvi.encode("C0FFEE", word_list=reversed_list)
        self.assertNotEqual(words, morvi.encode("C0FFEE"))
        self.assertEqual(morvi.decode(words, word_list=reversed_list), "C0FFEE")

    def test_a_list_refused_with_its_line(self):
        words = list(SHIPPED)
        words[9] = words[2]
        with self.assertRaises(morvi.MorviError) as caught:
            morvi.WordList.from_bytes("\n".join(words).encode())
        self.assertEqual(caught.exception.status, "MORVI_ERROR_DUPLICATE_WORD")


class Streaming(unittest.TestCase):
    def pieces(self, data, rng):
        at = 0
        while at < len(data):
            size = rng.randrange(1, 5000)
            yield data[at:at + size]
            at += size

    def test_writer_and_reader_agree_with_the_one_call(self):
        rng = random.Random(7)
        for size in (0, 1, 3, 4096, 100_000):
            data = bytes(rng.randrange(256) for _ in range(size))
            with self.subTest(size=size):
                out = io.StringIO()
                with morvi.WordWriter(out, len(data), crc=morvi.crc8(data)) as writer:
                    for piece in self.pieces(data, rng):
                        writer.write(piece)
                self.assertEqual(out.getvalue(), morvi.encode(data, "file"))
                if size:
                    reader = morvi.WordReader(io.StringIO(out.getvalue() + "\n"))
                    got = bytearray()
                    while chunk := reader.read(rng.randrange(1, 70_000)):
                        got += chunk
                    self.assertEqual(bytes(got), data)

    def test_reader_of_a_text_format(self):
        words = morvi.encode("C0FFEE")
        self.assertEqual(io.TextIOWrapper(morvi.WordReader(io.BytesIO(words.encode()), "hex")).read(), "C0FFEE")

    def test_writer_refuses_a_size_that_does_not_match(self):
        writer = morvi.WordWriter(io.StringIO(), 10, checksum=False)
        writer.write(b"12345")
        with self.assertRaises(morvi.MorviError) as caught:
            writer.close()
        self.assertEqual(caught.exception.status, "MORVI_ERROR_SIZE_MISMATCH")

    def test_reader_refusals(self):
        words = morvi.encode(bytes(range(200)), "file").split(" ")
        unknown = words[:]
        unknown[5] = "zzzz"
        unknown_text = " ".join(unknown)
        swapped = words[:]
        swapped[3], swapped[4] = swapped[4], swapped[3]
        # (name, text, status, position)
        cases = [
            ("unknown word", unknown_text, "MORVI_ERROR_UNKNOWN_WORD", unknown_text.index("zzzz")),
            ("checksum", " ".join(swapped), "MORVI_ERROR_CHECKSUM_MISMATCH", None),
        ]
        for name, text, status, position in cases:
            with self.subTest(name):
                reader = morvi.WordReader(io.StringIO(text))
                with self.assertRaises(morvi.MorviError) as caught:
                    reader.read()
                self.assertEqual((caught.exception.status, caught.exception.position), (status, position))
                with self.assertRaises(morvi.MorviError):
                    reader.read()  # and every read after it

    def test_reader_reads_refused_words_again_as_decode_reads_them(self):
        data = bytes(range(40))
        words = morvi.encode(data, "file").split(" ")
        typed = "É" + ", ".join(words).upper()
        swapped = words[:]
        swapped[3], swapped[4] = swapped[4], swapped[3]
        self.assertEqual(morvi.WordReader(io.StringIO(typed[1:] + "\n"), read_again=True).read(), data)
        for name, text in (("unknown word", typed), ("checksum", " ".join(swapped))):
            with self.subTest(name):
                with self.assertRaises(morvi.MorviError) as whole:
                    morvi.decode(text, "file")
                with self.assertRaises(morvi.MorviError) as caught:
                    morvi.WordReader(io.StringIO(text), read_again=True).read()
                got, expected = caught.exception, whole.exception
                self.assertEqual((got.status, got.position, got.length, got.explanation),
                                 (expected.status, expected.position, expected.length, expected.explanation))
                self.assertEqual(got.suggestions, morvi.suggest(text, "file"))

    def test_crc8_continues(self):
        self.assertEqual(morvi.crc8(b"world", morvi.crc8(b"hello ")), morvi.crc8(b"hello world"))
        self.assertEqual(morvi.crc8(b""), 0)


if __name__ == "__main__":
    unittest.main()

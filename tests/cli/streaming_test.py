#!/usr/bin/env python3
"""Files through the real morvi, a piece at a time: where -o writes (into
descriptors, devices and FIFOs; through dangling links; beside a long name;
nothing left behind by a signal; owner, group and mode kept), what standard
output gets when the words do not check out, and input that cannot be read
twice. With --large: a 256 MiB file there and back byte for byte within a bound
on memory, a payload past the held-back buffer, and a pipe past its limit.

usage: streaming_test.py MORVI [--large] [--shard=K/N]
"""
import array
import fcntl
import os
import random
import signal
import stat
import subprocess
import sys
import tempfile
import termios
import time
import unittest

import sharding

MORVI = None
LARGE = False
TMP = None
HELD_BACK = 16 << 20          # bytes of output held back until the words check out
UNSEEKABLE_LIMIT = 256 << 20  # bytes of a pipe held for the first word


def run(*args, stdin=b""):
    """Runs morvi with stdin as its input: bytes, or an open file given as it is."""
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0:" + os.environ.get("ASAN_OPTIONS", ""))
    feed = {"input": stdin} if isinstance(stdin, bytes) else {"stdin": stdin}
    p = subprocess.run([MORVI, *args], capture_output=True, timeout=300, env=env, **feed)
    return p.returncode, p.stdout, p.stderr


def folder():
    return tempfile.mkdtemp(dir=TMP)


def leftovers(path):
    return [f for f in os.listdir(path) if f.startswith(".morvi-")]


def words_for(data, checksum=False):
    args = ["encode", "file"] + (["-c"] if checksum else [])
    rc, out, err = run(*args, stdin=data)
    assert rc == 0, err
    return out


def wrong_checksum(words):
    """The same words with one changed in the middle: they decode, but do not check out."""
    tokens = words.split()
    k = len(tokens) // 2
    tokens[k] = b"able" if tokens[k] != b"able" else b"about"
    return b" ".join(tokens) + b"\n"


class OutputTargets(unittest.TestCase):
    def test_open_descriptors_are_written_into(self):
        """/dev/stdout, /dev/stderr and /dev/fd/N keep what their file held and
        add the bytes where the descriptor stands (appending for >>)."""
        words = words_for(b"new bytes\n", checksum=True)
        for target, fd in [("/dev/stdout", 1), ("/dev/stderr", 2), ("/dev/fd/5", 5)]:
            with self.subTest(target=target):
                place = folder()
                log = os.path.join(place, "log")
                with open(log, "wb") as f:
                    f.write(b"earlier line\n")
                with open(log, "ab") as out:
                    redirect = {1: {"stdout": out}, 2: {"stderr": out}, 5: {"pass_fds": (5,)}}[fd]
                    if fd == 5:
                        os.dup2(out.fileno(), 5)
                    try:
                        p = subprocess.run([MORVI, "decode", "file", "-c", "-o", target], input=words,
                                           stdout=redirect.get("stdout", subprocess.PIPE),
                                           stderr=redirect.get("stderr", subprocess.PIPE),
                                           pass_fds=redirect.get("pass_fds", ()), timeout=60)
                    finally:
                        if fd == 5:
                            os.close(5)
                self.assertEqual(p.returncode, 0)
                with open(log, "rb") as f:
                    self.assertEqual(f.read(), b"earlier line\nnew bytes\n")
                self.assertEqual(sorted(os.listdir(place)), ["log"])

    def test_fifo_is_written_into(self):
        place = folder()
        fifo = os.path.join(place, "pipe")
        os.mkfifo(fifo)
        reader = subprocess.Popen(["cat", fifo], stdout=subprocess.PIPE)
        rc, _, err = run("decode", "file", "-o", fifo, stdin=words_for(b"through a pipe", checksum=False))
        self.assertEqual((rc, err), (0, b""))
        self.assertEqual(reader.communicate(timeout=30)[0], b"through a pipe")
        self.assertTrue(stat.S_ISFIFO(os.stat(fifo).st_mode))

    def test_dangling_link_creates_the_file_it_names(self):
        place = folder()
        os.mkdir(os.path.join(place, "sub"))
        link = os.path.join(place, "link")
        os.symlink("sub/target.bin", link)
        self.assertEqual(run("decode", "file", "-o", link, stdin=words_for(b"made"))[0], 0)
        self.assertTrue(os.path.islink(link))
        with open(os.path.join(place, "sub", "target.bin"), "rb") as f:
            self.assertEqual(f.read(), b"made")
        self.assertEqual(leftovers(place) + leftovers(os.path.join(place, "sub")), [])

    def test_longest_file_name_is_accepted(self):
        place = folder()
        target = os.path.join(place, "n" * 245)
        rc, _, err = run("decode", "file", "-o", target, stdin=words_for(b"long name"))
        self.assertEqual((rc, err), (0, b""))
        with open(target, "rb") as f:
            self.assertEqual(f.read(), b"long name")
        self.assertEqual(leftovers(place), [])

    def test_replaced_file_keeps_owner_group_and_mode(self):
        place = folder()
        target = os.path.join(place, "kept.bin")
        with open(target, "wb") as f:
            f.write(b"old")
        os.chmod(target, 0o640)
        if os.geteuid() == 0:
            os.chown(target, 65534, 65534)
        before = os.stat(target)
        self.assertEqual(run("decode", "file", "-o", target, stdin=words_for(b"new"))[0], 0)
        after = os.stat(target)
        self.assertEqual((after.st_uid, after.st_gid, stat.S_IMODE(after.st_mode)),
                         (before.st_uid, before.st_gid, 0o640))
        self.assertNotEqual(after.st_ino, before.st_ino)  # replaced, not written over

    def test_new_file_gets_the_usual_mode(self):
        place = folder()
        target = os.path.join(place, "fresh.bin")
        old = os.umask(0o022)
        try:
            self.assertEqual(run("decode", "file", "-o", target, stdin=words_for(b"x"))[0], 0)
        finally:
            os.umask(old)
        self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o644)

    def test_signals_leave_nothing(self):
        """Interrupted, killed outright or stopped by the file size limit in the
        middle of -o: neither the target nor a hidden file is left."""
        words = words_for(os.urandom(1 << 16), checksum=False)
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGPIPE, signal.SIGXFSZ, signal.SIGKILL):
            with self.subTest(signal=sig.name):
                place = folder()
                target = os.path.join(place, "out.bin")
                p = subprocess.Popen([MORVI, "decode", "file", "-o", target], stdin=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
                p.stdin.write(words[: len(words) // 2])
                p.stdin.flush()
                self.assertTrue(writing_into(p.pid, place))
                p.send_signal(sig)
                p.wait(timeout=30)
                p.stdin.close()
                p.stderr.close()
                self.assertEqual(p.returncode, -sig)
                self.assertEqual(os.listdir(place), [])

    def test_file_size_limit_leaves_nothing(self):
        import resource
        words = words_for(os.urandom(1 << 16))
        place = folder()
        target = os.path.join(place, "out.bin")
        limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))
        p = subprocess.run([MORVI, "decode", "file", "-o", target], input=words, capture_output=True,
                           preexec_fn=limit, timeout=60)
        self.assertEqual(p.returncode, -signal.SIGXFSZ)
        self.assertEqual(os.listdir(place), [])

    def test_where_the_output_goes(self):
        """-o - is standard output; output that is the input file is refused
        before a byte is written; the input is left as it was."""
        words = words_for(b"the bytes", checksum=True)
        place = folder()
        source = os.path.join(place, "source")
        cases = [
            # (shell command after morvi, file content before, expected status, content after, message)
            ("decode file -c -o - < words", None, 0, None, b""),
            ("encode file source >> source", b"ABCDEFGH", 1, b"ABCDEFGH",
             b"standard output: Output Is The Input: the same file as source"),
            ("--json encode file source >> source", b"ABCDEFGH", 1, b"ABCDEFGH", b"Output Is The Input"),
            ("encode file - < source >> source", b"ABCDEFGH", 1, b"ABCDEFGH", b"Output Is The Input: the same file as standard input"),
            ("encode hex < source >> source", b"1F\n", 1, b"1F\n", b"Output Is The Input: the same file as standard input"),
            ("encode base64 < source >> source", b"QUJD\n", 1, b"QUJD\n", b"Output Is The Input: the same file as standard input"),
            ("decode file < source >> source", words, 1, words, b"Output Is The Input: the same file as standard input"),
            ("decode file -o /dev/stdout < source >> source", words, 1, words, b"Output Is The Input: the same file as standard input"),
            ("encode file source > other", b"ABCDEFGH", 0, b"ABCDEFGH", b""),
        ]
        with open(os.path.join(place, "words"), "wb") as f:
            f.write(words)
        for command, before, rc, after, message in cases:
            with self.subTest(command=command):
                if before is not None:
                    with open(source, "wb") as f:
                        f.write(before)
                p = subprocess.run(f"'{MORVI}' {command}", shell=True, cwd=place, capture_output=True, timeout=60)
                self.assertEqual(p.returncode, rc, p.stderr)
                self.assertIn(message, p.stderr)
                if after is not None:
                    with open(source, "rb") as f:
                        self.assertEqual(f.read(), after)
                if command.startswith("decode file -c -o -"):
                    self.assertEqual(p.stdout, b"the bytes")
                self.assertEqual(leftovers(place), [])
                self.assertNotIn("-", os.listdir(place))


def wait_until(condition, seconds=10):
    for _ in range(int(seconds / 0.02)):
        if condition():
            return True
        time.sleep(0.02)
    return False


def writing_into(pid, place, seconds=5):
    """Whether process pid comes to hold a file in place open (named or not)."""
    for _ in range(int(seconds / 0.05)):
        try:
            for fd in os.listdir(f"/proc/{pid}/fd"):
                try:
                    if os.readlink(f"/proc/{pid}/fd/{fd}").startswith(place + "/"):
                        return True
                except OSError:
                    pass
        except OSError:
            return False
        time.sleep(0.05)
    return False


class StandardStreams(unittest.TestCase):
    def test_failed_check_gives_no_output(self):
        rc, out, err = run("decode", "file", "-c", stdin=wrong_checksum(words_for(os.urandom(5000), checksum=True)))
        self.assertEqual((rc, out), (1, b""))
        self.assertIn(b"Data Checksum Mismatch", err)

    def test_input_read_once_or_twice_gives_the_same_words(self):
        """A file named, a file on standard input (read twice), and a pipe (held)."""
        data = os.urandom(300000)
        path = os.path.join(folder(), "in.bin")
        with open(path, "wb") as f:
            f.write(data)
        for checksum in ([], ["-c"]):
            named = run("encode", "file", *checksum, path)
            with open(path, "rb") as f:
                redirected = run("encode", "file", *checksum, stdin=f)
            piped = subprocess.run(f"cat '{path}' | '{MORVI}' encode file {' '.join(checksum)}", shell=True,
                                   capture_output=True, timeout=60)
            self.assertEqual(named[0], 0)
            self.assertEqual(redirected[:2], named[:2])
            self.assertEqual((piped.returncode, piped.stdout), named[:2])

    def test_typed_words_over_several_pieces_of_a_pipe_are_read_again_whole(self):
        """Typed words of a few MiB through a pipe, read in pieces and then again
        whole, as typed: they come back as from a file."""
        data = os.urandom(600000)
        typed = words_for(data, checksum=True).upper()
        self.assertGreater(len(typed), 2 << 20)
        path = os.path.join(folder(), "typed.words")
        with open(path, "wb") as f:
            f.write(typed)
        with open(path, "rb") as f:
            from_file = run("decode", "file", "-c", stdin=f)
        self.assertEqual(from_file, (0, data, b""))
        self.assertEqual(run("decode", "file", "-c", stdin=typed), from_file)

    def test_byte_changed_between_the_two_readings_fails(self):
        """With -c the checksum is read first and the words second: a byte changed in
        place meanwhile (same size) must not give words that fail their own check."""
        path = os.path.join(folder(), "changing.bin")
        with open(path, "wb") as f:
            f.write(os.urandom(16 << 20))
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0:" + os.environ.get("ASAN_OPTIONS", ""))
        p = subprocess.Popen([MORVI, "encode", "file", "-c", "-q", path], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env=env)
        # The first words mean the second reading has begun; a full pipe keeps it
        # from reaching the end of the file before the change.
        p.stdout.read(4096)
        with open(path, "r+b") as f:
            f.seek(-1, os.SEEK_END)
            last = f.read(1)
            f.seek(-1, os.SEEK_END)
            f.write(bytes([last[0] ^ 0x55]))
        p.stdout.read()
        err = p.stderr.read()
        self.assertEqual(p.wait(timeout=300), 1)
        self.assertIn(b"the file changed while it was read", err)

    def test_file_cut_or_grown_between_the_two_readings_fails(self):
        """The file read a second time (through its mapping) is cut shorter, or
        grows, while the words are written: refused as changed, never a bus
        error, for a file named and for one on standard input."""
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0:" + os.environ.get("ASAN_OPTIONS", ""))
        for change in ("cut", "grown"):
            for named in (True, False):
                with self.subTest(change=change, named=named):
                    path = os.path.join(folder(), "changing.bin")
                    with open(path, "wb") as f:
                        f.write(os.urandom(16 << 20))
                    with open(path, "rb") as i:
                        p = subprocess.Popen([MORVI, "encode", "file", "-c", "-q"] + ([path] if named else []),
                                             stdin=subprocess.DEVNULL if named else i, stdout=subprocess.PIPE,
                                             stderr=subprocess.PIPE, env=env)
                    p.stdout.read(4096)  # the second reading has begun, and waits on the pipe
                    if change == "cut":
                        os.truncate(path, 1 << 20)
                    else:
                        with open(path, "ab") as f:
                            f.write(b"more")
                    p.stdout.read()
                    err = p.stderr.read()
                    self.assertEqual(p.wait(timeout=300), 1, err)
                    self.assertIn(b"the file changed while it was read", err)

    def test_pipes_are_widened_both_ways(self):
        """A pipe on standard input or output is made to hold 1 MiB (the words
        are three times the bytes they carry); the data comes through as before."""
        import fcntl
        if not hasattr(fcntl, "F_GETPIPE_SZ"):
            self.skipTest("no F_GETPIPE_SZ here")
        data = os.urandom(100000)
        words = words_for(data)
        for args, stdin, end in ((["decode", "file"], words, "in"), (["encode", "file", "-"], data, "out")):
            with self.subTest(end=end):
                r, w = os.pipe()
                try:
                    inside, outside = (r, w) if end == "in" else (w, r)
                    feed = {"stdin": inside} if end == "in" else {"stdout": inside, "stdin": subprocess.PIPE}
                    p = subprocess.Popen([MORVI, *args], stderr=subprocess.PIPE, **feed)
                    os.close(inside)
                    if end == "in":
                        os.write(outside, stdin[:1])
                        self.assertTrue(wait_until(lambda: fcntl.fcntl(outside, fcntl.F_GETPIPE_SZ) == 1 << 20))
                        with os.fdopen(outside, "wb") as f:
                            f.write(stdin[1:])
                        self.assertEqual(p.wait(timeout=60), 0)
                    else:
                        self.assertTrue(wait_until(lambda: fcntl.fcntl(outside, fcntl.F_GETPIPE_SZ) == 1 << 20))
                        p.stdin.write(stdin)
                        p.stdin.close()
                        with os.fdopen(outside, "rb") as f:
                            self.assertEqual(f.read(), words)
                        self.assertEqual(p.wait(timeout=60), 0)
                finally:
                    p.stderr.close()

    def test_word_operands_decode_like_standard_input(self):
        words = words_for(b"operands", checksum=True)
        rc, out, _ = run("decode", "file", "-c", *words.decode().split())
        self.assertEqual((rc, out), (0, b"operands"))

    def test_no_progress_when_standard_error_is_not_a_terminal(self):
        data = os.urandom(1 << 20)
        rc, words, err = run("encode", "file", stdin=data)
        self.assertEqual((rc, err), (0, b""))
        self.assertEqual(run("decode", "file", "--quiet", stdin=words), (0, data, b""))


class PartlyReadInput(unittest.TestCase):
    """Standard input that is a file a script has already read into (a header
    line first): every reading starts where it stands, both ways, every format."""

    TEXTS = {"binary": "10110", "octal": "7052", "hex": "1F2E3", "base32": "MZXW6", "base64": "QUJD+/9",
             "ascii": "Grüße €", "ansi": "x", "unicode": "\U0001F600 Grüße", "decimal": "18446744073709551615",
             "latlong": "48°51'30\"N 2°17'40\"E", "file": "ABCDEFGH"}
    HEADER = b"header line, already read\n"

    def from_offset(self, args, data, skip):
        """morvi with standard input a file holding data, read up to byte skip."""
        path = os.path.join(folder(), "input")
        with open(path, "wb") as f:
            f.write(data)
        with open(path, "rb") as f:
            os.lseek(f.fileno(), skip, os.SEEK_SET)
            return run(*args, stdin=f)

    def test_every_format_both_ways_from_where_standard_input_stands(self):
        for fmt, text in self.TEXTS.items():
            for checksum in ([], ["-c"]):
                with self.subTest(fmt=fmt, checksum=checksum):
                    body = text.encode() + (b"" if fmt == "file" else b"\n")
                    expected = run("encode", fmt, *checksum, stdin=body)
                    self.assertEqual(expected[0], 0, expected[2])
                    got = self.from_offset(["encode", fmt, *checksum], self.HEADER + body, len(self.HEADER))
                    self.assertEqual(got, expected)
                    words = expected[1]
                    back = run("decode", fmt, *checksum, stdin=words)
                    self.assertEqual(back[0], 0, back[2])
                    # Exact words stream; typed ones are read a second time, tolerantly.
                    for typed in (words, words.upper().replace(b" ", b"\n  ")):
                        got = self.from_offset(["decode", fmt, *checksum], self.HEADER + typed, len(self.HEADER))
                        self.assertEqual(got, back)

    def test_decoded_file_from_where_standard_input_stands(self):
        words = words_for(b"the bytes after the header", checksum=True)
        for typed in (words, words.upper()):
            with self.subTest(typed=typed[:20]):
                out = os.path.join(folder(), "out.bin")
                got = self.from_offset(["decode", "file", "-c", "-o", out], self.HEADER + typed, len(self.HEADER))
                self.assertEqual(got, (0, b"", b""))
                with open(out, "rb") as f:
                    self.assertEqual(f.read(), b"the bytes after the header")

    def test_standard_input_read_to_its_end_is_empty(self):
        data = b"ABCDEFGH"
        self.assertEqual(self.from_offset(["encode", "file"], data, len(data)), run("encode", "file", stdin=b""))


class FileOnStandardInput(unittest.TestCase):
    """Words in a file on standard input are read where they lie in the file,
    in windows of 8 MiB; through a pipe they are read piece by piece. Both
    give the same bytes and the same refusals."""

    WINDOW = 8 << 20

    def both(self, args, text, skip=0):
        """morvi with text on standard input as a file (from byte skip) and as a pipe (from there)."""
        path = os.path.join(folder(), "words")
        with open(path, "wb") as f:
            f.write(text)
        with open(path, "rb") as f:
            os.lseek(f.fileno(), skip, os.SEEK_SET)
            from_file = run(*args, stdin=f)
        return from_file, run(*args, stdin=text[skip:])

    def test_same_bytes_and_refusals_as_a_pipe(self):
        big = words_for(os.urandom(3 << 20), checksum=True)  # past one window, words cut where two meet
        self.assertGreater(len(big), self.WINDOW + 4096)
        tokens = big.split()
        cut = len(b" ".join(tokens[: len(tokens) * 3 // 4]))  # a bad word in the second window
        cases = {
            "empty": (b"", 0),
            "one word": (words_for(b"").split()[0] + b"\n", 0),
            "one word, no line break": (words_for(b"x").split()[0], 0),
            "past a window": (big, 0),
            "past a window, partly read": (b"header\n" + big, len(b"header\n")),
            "a word no list holds": (big[:cut] + b" zzzzqq" + big[cut:], 0),
            "wrong checksum": (wrong_checksum(big), 0),
            "cut in the middle of a word": (big[: self.WINDOW + 3], 0),
        }
        for name, (text, skip) in cases.items():
            with self.subTest(name):
                from_file, piped = self.both(["decode", "file", "-c"], text, skip)
                self.assertEqual(from_file, piped)
                if name.startswith("past"):
                    self.assertEqual(from_file[0], 0, from_file[2])

    def test_other_formats_as_through_a_pipe(self):
        for fmt, text in (("hex", os.urandom(1 << 20).hex().upper()), ("base64", "QUJD+/9A" * 100000)):
            with self.subTest(fmt=fmt):
                rc, words, err = run("encode", fmt, stdin=text.encode() + b"\n")
                self.assertEqual(rc, 0, err)
                from_file, piped = self.both(["decode", fmt], words)
                self.assertEqual(from_file, piped)
                self.assertEqual(from_file[1], text.encode() + b"\n")

    def test_file_cut_shorter_while_read_is_refused(self):
        """Another program cuts the file while it is mapped: refused as a changed
        file, never a bus error. The decoding is made to wait in the middle of the
        file: its output goes to a pipe nobody reads, past the 16 MiB held back."""
        path = os.path.join(folder(), "words")
        with open(path, "wb") as f:
            f.write(words_for(os.urandom(24 << 20)))
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0:" + os.environ.get("ASAN_OPTIONS", ""))
        with open(path, "rb") as f:
            p = subprocess.Popen([MORVI, "-q", "decode", "file"], stdin=f, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, env=env)
        waiting = array.array("i", [0])
        def pipe_full():
            fcntl.ioctl(p.stdout.fileno(), termios.FIONREAD, waiting)
            return waiting[0] >= 1 << 19 and path in open(f"/proc/{p.pid}/maps").read()
        if not wait_until(pipe_full, seconds=120):
            p.kill()
            p.wait()
            self.fail("the decoding never waited on its output with the file mapped")
        os.truncate(path, 5000)
        p.stdout.read()
        err = p.stderr.read()
        self.assertEqual(p.wait(timeout=300), 1, err)
        self.assertIn(b"the file changed while it was read", err)


class OutputFileCutBack(unittest.TestCase):
    """Standard output that is a regular file is written as the bytes come, and
    cut back to where it ended when the words are refused or the program stopped."""

    def test_refused_words_leave_the_file_as_it_was(self):
        words = wrong_checksum(words_for(os.urandom(4 << 20), checksum=True))
        for before in (b"", b"kept from before\n"):
            with self.subTest(before=before):
                path = os.path.join(folder(), "out")
                with open(path, "wb") as f:
                    f.write(before)
                with open(path, "r+b") as out:
                    out.seek(0, os.SEEK_END)
                    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0:" + os.environ.get("ASAN_OPTIONS", ""))
                    p = subprocess.run([MORVI, "decode", "file", "-c"], input=words, stdout=out,
                                       stderr=subprocess.PIPE, env=env, timeout=300)
                self.assertEqual(p.returncode, 1)
                self.assertIn(b"Data Checksum Mismatch", p.stderr)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), before)

    def test_refusal_into_the_same_file_as_standard_error_stays(self):
        words = wrong_checksum(words_for(os.urandom(4 << 20), checksum=True))
        path = os.path.join(folder(), "log")
        with open(path, "wb") as out:
            env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0:" + os.environ.get("ASAN_OPTIONS", ""))
            p = subprocess.run([MORVI, "decode", "file", "-c"], input=words, stdout=out, stderr=out, env=env,
                               timeout=300)
        self.assertEqual(p.returncode, 1)
        with open(path, "rb") as f:
            self.assertIn(b"Data Checksum Mismatch", f.read())

    def test_words_read_again_start_the_file_again(self):
        """Words the exact reading refuses late (a word typed in capitals near
        the end) are read again whole: into a file that can be cut back, what
        the first reading wrote is taken back and the file holds the payload
        once; the same from a mapped file, a pipe, into a pipe and nowhere."""
        data = os.urandom(2 << 20)
        tokens = words_for(data).split()
        tokens[-2] = tokens[-2].upper()
        typed = b" ".join(tokens) + b"\n"
        self.assertLess(len(typed), 16 << 20)  # within what the library reads again
        words = os.path.join(folder(), "typed.words")
        with open(words, "wb") as f:
            f.write(typed)
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0:" + os.environ.get("ASAN_OPTIONS", ""))
        for before in (b"", b"kept from before\n"):
            for source in ("file", "pipe"):
                with self.subTest(before=before, source=source):
                    path = os.path.join(folder(), "out")
                    with open(path, "wb") as f:
                        f.write(before)
                    with open(path, "r+b") as out, open(words, "rb") as i:
                        out.seek(0, os.SEEK_END)
                        feed = {"stdin": i} if source == "file" else {"input": typed}
                        p = subprocess.run([MORVI, "-q", "decode", "file"], stdout=out, stderr=subprocess.PIPE,
                                           env=env, timeout=300, **feed)
                    self.assertEqual(p.returncode, 0, p.stderr)
                    with open(path, "rb") as f:
                        self.assertTrue(f.read() == before + data)
        for source in ("file", "pipe"):
            with self.subTest(output="-o", source=source):
                path = os.path.join(folder(), "named")
                with open(words, "rb") as i:
                    rc, _, err = run("-q", "decode", "file", "-o", path, stdin=i if source == "file" else typed)
                self.assertEqual(rc, 0, err)
                with open(path, "rb") as f:
                    self.assertTrue(f.read() == data)
        with self.subTest(output="pipe"):
            with open(words, "rb") as i:
                rc, out, err = run("-q", "decode", "file", stdin=i)
            self.assertEqual((rc, out == data), (0, True), err)
        with self.subTest(output="/dev/null"):
            with open(words, "rb") as i:
                p = subprocess.run([MORVI, "-q", "decode", "file"], stdin=i, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, env=env, timeout=300)
            self.assertEqual(p.returncode, 0, p.stderr)

    def test_words_past_what_is_read_again_keep_the_exact_refusal(self):
        """A file on standard input longer than the library reads again is not
        read again: a typed word gets the exact refusal, as through a pipe."""
        tokens = words_for(os.urandom(4 << 20)).split()
        tokens[-2] = tokens[-2].upper()
        typed = b" ".join(tokens) + b"\n"
        self.assertGreater(len(typed), 16 << 20)
        words = os.path.join(folder(), "typed.words")
        with open(words, "wb") as f:
            f.write(typed)
        with open(words, "rb") as i:
            from_file = run("-q", "decode", "file", stdin=i)
        self.assertEqual(from_file[:2], (1, b""))
        self.assertIn(b"Wrong Token used", from_file[2])
        self.assertEqual(run("-q", "decode", "file", stdin=typed), from_file)

    def test_signal_leaves_the_file_as_it_was(self):
        path = os.path.join(folder(), "words")
        with open(path, "wb") as f:
            f.write(words_for(os.urandom(24 << 20)))
        out = os.path.join(folder(), "out")
        with open(path, "rb") as i, open(out, "wb") as o:
            p = subprocess.Popen([MORVI, "-q", "decode", "file"], stdin=i, stdout=o, stderr=subprocess.DEVNULL)
        if not wait_until(lambda: os.path.getsize(out) > 0, seconds=30) or p.poll() is not None:
            p.kill()
            p.wait()
            self.skipTest("the decoding ended before it was seen writing")
        p.send_signal(signal.SIGTERM)
        self.assertEqual(p.wait(timeout=60), -signal.SIGTERM)
        self.assertEqual(os.path.getsize(out), 0)


class FormatText(unittest.TestCase):
    """The digits of the radix formats stream from standard input, read twice
    (a file) or held (a pipe): the same words and the same refusals as the same
    text given as an operand, which is read whole."""

    DIGITS = {"binary": "01", "octal": "01234567", "hex": "0123456789ABCDEFabcdef",
              "base32": "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz234567",
              "base64": "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"}
    # What a text may hold that no alphabet has: blanks, padding, a line break
    # inside, a byte that is not UTF-8, characters inside and outside code page 1252.
    FAULTS = [" ", "=", "==", "\n", "\r", "\t", "-", "\xff", "\xe2\x82", "é", "€", "ā", "\U0001F600"]

    def three_ways(self, fmt, text, ending, checksum):
        """The text as an operand, and with a line break at its end from a file and a pipe."""
        args = ["encode", fmt] + (["-c"] if checksum else [])
        data = text.encode("utf-8", "surrogateescape") + ending
        path = os.path.join(folder(), "text")
        with open(path, "wb") as f:
            f.write(data)
        whole = run(*args, "--", text) if text else run(*args, stdin=b"")
        with open(path, "rb") as f:
            read_twice = run(*args, stdin=f)
        held = subprocess.run(f"cat '{path}' | '{MORVI}' {' '.join(args)}", shell=True, capture_output=True,
                              timeout=60)
        return whole, read_twice, (held.returncode, held.stdout, held.stderr)

    def test_digits_read_twice_or_held_as_the_whole_text(self):
        rng = random.Random(4)
        for round in range(36):
            fmt = list(self.DIGITS)[round % 5]
            digits = self.DIGITS[fmt]
            text = "".join(rng.choice(digits) for _ in range(rng.choice([1, 2, 7, 30, 500, 70000])))
            if round % 3:
                at = rng.randrange(len(text) + 1)
                text = text[:at] + rng.choice(self.FAULTS) + text[at:]
            # Bytes that are not UTF-8 reach the operand as they are.
            text = text.replace("\xff", "\udcff").replace("\xe2\x82", "\udce2\udc82")
            if round % 4 == 0 and not text[-1:].isspace():
                text += rng.choice(["\xff", "é"]).replace("\xff", "\udcff")  # a fault at the very end
            ending = rng.choice([b"", b"\n", b"\r\n"])
            checksum = round % 2 == 0
            with self.subTest(fmt=fmt, text=text[:60], ending=ending):
                whole, read_twice, held = self.three_ways(fmt, text, ending, checksum)
                self.assertEqual(read_twice, whole)
                self.assertEqual(held, whole)

    def test_held_text_split_where_its_pieces_meet(self):
        """A pipe is held in 1 MiB pieces: a final line break, a fault or a
        character cut where two pieces meet reads as from a file."""
        piece = 1 << 20
        for tail in [b"\n", b"\r\n", b"A\n", b"\xff", b"\xc3", b"\xc3\xa9", b"\xe2\x82\xac\n", b"=\n"]:
            for size in [piece - 1, piece, piece + 1, piece + 2]:
                data = b"A" * (size - len(tail)) + tail
                path = os.path.join(folder(), "text")
                with open(path, "wb") as f:
                    f.write(data)
                with self.subTest(tail=tail, size=size):
                    with open(path, "rb") as f:
                        read_twice = run("encode", "hex", "-c", stdin=f)
                    held = subprocess.run(f"cat '{path}' | '{MORVI}' encode hex -c", shell=True,
                                          capture_output=True, timeout=60)
                    self.assertEqual((held.returncode, held.stdout, held.stderr), read_twice)

    def test_bytes_not_utf8_end_a_held_pipe_as_they_come(self):
        """Binary data sent as text is refused at its first byte that is not
        UTF-8, without waiting for the rest (the pipe here never ends)."""
        p = subprocess.Popen([MORVI, "encode", "base64"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
        try:
            p.stdin.write(b"QUJD\x89PNG\r\n" + bytes(2 << 20))
            p.stdin.flush()
        except BrokenPipeError:
            pass  # it stopped reading: what is wanted
        try:
            rc = p.wait(timeout=120)  # only a guard: the pipe is still open
        finally:
            p.kill()
            out, err = p.communicate()
        self.assertEqual((rc, out), (1, b""))
        self.assertIn(b"input, character 5: Text Not UTF-8", err)

    def test_line_breaks_at_the_end(self):
        """One line break (LF or CR LF) at the end of standard input is dropped, as
        for every format; the digits of the radix formats pass over any line
        breaks and spaces, and another character is refused."""
        for ending, rc in [(b"\n", 0), (b"\r\n", 0), (b"\n\n", 0), (b"\r", 0), (b"\n\r\n", 0), (b" \n", 0),
                           (b"\f\n", 1), (b".", 1)]:
            with self.subTest(ending=ending):
                got = run("encode", "hex", stdin=b"1F" + ending)
                self.assertEqual(got[0], rc)
                if rc == 0:
                    self.assertEqual(got[1], b"anger\n")
                else:
                    self.assertIn(b"input, character 3: Invalid Hex String", got[2])

    def test_every_format_there_and_back(self):
        texts = {"binary": "10110", "octal": "7052", "hex": "1f2E3", "base32": "MZXW6", "base64": "QUJD+/9",
                 "ascii": "Grüße €", "ansi": "x", "unicode": "\U0001F600 Grüße", "decimal": "18446744073709551615",
                 "latlong": "48°51'30\"N 2°17'40\"E", "file": "any bytes"}
        for fmt, text in texts.items():
            for checksum in ([], ["-c"]):
                with self.subTest(fmt=fmt, checksum=checksum):
                    rc, words, err = run("encode", fmt, *checksum,
                                         stdin=text.encode() + (b"" if fmt == "file" else b"\n"))
                    self.assertEqual(rc, 0, err)
                    back = run("decode", fmt, *checksum, stdin=words)
                    expected = text.upper() if fmt in ("hex", "base32") else text
                    self.assertEqual(back, (0, expected.encode() + (b"" if fmt == "file" else b"\n"), b""))
                    # The words as operands, and typed as a person would: the same text.
                    self.assertEqual(run("decode", fmt, *checksum, *words.decode().split()), back)
                    self.assertEqual(run("decode", fmt, *checksum, stdin=words.upper().replace(b" ", b"\n")), back)

    def test_text_held_whole_is_refused_past_its_limit(self):
        """16 MiB of text and a line break is taken; a byte more is refused before
        the rest is read."""
        limit = 16 << 20
        for fmt in ("ascii", "unicode", "decimal", "latlong"):
            with self.subTest(fmt=fmt):
                p = subprocess.run(f"head -c {limit + 1} /dev/zero | tr '\\0' 1 | '{MORVI}' encode {fmt}", shell=True,
                                   capture_output=True, timeout=120)
                self.assertEqual((p.returncode, p.stdout), (1, b""))
                self.assertIn(b"standard input: Input Too Large: more than 16 MiB of text", p.stderr)
        rc, out, err = run("encode", "decimal", stdin=b"1" * limit + b"\r\n")
        self.assertEqual(rc, 1)
        self.assertIn(b"Invalid Decimal String", err)  # read, and refused for what it says


class Large(unittest.TestCase):
    def peak(self, command):
        """Exit status and peak memory (bytes) of one command line. GNU time measures
        the program alone: a child of this Python process would count the pages it
        shares with it."""
        report = os.path.join(TMP, "peak")
        status = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, "bash", "-c", "exec " + command]).returncode
        with open(report) as f:
            return status, int(f.read().split()[-1]) * 1024

    def there_and_back(self, label, make, encode, decode):
        """Makes the input with the shell command make (writing to {data}), encodes
        and decodes it back with the commands given, and checks both stay under
        32 MiB and the data comes back."""
        place = folder()
        names = dict(zip(("data", "words", "back"), (os.path.join(place, n) for n in ("in", "in.words", "back"))))
        subprocess.run(make.format(**names), shell=True, check=True)
        rc, enc = self.peak(f"'{MORVI}' " + encode.format(**names))
        self.assertEqual(rc, 0)
        rc, dec = self.peak(f"'{MORVI}' " + decode.format(**names))
        self.assertEqual(rc, 0)
        print(f"{label}: peak memory encode {enc >> 20} MiB, decode {dec >> 20} MiB", file=sys.stderr)
        self.assertLess(enc, 32 << 20)
        self.assertLess(dec, 32 << 20)
        self.assertEqual(subprocess.run(["cmp", names["data"], names["back"]]).returncode, 0)

    def test_256_mib_there_and_back_in_flat_memory(self):
        self.there_and_back("256 MiB file", f"head -c {256 << 20} /dev/urandom > '{{data}}'",
                            "encode file -c '{data}' > '{words}'", "decode file -c -o '{back}' < '{words}'")

    def test_256_mib_of_base64_there_and_back_in_flat_memory(self):
        self.there_and_back("256 MiB Base64 text",
                            f"head -c {192 << 20} /dev/urandom | base64 -w0 > '{{data}}' && echo >> '{{data}}'",
                            "encode base64 -c < '{data}' > '{words}'", "decode base64 -c < '{words}' > '{back}'")

    def test_1_gib_of_unicode_is_refused_in_flat_memory(self):
        """A file of 1 GiB that takes no disk (every byte 0, a character as good as
        any), and the same through a pipe."""
        huge = os.path.join(folder(), "huge.txt")
        with open(huge, "wb") as f:
            f.truncate(1 << 30)
        for source in (f"< '{huge}'", f"< <(cat '{huge}')"):
            with self.subTest(source=source):
                rc, peak = self.peak(f"'{MORVI}' encode unicode {source} > /dev/null 2> '{huge}.err'")
                self.assertEqual(rc, 1)
                self.assertLess(peak, 32 << 20)
                with open(huge + ".err", "rb") as f:
                    self.assertIn(b"Input Too Large", f.read())

    def test_words_of_too_much_text_are_refused_in_flat_memory(self):
        """Words of 16 MiB of ASCII text decode; of a byte more, they are refused
        with nothing written (the bytes of a file have the width of ASCII)."""
        place = folder()
        data, words, out, err = (os.path.join(place, n) for n in ("in.txt", "in.words", "out", "err"))
        for size, rc in [(16 << 20, 0), ((16 << 20) + 1, 1)]:
            with self.subTest(size=size):
                subprocess.run(f"head -c {size} /dev/zero | tr '\\0' a > '{data}'", shell=True, check=True)
                self.assertEqual(subprocess.run(f"'{MORVI}' encode file '{data}' > '{words}'", shell=True).returncode,
                                 0)
                status, peak = self.peak(f"'{MORVI}' decode ascii < '{words}' > '{out}' 2> '{err}'")
                self.assertEqual(status, rc)
                self.assertLess(peak, 48 << 20)  # the held-back text, and no more
                self.assertEqual(os.path.getsize(out), size + 1 if rc == 0 else 0)
                if rc:
                    with open(err, "rb") as f:
                        self.assertIn(b"Output Too Large", f.read())

    def test_held_pipe_stays_within_its_limit(self):
        """A pipe of a file is held whole, in no more room than its limit."""
        rc, peak = self.peak(f"head -c {UNSEEKABLE_LIMIT} /dev/zero | '{MORVI}' encode file > /dev/null")
        self.assertEqual(rc, 0)
        print(f"256 MiB pipe: peak memory encode {peak >> 20} MiB", file=sys.stderr)
        self.assertLess(peak, UNSEEKABLE_LIMIT + (32 << 20))

    def test_payload_past_the_held_back_buffer_still_fails_its_check(self):
        data = os.urandom(HELD_BACK + (1 << 20))
        rc, out, err = run("decode", "file", "-c", stdin=wrong_checksum(words_for(data, checksum=True)))
        self.assertEqual(rc, 1)
        self.assertIn(b"Data Checksum Mismatch", err)
        self.assertGreaterEqual(len(out), HELD_BACK)  # written as it came, as the help says

    def test_pipe_past_its_limit_is_refused(self):
        p = subprocess.run(f"head -c {UNSEEKABLE_LIMIT + 1} /dev/zero | '{MORVI}' encode file", shell=True,
                           capture_output=True, timeout=300)
        self.assertEqual((p.returncode, p.stdout), (1, b""))
        self.assertIn(b"Input Too Large To Read Twice", p.stderr)


if __name__ == "__main__":
    MORVI = os.path.abspath(sys.argv[1])
    LARGE = "--large" in sys.argv[2:]
    with tempfile.TemporaryDirectory() as TMP:
        loader = unittest.TestLoader()
        suite = unittest.TestSuite()
        for case in ([Large] if LARGE else [OutputTargets, StandardStreams, PartlyReadInput, FileOnStandardInput,
                                             OutputFileCutBack, FormatText]):
            suite.addTests(loader.loadTestsFromTestCase(case))
        sys.exit(sharding.run(suite, sys.argv[2:], verbosity=2))

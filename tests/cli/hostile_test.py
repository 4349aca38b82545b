#!/usr/bin/env python3
"""Hostile input through the real `morvi`: a word list that is not UTF-16, paths
that are folders, output that cannot be written (a full device, a file size limit,
a read-only folder), and with --large a 64 MiB file there and back and a line of a
gigabyte of garbage. Each refusal must give a message on standard error, exit
status 1 and no output file, not even a partial one; the large cases also bound
the peak memory of the program.

usage: hostile_test.py MORVI BIN_DIR [--large]
"""
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

MORVI, BIN_DIR = sys.argv[1], sys.argv[2]
LARGE = "--large" in sys.argv[3:]
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def run(args, stdin=None, stdin_bytes=None, stdout=subprocess.PIPE, limit_file_size=None, shell_input=None,
        program=None, uid=None):
    """Runs morvi (or program) with args, as user uid if given; returns (status,
    stdout bytes, stderr bytes, peak RSS in bytes)."""
    def limits():
        if limit_file_size is not None:
            # Without the signal, a write past the limit fails with EFBIG, as on a full disk.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit_file_size, limit_file_size))
    feeder = None
    if shell_input is not None:
        feeder = subprocess.Popen(["bash", "-c", shell_input], stdout=subprocess.PIPE)
        stdin = feeder.stdout
    with tempfile.TemporaryFile() as err:
        as_user = {} if uid is None else {"user": uid, "group": uid, "extra_groups": []}
        p = subprocess.Popen([program or MORVI] + args, stdin=stdin if stdin_bytes is None else subprocess.PIPE,
                             stdout=stdout, stderr=err, preexec_fn=limits, **as_user)
        if feeder is not None:
            feeder.stdout.close()  # morvi holds the only reading end: the feeder stops when it exits
        writer = None
        if stdin_bytes is not None:
            def feed():
                try:
                    p.stdin.write(stdin_bytes)
                    p.stdin.close()
                except BrokenPipeError:
                    pass
            writer = threading.Thread(target=feed)
            writer.start()
        out = b""
        if stdout == subprocess.PIPE:
            out = p.stdout.read()
            p.stdout.close()
        if writer is not None:
            writer.join()
        # wait4 rather than wait: the peak memory of this child alone.
        _, status, usage = os.wait4(p.pid, 0)
        p.returncode = os.waitstatus_to_exitcode(status)
        if feeder is not None:
            feeder.wait()
        err.seek(0)
        return p.returncode, out, err.read(), usage.ru_maxrss * 1024


def refused(name, result, message):
    status, _, err, _ = result
    check(status == 1, f"{name}: exit status {status}, expected 1")
    check(message.encode() in err, f"{name}: no '{message}' in {err[:300]!r}")
    check(len(err) < 1000, f"{name}: {len(err)} bytes of messages")


def leftovers(folder):
    return [f for f in os.listdir(folder) if ".morvi-" in f]


def small_cases(work):
    words_list = os.path.join(BIN_DIR, "WordList.txt")
    _, hex_words, _, _ = run(["--word-list", words_list, "encode", "hex", "1F2E3D"])
    sample = os.path.join(work, "sample.bin")
    with open(sample, "wb") as f:
        f.write(bytes(range(256)) * 64)  # 16 KiB: past the file size limit below
    _, file_words, _, _ = run(["--word-list", words_list, "encode", "file", sample])
    os.remove(sample)
    check(hex_words.strip() != b"" and file_words.strip() != b"", "words to decode")

    # A word list saved as UTF-8 gives the same words as the window's form.
    with open(words_list, "rb") as f:
        utf8_list = f.read().decode("utf-16").encode("utf-8")
    path = os.path.join(work, "utf8.txt")
    with open(path, "wb") as f:
        f.write(utf8_list)
    result = run(["--word-list", path, "encode", "hex", "1F2E3D"])
    check(result[:2] == (0, hex_words), f"word list in UTF-8: {result[:3]!r}")
    os.remove(path)
    # A short 8-bit list is refused as soon as it is loaded, whatever the command.
    path = os.path.join(work, "ansi.txt")
    with open(path, "wb") as f:
        f.write(b"cat\r\ndog\r\n")
    for args in (["encode", "hex", "1F"], ["decode", "hex", "cat"]):
        result = run(["--word-list", path] + args)
        refused("short 8-bit word list, " + args[0], result, "Word List Too Short")
        check(result[1] == b"", "short 8-bit word list: nothing on standard output")
    os.remove(path)
    # Endless or huge lists are refused without being read whole.
    refused("word list /dev/zero", run(["--word-list", "/dev/zero", "encode", "hex", "1F"]), "Word List Too Large")

    # Paths that are folders.
    folder = os.path.join(work, "folder")
    os.mkdir(folder)
    refused("word list is a folder", run(["--word-list", folder, "encode", "hex", "1F"]), "LC Error #2 Unknown Error")
    refused("file to encode is a folder", run(["encode", "file", folder]), "LC Error #2 Unknown Error")
    refused("output is a folder", run(["decode", "file", "-o", folder], stdin_bytes=file_words), "File Creation Error")
    check(os.listdir(folder) == [], "output is a folder: nothing written into it")
    missing = os.path.join(work, "no-such-folder", "out.bin")
    refused("output folder missing", run(["decode", "file", "-o", missing], stdin_bytes=file_words),
            "File Creation Error")

    # A full device: standard output and --output.
    with open("/dev/full", "wb") as full:
        refused("encode to a full device", run(["encode", "hex", "1F"], stdout=full), "File Write Error")
        refused("decode to a full device", run(["decode", "hex"], stdin_bytes=hex_words, stdout=full),
                "File Write Error")
    refused("decode file -o a full device", run(["decode", "file", "-o", "/dev/full"], stdin_bytes=file_words),
            "File Write Error")
    check(os.path.exists("/dev/full") and not os.path.isfile("/dev/full"), "/dev/full is still a device")
    # /dev/null takes the bytes and stays a device.
    status = run(["decode", "file", "-o", "/dev/null"], stdin_bytes=file_words)[0]
    check(status == 0, f"decode file -o /dev/null: exit status {status}")
    check(not os.path.isfile("/dev/null"), "/dev/null is still a device")

    # A disk that fills up part way (a file size limit): no file is left behind,
    # and a file that was there keeps its content.
    out = os.path.join(work, "limited.bin")
    refused("output beyond the file size limit",
            run(["decode", "file", "-o", out], stdin_bytes=file_words, limit_file_size=4096), "File Write Error")
    check(not os.path.exists(out) and leftovers(work) == [], "file size limit: no partial file")
    with open(out, "wb") as f:
        f.write(b"keep me")
    run(["decode", "file", "-o", out], stdin_bytes=file_words, limit_file_size=4096)
    with open(out, "rb") as f:
        check(f.read() == b"keep me" and leftovers(work) == [], "file size limit: the old file kept")
    # Words that do not decode leave the old file alone too.
    refused("wrong token with an existing output",
            run(["decode", "file", "-o", out], stdin_bytes=file_words.strip() + b" notaword\n"), "Wrong Token used")
    with open(out, "rb") as f:
        check(f.read() == b"keep me", "wrong token: the old file kept")

    # A read-only folder. Root writes there all the same, so root runs this case as
    # an unprivileged user, from a copy of the program that user can reach.
    read_only_folder(file_words)


def read_only_folder(file_words):
    uid = None
    if os.geteuid() == 0:
        uid = 65534  # nobody
    place = tempfile.mkdtemp(prefix="morvi-ro-")
    try:
        os.chmod(place, 0o755)
        program = os.path.join(place, "morvi")
        shutil.copy2(MORVI, program)
        shutil.copy2(os.path.join(BIN_DIR, "WordList.txt"), os.path.join(place, "WordList.txt"))
        locked = os.path.join(place, "locked")
        os.mkdir(locked)
        sample = os.path.join(locked, "in.bin")
        with open(sample, "wb") as f:
            f.write(b"read me")
        os.chmod(locked, 0o555)
        if uid is None:
            probe = os.path.join(locked, "probe")
            try:
                open(probe, "wb").close()
                os.remove(probe)
                print("skipped: a read-only folder does not stop this user from writing", file=sys.stderr)
                return
            except PermissionError:
                pass
        else:
            try:
                status, _, err, _ = run(["--version"], program=program, uid=uid)
            except OSError as e:
                status, err = None, str(e).encode()
            if status != 0:
                print(f"skipped: morvi does not run as an unprivileged user ({err[:200]!r})", file=sys.stderr)
                return
        result = run(["decode", "file", "-o", os.path.join(locked, "out.bin")], stdin_bytes=file_words,
                     program=program, uid=uid)
        refused("output in a read-only folder", result, "File Creation Error")
        check(f"morvi: {locked}: File Creation Error: Permission denied".encode() in result[2],
              f"read-only folder: the folder is named ({result[2][:200]!r})")
        check(os.listdir(locked) == ["in.bin"], "read-only folder: nothing written")
        # A read-only file in a folder that may be written is not replaced either.
        open_place = os.path.join(place, "open")
        os.mkdir(open_place)
        os.chmod(open_place, 0o777)
        kept = os.path.join(open_place, "kept.bin")
        with open(kept, "wb") as f:
            f.write(b"keep me")
        os.chmod(kept, 0o444)
        if uid is not None:
            os.chown(kept, uid, uid)
        refused("read-only output file",
                run(["decode", "file", "-o", kept], stdin_bytes=file_words, program=program, uid=uid),
                "File Creation Error")
        with open(kept, "rb") as f:
            check(f.read() == b"keep me" and leftovers(open_place) == [], "read-only output file: kept as it was")
        # The same folder is no obstacle to reading: a file there still encodes.
        status, words, err, _ = run(["encode", "file", sample], program=program, uid=uid)
        check(status == 0 and words.strip() != b"", f"read-only folder: a file there encodes ({err[:200]!r})")
    finally:
        if os.path.isdir(os.path.join(place, "locked")):
            os.chmod(os.path.join(place, "locked"), 0o755)
        shutil.rmtree(place, ignore_errors=True)


def out_of_memory_cases(work):
    """Input larger than the memory allowed: a message and status 1, not an abort.
    Only for a program without AddressSanitizer, which reserves terabytes of
    address space and so cannot run under an address-space limit."""
    with open(MORVI, "rb") as f:
        if b"__asan_init" in f.read():
            print("skipped: out of memory cases need the optimised program", file=sys.stderr)
            return
    limit = 256 << 20

    def run_limited(args, stdin_path):
        def limits():
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        with open(stdin_path, "rb") as inp:
            p = subprocess.run([MORVI] + args, stdin=inp, capture_output=True, preexec_fn=limits, timeout=300)
        return p.returncode, p.stdout, p.stderr, 0

    for name, args, stdin in [
        ("encode file /dev/zero", ["encode", "file", "/dev/zero"], "/dev/null"),
        ("encode file from endless standard input", ["encode", "file", "-"], "/dev/zero"),
        ("encode hex from endless standard input", ["encode", "hex"], "/dev/zero"),
        ("word list /dev/zero", ["--word-list", "/dev/zero", "encode", "hex", "1F"], "/dev/null"),
    ]:
        result = run_limited(args, stdin)
        refused(name, result, "Word List Too Large" if "word list" in name else "Not Enough Memory")
        check(result[2].startswith(b"morvi: "), f"{name}: message {result[2][:200]!r}")
        check(result[1] == b"", f"{name}: nothing on standard output")


def large_cases(work):
    out_of_memory_cases(work)
    size = 64 << 20
    data = os.path.join(work, "big.bin")
    with open(data, "wb") as f:
        f.write(os.urandom(size))
    words = os.path.join(work, "big.words")
    with open(words, "wb") as out:
        status, _, err, rss = run(["encode", "file", data], stdout=out)
    check(status == 0, f"64 MiB encode: status {status} {err[:200]!r}")
    text = os.path.getsize(words)
    print(f"64 MiB encode: {text / size:.2f} bytes of words per byte, peak memory {rss / size:.1f}x the file",
          file=sys.stderr)
    check(rss < 20 * size, f"64 MiB encode: peak memory {rss >> 20} MiB")
    back = os.path.join(work, "big.out")
    with open(words, "rb") as inp:
        status, _, err, rss = run(["decode", "file", "-o", back], stdin=inp)
    check(status == 0, f"64 MiB decode: status {status} {err[:200]!r}")
    print(f"64 MiB decode: peak memory {rss / size:.1f}x the file", file=sys.stderr)
    check(rss < 20 * size, f"64 MiB decode: peak memory {rss >> 20} MiB")
    with open(data, "rb") as a, open(back, "rb") as b:
        check(a.read() == b.read(), "64 MiB: the file comes back byte for byte")
    for f in (data, words, back):
        os.remove(f)

    # A gigabyte of garbage on one line, streamed in, never written to disk: letters
    # and a few spaces, and one long run without any space.
    for name, feed in [
        ("garbage words", "head -c 1G /dev/urandom | tr '\\000-\\377' 'a-za-za-za-za-za-za-za-za-z      '"),
        ("garbage token", "head -c 1G /dev/zero | tr '\\000' 'q'"),
    ]:
        result = run(["decode", "file", "-o", os.path.join(work, "garbage.out")], shell_input=feed)
        refused(f"gigabyte line of {name}", result, "Wrong Token used")
        print(f"gigabyte line of {name}: peak memory {result[3] >> 20} MiB", file=sys.stderr)
        check(result[3] < 256 << 20, f"gigabyte line of {name}: peak memory {result[3] >> 20} MiB")
        check(os.listdir(work) == [], f"gigabyte line of {name}: no output file")


with tempfile.TemporaryDirectory() as work:
    if LARGE:
        large_cases(work)
    else:
        small_cases(work)
if failures:
    print(f"{len(failures)} hostile input checks failed", file=sys.stderr)
    sys.exit(1)
print("hostile input: all checks passed")

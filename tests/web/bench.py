#!/usr/bin/python3
"""Speed of the offline page in headless Chromium, beside the native morvi:
the page ready to type after opening it from disk, a 10 MiB file encoded and
decoded back in the page, and one letter typed with the completion.

    python3 tests/web/bench.py --page build/wasm/bin/morvi.html --morvi build/native/bin/morvi
"""
import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from browser import Page  # noqa: E402

SIZE = 10 << 20


def timed(args, **kw):
    start = time.perf_counter()
    subprocess.run(args, check=True, **kw)
    return (time.perf_counter() - start) * 1000


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", required=True)
    ap.add_argument("--morvi", required=True)
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    work = pathlib.Path(tempfile.mkdtemp(prefix="morvi-web-bench-"))
    src = work / "random.bin"
    src.write_bytes(os.urandom(SIZE))

    page = Page(pathlib.Path(args.page), work / "downloads")
    try:
        ready = []
        for _ in range(args.runs + 1):
            page.open()
            ready.append(float(page.js("return document.body.dataset.readyMs")))
        ready = ready[1:]  # the first opening also starts the browser's own caches

        encode_ms, decode_ms = [], []
        for run in range(args.runs):
            page.open()
            page.set_format("File")
            page.set_checked("checksum", True)
            page.el("file").send_keys(str(src))
            assert page.run("encode", 300) == "done", page.problem()
            encode_ms.append(float(page.js("return document.body.dataset.ms")))
            page.el("to-input").click()
            assert page.run("decode", 300) == "done", page.problem()
            decode_ms.append(float(page.js("return document.body.dataset.ms")))
            got = page.wait_download("random.bin")
            assert got.read_bytes() == src.read_bytes(), "the page gave other bytes"
            got.unlink()

        # One letter: the page's whole handling of the input event (the proposals
        # rebuilt), for each letter of a typed line.
        page.open()
        time.sleep(1)  # a person reads before typing; the worker's start is then over
        letters = page.js("""
            const box = document.getElementById('input'), times = [];
            box.focus();
            for (const ch of 'catch royal zone step stage stamp able about') {
              const t = performance.now();
              box.setRangeText(ch, box.selectionStart, box.selectionEnd, 'end');
              box.dispatchEvent(new Event('input'));
              times.push(performance.now() - t);
            }
            return times;""")
    finally:
        page.close()

    words = work / "random.words"
    back = work / "random.back"
    cli_encode, cli_decode = [], []
    for _ in range(args.runs):
        with open(words, "wb") as out:
            cli_encode.append(timed([args.morvi, "encode", "file", "-c", str(src)], stdout=out))
        cli_decode.append(timed([args.morvi, "decode", "file", "-c", "-o", str(back)], stdin=open(words, "rb")))
    assert back.read_bytes() == src.read_bytes()

    med = statistics.median
    page_total, cli_total = med(encode_ms) + med(decode_ms), med(cli_encode) + med(cli_decode)
    print(f"ready to type after opening from disk: {med(ready):7.1f} ms (median of {len(ready)}; goal 300 ms)")
    print(f"10 MiB file, checksum on           page      morvi")
    print(f"  encode                     {med(encode_ms):9.0f} ms {med(cli_encode):7.0f} ms")
    print(f"  decode back                {med(decode_ms):9.0f} ms {med(cli_decode):7.0f} ms")
    print(f"  both                       {page_total:9.0f} ms {cli_total:7.0f} ms"
          f"   ({page_total / cli_total:.1f} x morvi; goals 2000 ms and 4 x)")
    print("letters (ms):", " ".join(f"{t:.1f}" for t in letters))
    print(f"a letter typed with completion: median {med(letters):.2f} ms, slowest {max(letters):.2f} ms "
          f"({len(letters)} letters; goal 5 ms)")
    for f in work.rglob("*"):
        if f.is_file():
            f.unlink()
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Speed of the offline page in headless Chromium, beside the native morvi:
the page ready to type after opening it from disk (the module usable and the
page's start-up work over), a 10 MiB file encoded and decoded back in the page
and by morvi in turns, and one letter typed with the completion. Run on demand,
never by the tests.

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
    ap.add_argument("--runs", type=int, default=5)
    args = ap.parse_args()
    work = pathlib.Path(tempfile.mkdtemp(prefix="morvi-web-bench-"))
    src = work / "random.bin"
    src.write_bytes(os.urandom(SIZE))

    words = work / "random.words"
    back = work / "random.back"
    page = Page(pathlib.Path(args.page), work / "downloads")
    try:
        ready, settled = [], []
        for _ in range(args.runs + 1):
            page.open()
            page.wait_settled()
            ready.append(float(page.js("return document.body.dataset.readyMs")))
            settled.append(float(page.js("return document.body.dataset.settledMs")))
        # The first opening also starts the browser's own caches.
        ready, settled = ready[1:], settled[1:]

        # The page and morvi in turns, so that both see the same machine.
        encode_ms, decode_ms, cli_encode, cli_decode = [], [], [], []
        for run in range(args.runs):
            page.open()
            page.wait_settled()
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
            with open(words, "wb") as out:
                cli_encode.append(timed([args.morvi, "encode", "file", "-c", str(src)], stdout=out))
            with open(words, "rb") as given:
                cli_decode.append(timed([args.morvi, "decode", "file", "-c", "-o", str(back)], stdin=given))
            assert back.read_bytes() == src.read_bytes()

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

    med = statistics.median
    span = lambda v: f"{min(v):.0f}-{max(v):.0f}"
    print(f"from opening the page on disk (median of {len(ready)}): the module usable {med(ready):.1f} ms, "
          f"ready to type (its start-up work over) {med(settled):.1f} ms, range {span(settled)} (goal 100 ms)")
    print(f"10 MiB file, checksum on, median of {args.runs} runs in turns   page        morvi")
    for name, ours, theirs in (("encode", encode_ms, cli_encode), ("decode back", decode_ms, cli_decode)):
        print(f"  {name:<12} {med(ours):7.0f} ms ({span(ours)}) {med(theirs):7.0f} ms ({span(theirs)})"
              f"   {med(ours) / med(theirs):.1f} x morvi (goal 3 x)")
    print("letters (ms):", " ".join(f"{t:.1f}" for t in letters))
    print(f"a letter typed with completion: median {med(letters):.2f} ms, slowest {max(letters):.2f} ms "
          f"({len(letters)} letters; goal 5 ms)")
    for f in work.rglob("*"):
        if f.is_file():
            f.unlink()
    return 0


if __name__ == "__main__":
    sys.exit(main())

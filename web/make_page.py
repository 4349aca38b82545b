#!/usr/bin/env python3
"""Makes the one self-contained morvi.html: the page's HTML with its CSS, the
npm package's module (the library in WebAssembly, its wasm inside), the worker
and the page's script all inlined, and a Content-Security-Policy that
allows exactly those inline pieces and forbids every connection."""
import argparse
import base64
import hashlib
import pathlib
import re
import sys


def inline_safe(text: str) -> str:
    # Inline script text must not end its element early.
    return text.replace("</script", "<\\/script").replace("<!--", "<\\!--")


def html_escape(text: str) -> str:
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def sha256(text: str) -> str:
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode() + "'"


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True, type=pathlib.Path)
    ap.add_argument("--module", required=True, type=pathlib.Path)
    ap.add_argument("--version", required=True)
    ap.add_argument("--licence", required=True, type=pathlib.Path)
    ap.add_argument("--limit", type=int, required=True)
    ap.add_argument("--output", required=True, type=pathlib.Path)
    args = ap.parse_args()

    read = lambda name: (args.source / name).read_text(encoding="utf-8")
    html = read("page.html").replace("@VERSION@", args.version)
    style = read("page.css")
    module = inline_safe(args.module.read_text(encoding="utf-8"))
    worker = inline_safe(read("worker.js"))
    page = inline_safe(read("page.js"))

    csp = "; ".join([
        "default-src 'none'",
        f"script-src {sha256(module)} {sha256(page)} 'wasm-unsafe-eval'",
        f"style-src {sha256(style)}",
        "worker-src blob:",
        "connect-src 'none'",
        "img-src 'none'",
        "font-src 'none'",
        "media-src 'none'",
        "object-src 'none'",
        "frame-src 'none'",
        "manifest-src 'none'",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    pieces = {
        "<!--CSP-->": f'<meta http-equiv="Content-Security-Policy" content="{csp}">',
        "/*STYLE*/": style,
        "/*WORKER*/": worker,
        "/*MODULE*/": module,
        "/*PAGE*/": page,
        "/*LICENSE*/": html_escape(args.licence.read_text(encoding="utf-8").strip()),
    }
    for marker in pieces:
        if html.count(marker) != 1:
            print(f"make_page: {marker} must occur once in page.html", file=sys.stderr)
            return 1
    # One pass, so that no inlined text is searched for the markers.
    html = re.sub("|".join(re.escape(m) for m in pieces), lambda m: pieces[m.group(0)], html)

    data = html.encode("utf-8")
    if len(data) > args.limit:
        print(f"make_page: morvi.html is {len(data)} bytes, more than the {args.limit} allowed", file=sys.stderr)
        return 1
    args.output.parent.mkdir(parents=True, exist_ok=True)
    args.output.write_bytes(data)
    print(f"morvi.html: {len(data)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Makes the files of the npm package in one folder, for npm pack: morvi.js (a
CommonJS module that, loaded as a plain script, sets globalThis.morvi) and
morvi.mjs (an ES module, whose importers wait for the wasm to compile), both made of the same three pieces: the loader
Emscripten wrote, the wasm in base64 and the API (api.js); then index.d.ts,
README.md, package.json and the word list's NOTICE."""
import argparse
import base64
import json
import pathlib
import shutil
import sys

# The loader ends by exporting itself in every module system it knows; the
# package exports the API instead, so that tail is cut off.
LOADER_TAIL = "\nif (typeof exports === 'object' && typeof module === 'object')"


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True, type=pathlib.Path)
    ap.add_argument("--loader", required=True, type=pathlib.Path)
    ap.add_argument("--wasm", required=True, type=pathlib.Path)
    ap.add_argument("--version", required=True)
    ap.add_argument("--notice", required=True, type=pathlib.Path)
    ap.add_argument("--output", required=True, type=pathlib.Path)
    args = ap.parse_args()

    loader = args.loader.read_text(encoding="utf-8")
    cut = loader.find(LOADER_TAIL)
    if cut < 0:
        print(f"make_package: {args.loader} does not end as expected", file=sys.stderr)
        return 1
    api = (args.source / "api.js").read_text(encoding="utf-8")
    wasm = base64.b64encode(args.wasm.read_bytes()).decode()
    body = (loader[:cut].strip() + "\n"
            + f'const WASM_BASE64 = "{wasm}";\n'
            + f'const VERSION = "{args.version}";\n'
            + api)
    header = "/* morvi " + args.version + ": data to a line of ordinary words and back (MIT). */\n"

    out = args.output
    out.mkdir(parents=True, exist_ok=True)
    (out / "morvi.js").write_text(
        header + "(function (root, make) {\n"
        "  if (typeof module === \"object\" && module.exports) module.exports = make();\n"
        "  else root.morvi = make();\n"
        "})(typeof globalThis !== \"undefined\" ? globalThis : this, function () {\n"
        "\"use strict\";\n" + body + "return api;\n});\n", encoding="utf-8")
    names = sorted(api_names(api))
    (out / "morvi.mjs").write_text(
        header + "const morvi = (function () {\n\"use strict\";\n" + body + "return api;\n})();\n"
        # An importer gets the module once its calls work, in a page too.
        "await morvi.ready;\n"
        "export default morvi;\n"
        "export const { " + ", ".join(names) + " } = morvi;\n", encoding="utf-8")

    package = json.loads((args.source / "package.json.in").read_text(encoding="utf-8"))
    package["version"] = args.version
    (out / "package.json").write_text(json.dumps(package, indent=2) + "\n", encoding="utf-8")
    shutil.copyfile(args.source / "index.d.ts", out / "index.d.ts")
    shutil.copyfile(args.source / "README.md", out / "README.md")
    shutil.copyfile(args.notice, out / "NOTICE")
    licence = args.source.parent.parent / "LICENSE"
    if licence.exists():
        shutil.copyfile(licence, out / "LICENSE")
    return 0


def api_names(api: str):
    """The names the API object holds, from its one line "const api = { a, b, ... };"."""
    start = api.index("const api = {") + len("const api = {")
    end = api.index("};", start)
    return [n.strip() for n in api[start:end].replace("\n", " ").split(",") if n.strip()]


if __name__ == "__main__":
    sys.exit(main())

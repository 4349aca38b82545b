#!/usr/bin/env python3
"""Writes WordList.txt: 1024 words for the 1024 word values.

Source: the English word list of Debian's python3-mnemonic package (MIT licence),
2048 words of 3 to 8 lower-case letters, each identified by its first four letters.
The 1024 shortest words are kept (ties broken alphabetically), so that a line of
words stays short when spoken or written down; they are stored in alphabetical
order, one per line, as UTF-16 little-endian with a byte-order mark and CR LF.
Run again, it writes the same file.
"""
import pathlib
import re
import sys

SOURCE = pathlib.Path("/usr/lib/python3/dist-packages/mnemonic/wordlist/english.txt")
TARGET = pathlib.Path(__file__).with_name("WordList.txt")


def main() -> int:
    if not SOURCE.exists():
        print(f"{SOURCE} is missing: apt-get install python3-mnemonic", file=sys.stderr)
        return 1
    words = [w.strip() for w in SOURCE.read_text(encoding="utf-8").splitlines() if w.strip()]
    assert len(words) == 2048, len(words)
    chosen = sorted(sorted(words, key=lambda w: (len(w), w))[:1024])
    assert len(set(chosen)) == 1024
    assert all(re.fullmatch(r"[a-z]{3,8}", w) for w in chosen)
    assert len({w[:4] for w in chosen}) == 1024, "first four letters must identify a word"
    text = "\r\n".join(chosen) + "\r\n"
    TARGET.write_bytes(b"\xff\xfe" + text.encode("utf-16-le"))
    print(f"wrote {TARGET} ({len(chosen)} words)")
    return 0


if __name__ == "__main__":
    sys.exit(main())

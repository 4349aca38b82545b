#!/usr/bin/env python3
"""The zsh and fish completions of morvi, in the shells themselves.

fish completes command lines with `complete -C` after loading the completion,
in a folder holding one file; each line offers what the bash completion offers
(commands, formats, list commands, paths where a path goes, options). zsh reads
its completion without a syntax error and names every long option of fish's.

usage: completion_test.py ZSH_COMPLETION FISH_COMPLETION
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ZSH = FISH = None
FORMATS = "ansi ascii base32 base64 binary decimal file hex latlong octal unicode".split()

# (line typed, what is offered)
FISH_CASES = [
    ("morvi ", ["decode", "encode", "list"]),
    ("morvi enc", ["encode"]),
    ("morvi encode ", FORMATS),
    ("morvi -c decode ", FORMATS),
    ("morvi --word-list words.txt encode ", FORMATS),
    ("morvi list ", ["check", "convert"]),
    ("morvi list check ", ["words.txt"]),
    ("morvi encode FILE ", ["words.txt"]),
    ("morvi decode hex ", []),
    ("morvi encode hex ", []),
    ("morvi --ch", ["--checksum"]),
    ("morvi --word-list ", ["words.txt"]),
    ("morvi -o ", ["words.txt"]),
]


class Fish(unittest.TestCase):
    def test_lines(self):
        if not shutil.which("fish"):
            self.skipTest("fish is not installed (scripts/install-deps.sh installs it)")
        with tempfile.TemporaryDirectory() as folder:
            open(os.path.join(folder, "words.txt"), "w").close()
            for line, expected in FISH_CASES:
                with self.subTest(line=line):
                    run = subprocess.run(["fish", "--no-config", "-c", f"source {FISH}; complete -C {line!r}"],
                                         cwd=folder, capture_output=True, text=True, timeout=30)
                    self.assertEqual(run.returncode, 0, run.stderr)
                    offered = sorted(l.split("\t")[0] for l in run.stdout.splitlines() if l)
                    self.assertEqual(offered, sorted(expected))


class Zsh(unittest.TestCase):
    def test_reads_and_names_every_option(self):
        if not shutil.which("zsh"):
            self.skipTest("zsh is not installed (scripts/install-deps.sh installs it)")
        run = subprocess.run(["zsh", "-n", ZSH], capture_output=True, text=True, timeout=30)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(FISH) as f:
            long_options = set(re.findall(r"^complete -c morvi .*?-l ([a-z-]+)", f.read(), re.M))
        with open(ZSH) as f:
            text = f.read()
        self.assertTrue(text.startswith("#compdef morvi\n"))
        for option in sorted(long_options):
            self.assertIn(f"--{option}", text)
        self.assertEqual(len(long_options), 7)


if __name__ == "__main__":
    ZSH, FISH = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)

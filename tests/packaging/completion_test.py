#!/usr/bin/env python3
"""The zsh and fish completions of morvi, in the shells themselves.

fish completes command lines with `complete -C` after loading the completion,
in a folder holding one file; each line offers what the bash completion offers
(commands, formats, list commands, paths where a path goes, options). zsh reads
its completion without a syntax error. Both name every long option that
`morvi --help` lists, and no other.

usage: completion_test.py MORVI ZSH_COMPLETION FISH_COMPLETION
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

MORVI = ZSH = FISH = None
FORMATS = "ansi ascii base32 base64 binary decimal file hex latlong octal unicode".split()

# (line typed, what is offered)
FISH_CASES = [
    ("morvi ", ["decode", "encode", "list"]),
    ("morvi enc", ["encode"]),
    ("morvi encode ", FORMATS),
    ("morvi -c decode ", FORMATS + ["auto"]),  # the format a line with check words tells
    ("morvi encode hex -k ", ["2", "3", "4"]),
    ("morvi --word-list words.txt encode ", FORMATS),
    ("morvi list ", ["check", "convert"]),
    ("morvi list check ", ["words.txt"]),
    ("morvi encode FILE ", ["words.txt"]),
    ("morvi decode hex ", []),
    ("morvi encode hex ", []),
    ("morvi --ch", ["--check-words", "--checksum"]),
    ("morvi --j", ["--json"]),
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


def help_options():
    """The long options of `morvi --help`."""
    shown = subprocess.run([MORVI, "--help"], capture_output=True, text=True, check=True).stdout
    section = shown[shown.index("Options:"):]
    section = section[:section.find("\n\n")] if "\n\n" in section else section
    return set(re.findall(r"(?<![\w-])--([a-z][a-z-]*)", section))


class Options(unittest.TestCase):
    def test_both_name_the_options_of_the_help(self):
        expected = help_options()
        self.assertIn("checksum", expected)
        with open(FISH) as f:
            self.assertEqual(set(re.findall(r"^complete -c morvi .*?-l ([a-z-]+)", f.read(), re.M)), expected)
        with open(ZSH) as f:
            text = f.read()
        self.assertTrue(text.startswith("#compdef morvi\n"))
        self.assertEqual(set(re.findall(r"--([a-z][a-z-]*)[=\[}]", text)), expected)


class Zsh(unittest.TestCase):
    def test_reads(self):
        if not shutil.which("zsh"):
            self.skipTest("zsh is not installed (scripts/install-deps.sh installs it)")
        run = subprocess.run(["zsh", "-n", ZSH], capture_output=True, text=True, timeout=30)
        self.assertEqual(run.returncode, 0, run.stderr)


if __name__ == "__main__":
    MORVI, ZSH, FISH = (os.path.abspath(a) for a in sys.argv[1:4])
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)

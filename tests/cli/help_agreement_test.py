#!/usr/bin/env python3
"""The bash completion and the man page of morvi against the program.
Usage: help_agreement_test.py MORVI COMPLETION MAN_PAGE

Completes command lines in a real bash with the bash-completion framework, and
checks that the commands, formats and options it offers are those of
`morvi --help`; renders the man page and checks it is clean and names every
format and option of the help, so that none can change without the others.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

MORVI = None
COMPLETION = None
MAN_PAGE = None
FRAMEWORK = "/usr/share/bash-completion/bash_completion"

DRIVER = r'''
source "$FRAMEWORK" >/dev/null 2>&1
source "$COMPLETION"
read -r -a COMP_WORDS <<<"$LINE"
[[ $LINE == *" " ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE=$LINE
COMP_POINT=${#LINE}
_morvi morvi "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\n' "${COMPREPLY[@]}"
'''


def complete(line, cwd):
    env = dict(os.environ, FRAMEWORK=FRAMEWORK, COMPLETION=COMPLETION, LINE=line)
    p = subprocess.run(["bash", "-c", DRIVER], capture_output=True, text=True, cwd=cwd, env=env, timeout=30)
    return sorted(w for w in p.stdout.split("\n") if w)


def help_text():
    return subprocess.run([MORVI, "--help"], capture_output=True, text=True,
                          env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"), timeout=30).stdout


def section(text, title):
    """The lines of a help section: from the line starting with title to the next blank line."""
    lines = text.split("\n")
    start = next(i for i, l in enumerate(lines) if l.startswith(title))
    end = next((i for i in range(start + 1, len(lines)) if not lines[i].strip()), len(lines))
    return lines[start + 1:end]


def commands():
    """The commands of the usage lines of `morvi --help`."""
    return sorted(set(re.findall(r"(?m)^(?:Usage:)? +morvi ([a-z]+)", help_text())))


def listed():
    """The format names and options of `morvi --help`."""
    help = help_text()
    # Format names: the words of the line that starts with "Formats:".
    formats = sorted(next(l for l in help.split("\n") if l.startswith("Formats:")).split()[1:])
    options = sorted(set(re.findall(r"(?<![\w-])(--?[a-z][a-z-]*)", "\n".join(section(help, "Options")))))
    return formats, options


class Completion(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        open(os.path.join(cls.folder, "list.txt"), "w").close()
        cls.formats, cls.options = listed()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_offers_what_help_lists(self):
        self.assertEqual(complete("morvi ", self.folder), commands())
        # auto names the format a line tells: decode only.
        self.assertEqual(complete("morvi encode ", self.folder), self.formats)
        self.assertEqual(complete("morvi decode ", self.folder), sorted(self.formats + ["auto"]))
        self.assertEqual(complete("morvi -", self.folder), self.options)

    def test_lines(self):
        cases = [
            ("morvi ", ["decode", "encode", "list"]),
            ("morvi list ", ["check", "convert"]),
            ("morvi list check ", ["list.txt"]),
            ("morvi list convert list.txt ", ["list.txt"]),
            ("morvi en", ["encode"]),
            ("morvi -c decode b", ["base32", "base64", "binary"]),
            ("morvi --ch", ["--check-words", "--checksum"]),
            ("morvi encode hex -k ", ["2", "3", "4"]),
            ("morvi -k 3 encode he", ["hex"]),
            ("morvi --word-list list.txt encode he", ["hex"]),  # an option's value is no operand
            ("morvi encode hex --word-list ", ["list.txt"]),
            ("morvi decode file -o ", ["list.txt"]),
            ("morvi encode file ", ["list.txt"]),
            ("morvi encode hex ", []),
            ("morvi decode hex ", []),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(complete(line, self.folder), expected)


class ManPage(unittest.TestCase):
    def test_renders_cleanly_and_names_what_help_lists(self):
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        p = subprocess.run(["man", "-l", MAN_PAGE], capture_output=True, text=True, env=env, timeout=60)
        self.assertEqual((p.returncode, p.stderr), (0, ""))
        page = p.stdout
        for heading in ["NAME", "SYNOPSIS", "DESCRIPTION", "FORMATS", "OPTIONS", "EXIT STATUS", "EXAMPLES",
                        "FILES", "SEE ALSO"]:
            self.assertIn("\n" + heading + "\n", page)
        formats, options = listed()
        formats_part = page[page.index("\nFORMATS\n"):page.index("\nOPTIONS\n")]
        options_part = page[page.index("\nOPTIONS\n"):page.index("\nEXIT STATUS\n")]
        for name in formats:
            # A name heads its entry, alone or with its synonyms ("ascii, ansi").
            self.assertRegex(formats_part, r"(?m)^ +(?:[\w-]+(?:,| or) +)*" + re.escape(name) + r"\b", name)
        for option in options:
            self.assertRegex(options_part, r"(?<![\w-])" + re.escape(option) + r"(?![\w-])", option)


if __name__ == "__main__":
    MORVI, COMPLETION, MAN_PAGE = (os.path.abspath(a) for a in sys.argv[1:4])
    if not os.path.exists(FRAMEWORK):
        print("bash-completion is not installed (Debian package bash-completion)", file=sys.stderr)
        sys.exit(1)
    unittest.main(argv=sys.argv[:1], verbosity=1)

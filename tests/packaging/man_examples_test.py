#!/usr/bin/env python3
"""The man page's examples, pasted into a shell as a reader would paste them.

The page is rendered by man (UTF-8), so that what is run is what a reader
sees, escapes and all. Every line of EXAMPLES that starts with "$ " is run by
bash in a scratch folder (holding the notes.txt and mywords.txt the examples
name) with the program first on PATH; the lines under it, up to the next
command or blank line, are its whole standard output. A command shown with no
output must still succeed.

usage: man_examples_test.py MORVI MAN_PAGE WORD_LIST
"""
import os
import shutil
import subprocess
import sys
import tempfile


def examples(page):
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="200")
    shown = subprocess.run(["man", "-l", page], env=env, capture_output=True, text=True, check=True).stdout
    plain = subprocess.run(["col", "-b"], input=shown, env=env, capture_output=True, text=True,
                           check=True).stdout
    lines = plain.splitlines()
    start = lines.index("EXAMPLES") + 1
    section = []
    for line in lines[start:]:
        if line and not line[0].isspace():
            break  # the next section
        section.append(line.strip())
    commands = []
    current = None
    for line in section:
        if line.startswith("$ "):
            current = (line[2:], [])
            commands.append(current)
        elif not line:
            current = None  # a blank line ends the output shown
        elif current is not None:
            current[1].append(line)
    return commands


def main():
    morvi, page, word_list = sys.argv[1:4]
    cases = examples(page)
    if not cases:
        print("man_examples_test: no example found")
        return 1
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "notes.txt"), "w") as f:
            f.write("A note: 1F, anger.\n")
        shutil.copy(word_list, os.path.join(folder, "mywords.txt"))
        bin_dir = os.path.join(folder, "bin")
        os.mkdir(bin_dir)
        os.symlink(os.path.abspath(morvi), os.path.join(bin_dir, "morvi"))
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""), LC_ALL="C.UTF-8")
        for command, expected in cases:
            run = subprocess.run(["bash", "-c", command], cwd=folder, env=env, capture_output=True,
                                 text=True)
            got = run.stdout.splitlines()
            if run.returncode != 0 or (expected and got != expected):
                failures += 1
                print(f"FAIL $ {command}\n  status {run.returncode}, output {got!r}, expected "
                      f"{expected!r}\n  {run.stderr.strip()}")
            else:
                print(f"ok   $ {command}")
        with open(os.path.join(folder, "notes.txt"), "rb") as a, open(os.path.join(folder, "copy.txt"), "rb") as b:
            if a.read() != b.read():
                failures += 1
                print("FAIL copy.txt is not notes.txt")
    print(f"man_examples_test: {len(cases) - failures} of {len(cases)} pass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

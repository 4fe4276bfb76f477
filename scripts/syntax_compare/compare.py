#!/usr/bin/env python3
"""Compares our definitions with a reference highlighter, character by character.

For each language: the share of non-blank characters that swap between code and
string/comment, and the runs of more than 3 lines that start inside a string or comment
where the reference does not (or the reverse). Not part of the test run.

Needs the syntax_classes tool of the build and the reference tool, built with
  g++ -std=c++17 -O1 -fPIC reference_classes.cpp -o /tmp/reference_classes \
      $(pkg-config --cflags --libs Qt5Core Qt5Gui) \
      -I/usr/include/KF5/KSyntaxHighlighting -lKF5SyntaxHighlighting
(Debian packages libkf5syntaxhighlighting-dev and qtbase5-dev). The files to compare are
local files of the system, listed one a line in DIR/<stem>.list; never commit them.
SYNTAX_DIR compares another folder of definitions (an older version, say); SHOW_RUNS=N
lists the first N runs.

usage: compare.py [--files-from DIR] LANGUAGE...
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OURS = os.environ.get("SYNTAX_CLASSES", os.path.join(ROOT, "build", "tests", "editor",
                                                      "syntax", "syntax_classes"))
REFERENCE = os.environ.get("REFERENCE_CLASSES", "/tmp/reference_classes")
REFERENCE_NAME = {"bash": "Bash", "ruby": "Ruby", "perl": "Perl", "html": "HTML", "css": "CSS",
                  "python": "Python", "javascript": "JavaScript", "c": "C", "xml": "XML",
                  "php": "PHP/PHP", "sql": "SQL", "java": "Java", "csharp": "C#",
                  "objective_c": "Objective-C", "visual_basic": "VB.NET",
                  "actionscript": "ActionScript 2.0"}


def run(command):
    result = subprocess.run(command, capture_output=True, text=True, errors="replace")
    if result.returncode != 0:
        return None
    return [line.split("\t", 1) for line in result.stdout.split("\n") if "\t" in line]


def neutral(kinds, at, kind):
    """A code character inside a string (a field, an interpolation) or a comment (a doc tag)."""
    left = kinds[:at].rstrip(" x")
    right = kinds[at + 1:].lstrip(" x")
    if kind == "c":
        return bool(left) and left[-1] == "c"
    return bool(left) and bool(right) and left[-1] == kind and right[0] == kind


def delimiter(text, mine, theirs, at):
    """A quote or bracket that one side counts to its string and the other does not."""
    if at >= len(text) or text[at].isalnum():
        return False
    kind = mine[at] if mine[at] != "x" else theirs[at]
    return any(0 <= k < len(mine) and mine[k] == theirs[k] == kind for k in (at - 1, at + 1))


def compare_file(stem, path, totals, runs):
    folder = os.environ.get("SYNTAX_DIR", os.path.join(ROOT, "resources", "syntaxes"))
    ours = run([OURS, os.path.join(folder, stem + ".lst"), path])
    reference = run([REFERENCE, REFERENCE_NAME[stem], path])
    if ours is None or reference is None:
        return
    with open(path, encoding="utf-8", errors="replace") as source:
        texts = source.read().split("\n")
    wrong_lines = []
    previous_reference = ""
    for number, ((carried, mine), (_, theirs)) in enumerate(zip(ours, reference), 1):
        if len(mine) != len(theirs):
            continue
        text = texts[number - 1] if number <= len(texts) else ""
        for at, (a, b) in enumerate(zip(mine, theirs)):
            if a == " ":
                continue
            totals["chars"] += 1
            if a == "w":
                continue
            if (a == "x") == (b == "x"):
                continue
            if a == "x" and neutral(mine, at, "s") or b == "x" and neutral(theirs, at, a):
                continue
            if delimiter(text, mine, theirs, at):
                continue
            totals["swapped"] += 1
        first = len(mine) - len(mine.lstrip(" "))
        if first == len(mine):
            continue
        a, b = mine[first], theirs[first]
        continues = b in "cs" and previous_reference.endswith(b)
        if a != "w" and (carried in "cs" or continues) and (a == "x") != (b == "x"):
            wrong_lines.append(number)
        previous_reference = theirs.rstrip(" ")
    start = None
    last = None
    for number in wrong_lines + [None]:
        if number is not None and last is not None and number - last <= 2:
            last = number
            continue
        if start is not None and last - start + 1 > 3:
            runs.append((os.path.basename(path), start, last - start + 1))
        start = last = number


def main():
    args = sys.argv[1:]
    folder = os.path.join(os.environ.get("TMPDIR", "/tmp"), "syntax_compare_files")
    if args and args[0] == "--files-from":
        folder = args[1]
        args = args[2:]
    for stem in args:
        listing = os.path.join(folder, stem + ".list")
        if not os.path.exists(listing):
            print(f"{stem}: no files listed in {listing}")
            continue
        totals = {"chars": 0, "swapped": 0}
        runs = []
        files = [line.strip() for line in open(listing) if line.strip()]
        for path in files:
            compare_file(stem, path, totals, runs)
        share = 100.0 * totals["swapped"] / max(1, totals["chars"])
        longest = max((r[2] for r in runs), default=0)
        print(f"{stem:13} files {len(files):3}  chars {totals['chars']:8}  swapped {share:5.2f}%"
              f"  runs>3 {len(runs):3}  longest {longest}")
        for name, line, length in runs[:int(os.environ.get("SHOW_RUNS", "0"))]:
            print(f"    {name}:{line} ({length} lines)")


if __name__ == "__main__":
    main()

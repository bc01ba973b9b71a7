#!/usr/bin/env python3
"""Every path the project's documents name exists, so that a map of the code
or a link cannot go stale when a file moves.

A document's links and pictures are taken from its own folder. A path in
backticks is held to the rule when its first part is a folder of the
repository's top or of the document's own folder (`src/README.md` names
`runtime/`); outputs of a build (build/, dist/) and fenced code are left out.
"""
import os
import re
import subprocess
import sys

ROOT = os.environ.get("TARVIK_SOURCE_DIR") or os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LINK = re.compile(r"\]\(([^)\s#]+)(?:#[^)]*)?\)")
CODE = re.compile(r"`([^`\s]+)`")
OUTPUTS = ("build/", "dist/")


def documents():
    tracked = subprocess.run(["git", "-C", ROOT, "ls-files", "*.md"], capture_output=True, text=True, check=True)
    return [name for name in tracked.stdout.split() if "node_modules" not in name]


def prose(text):
    """The text outside fenced blocks."""
    kept, fenced = [], False
    for line in text.splitlines():
        if line.startswith("```"):
            fenced = not fenced
            continue
        if not fenced:
            kept.append(line)
    return "\n".join(kept)


def folders(path):
    return {entry for entry in os.listdir(path) if os.path.isdir(os.path.join(path, entry)) and not entry.startswith(".")}


def missing_in(text, here):
    """The paths a document's text names that do not exist; `here` is its folder."""
    text = prose(text)
    missing = []
    for target in LINK.findall(text):
        if re.match(r"^[a-z]+:", target):
            continue
        if not os.path.exists(os.path.join(here, target)):
            missing.append(target)
    top, own = folders(ROOT), folders(here)
    for word in CODE.findall(text):
        word = word.rstrip(".,;:")
        first = word.split("/")[0]
        if "/" not in word or word.startswith(OUTPUTS) or "*" in word or (first not in top and first not in own):
            continue
        if not any(os.path.exists(os.path.join(base, word)) for base in (ROOT, here)):
            missing.append(word)
    return missing


def main():
    failures = 0
    for document in documents():
        with open(os.path.join(ROOT, document), encoding="utf-8") as file:
            text = file.read()
        for path in missing_in(text, os.path.dirname(os.path.join(ROOT, document))):
            print(f"FAIL: {document} names {path}, which does not exist")
            failures += 1
    # The rule must see something: a document that names a missing path is
    # found (the check proves nothing otherwise).
    if missing_in("See `src/no_such_folder/x.h` and [it](docs/none.md), not `src/README.md`.", ROOT) != \
            ["docs/none.md", "src/no_such_folder/x.h"]:
        print("FAIL: the missing paths of a document are not found")
        failures += 1
    if failures:
        sys.exit(1)
    print(f"named paths: every path of {len(documents())} documents exists")


if __name__ == "__main__":
    main()

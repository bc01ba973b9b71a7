#!/usr/bin/env python3
"""Writes the compile commands the static check reads: those of BUILD_DIR,
one for each file, so that a file two targets compile is checked once.

    python3 scripts/tidy_commands.py BUILD_DIR OUT_DIR

The first command of each file is kept: the build compiles a source twice
only for a program's second form, whose command differs in an include path.
"""

import json
import os
import sys


def main():
    build_dir, out_dir = sys.argv[1], sys.argv[2]
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as commands:
        entries = json.load(commands)
    seen = set()
    kept = []
    for entry in entries:
        file = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        if file not in seen:
            seen.add(file)
            kept.append(entry)
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "compile_commands.json"), "w", encoding="utf-8") as out:
        json.dump(kept, out, indent=2)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Prints the key of one file's static check: a digest of everything its
findings depend on, so that a clean check under the same key need not run
again.

    python3 scripts/tidy_key.py BUILD_DIR FILE

The key covers TARVIK_TIDY_SALT (the checker's version, its configuration
and the tree's file names, which the caller gives), the file's compile
commands in BUILD_DIR's compile_commands.json, and the name and contents of
every file the preprocessor reads for each of them, the system's headers
included. The preprocessor is clang's, as the checker's own is. A file with
no compile command, or whose preprocessing fails, has no key: it prints
nothing and exits with 1, and the file is checked.
"""

import hashlib
import json
import os
import shlex
import subprocess
import sys

# Options that name an output or ask for a dependency file: dropped, so that
# the preprocessor writes nothing but the list of what it read.
DROPPED_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
DROPPED = {"-c", "-MD", "-MMD", "-M", "-MM", "-MP"}


def arguments_of(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def preprocessor_arguments(arguments):
    kept = ["clang++"]
    skip = False
    for argument in arguments[1:]:
        if skip:
            skip = False
        elif argument in DROPPED_WITH_VALUE:
            skip = True
        elif argument in DROPPED or argument.startswith(("-o", "-MF", "-MT", "-MQ")):
            pass
        else:
            kept.append(argument)
    return kept + ["-Wno-unknown-warning-option", "-w", "-M", "-MF", "-", "-o", os.devnull]


def files_read(entry):
    result = subprocess.run(preprocessor_arguments(arguments_of(entry)), cwd=entry["directory"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False)
    if result.returncode != 0:
        return None
    # Make's form: "target: first second \" lines, spaces in names escaped.
    text = result.stdout.decode().replace("\\\n", " ")
    names = shlex.split(text.split(":", 1)[1].replace("\\ ", "\0"))
    return [os.path.join(entry["directory"], name.replace("\0", " ")) for name in names]


def main():
    build_dir, file = sys.argv[1], os.path.abspath(sys.argv[2])
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as commands:
        entries = [entry for entry in json.load(commands)
                   if os.path.join(entry["directory"], entry["file"]) == file]
    if not entries:
        return 1
    digest = hashlib.sha256(os.environ.get("TARVIK_TIDY_SALT", "").encode())
    for entry in entries:
        digest.update(json.dumps([entry["directory"], arguments_of(entry)]).encode())
        names = files_read(entry)
        if names is None:
            return 1
        for name in names:
            with open(name, "rb") as read:
                contents = read.read()
            digest.update(b"%d %s %d\n" % (len(name), name.encode(), len(contents)))
            digest.update(contents)
    print(digest.hexdigest())
    return 0


if __name__ == "__main__":
    sys.exit(main())

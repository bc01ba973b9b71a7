#!/usr/bin/env python3
"""The functions of the browser edition that can be on the stack while it
waits, for ASYNCIFY_ONLY.

Reads the text form (wasm-dis) of the module as the suspension pass sees it,
with names, and follows the calls back from the imports that suspend:
- a direct call reaches its callee;
- an invoke_* of the exception handling with a constant table index reaches
  that one function (the table holds every function invoked so);
- a call through the table from the editor's code reaches the functions the
  code keeps pointers to (--pointed) of its type, and with an invoke_* of any
  other index, any of them; the C and C++ libraries call through pointers
  only to their own functions.
Everything else is left out of the instrumentation, which is what keeps the
download small.

Usage: suspending_functions.py MODULE.wat OUT.txt --suspends NAME... [--never PATTERN...]
                                [--pointed PATTERN...]
  --suspends  imports that suspend
  --never     patterns ('*' for any text) of functions that must never be
              instrumented, so never passed through: what the page calls
              while the editor is suspended (each must match a function)
  --pointed   patterns of the functions the code calls through pointers: a
              call through the table reaches those of its type only
Writes one name a line, each cut to a prefix pattern before its argument list.
"""
import argparse
import fnmatch
import re
import sys
from collections import defaultdict

FUNC = re.compile(r'^ \(func \$(\S+)(.*)$')
IMPORT = re.compile(r'^ \(import "[^"]*" "[^"]*" \(func \$(\S+)(.*)\)\)$')
TYPE = re.compile(r'^ \(type \$(\S+) \(func(.*)\)\)$')
ELEM = re.compile(r'^ \(elem \(i32\.const (\d+)\)(.*)\)$')
CALL = re.compile(r'\(call \$([^\s)]+)')  # names show their parentheses escaped
CALL_INDIRECT = re.compile(r'\(call_indirect (?:\$\S+ )?\(type \$(\S+)\)')
CONSTANT = re.compile(r'^\s*\(i32\.const (-?\d+)\)\s*$')
OURS = re.compile(r'^(\(anonymous namespace\)|editor|files|host|mouse|numbers|runtime|scaling|screen)::|^tarvik_|^main$')
WAT_ESCAPE = re.compile(r'\\([0-9a-fA-F]{2})')


def unescape(name):
    return WAT_ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), name)


def signature(header):
    """'(param $0 i32) (param $1 f32) (result i32)' -> ('i32 f32', 'i32')"""
    params = re.findall(r'\(param (?:\$\S+ )?([^)]*)\)', header)
    results = re.findall(r'\(result ([^)]*)\)', header)
    return (' '.join(params), ' '.join(results))


def read_module(path):
    types, signatures, table, imports = {}, {}, {}, set()
    calls = defaultdict(set)      # function -> direct callees
    indirect = defaultdict(set)   # function -> signatures it calls through the table
    invokes = defaultdict(set)    # function -> table indexes it invokes
    current = None
    lines = open(path, encoding='utf-8').read().split('\n')
    for number, line in enumerate(lines):
        if m := TYPE.match(line):
            types[m.group(1)] = signature(m.group(2))
        elif m := IMPORT.match(line):
            signatures[m.group(1)] = signature(m.group(2))
            imports.add(m.group(1))
        elif m := FUNC.match(line):
            current = m.group(1)
            signatures[current] = signature(m.group(2))
        elif m := ELEM.match(line):
            for index, name in enumerate(m.group(2).split(), int(m.group(1))):
                table[index] = name.lstrip('$')
        elif current:
            for m in CALL.finditer(line):
                callee = m.group(1)
                calls[current].add(callee)
                if callee.startswith('invoke_'):
                    after = lines[number + 1] if number + 1 < len(lines) else ''
                    if c := CONSTANT.match(after):
                        invokes[current].add(int(c.group(1)))
                    else:
                        indirect[current].add(None)  # any function of the table
            for m in CALL_INDIRECT.finditer(line):
                indirect[current].add(types[m.group(1)])
    return signatures, table, imports, calls, indirect, invokes


def suspending(module, suspends, never, pointed):
    signatures, table, imports, calls, indirect, invokes = module
    reached = set(suspends)
    changed = True
    while changed:
        changed = False
        table_types = {signatures[f] for f in table.values() if f in reached and f in pointed}
        for function in signatures:
            if function in reached or function in never:
                continue
            # The C and C++ libraries call through pointers only to their own
            # functions (a stream's operations, the new-handler), never ours.
            ours = OURS.match(unescape(function))
            if (calls[function] & reached
                    or any(table.get(i) in reached for i in invokes[function])
                    or (ours and None in indirect[function] and table_types)
                    or (ours and indirect[function] & table_types)):
                reached.add(function)
                changed = True
    return reached - set(suspends)


def pattern(name):
    """The name up to its argument list or template arguments, then '*': the
    lists take patterns, and a full name may hold commas, which split them."""
    text = unescape(name).replace('(anonymous namespace)', '\0')
    cut = min((i for i in (text.find('('), text.find('<')) if i >= 0), default=-1)
    if cut >= 0:
        text = text[:cut] + '*'
    return text.replace('\0', '(anonymous namespace)')


def matching(names, patterns, module_path):
    """The functions the patterns name; each pattern must name one at least."""
    found = set()
    for wanted in patterns:
        these = [raw for plain, raw in names.items() if fnmatch.fnmatchcase(plain, wanted)]
        if not these:
            sys.exit(f'suspending_functions: no function {wanted} in {module_path}')
        found.update(these)
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('module')
    parser.add_argument('output')
    parser.add_argument('--suspends', nargs='+', required=True)
    parser.add_argument('--never', nargs='*', default=[])
    parser.add_argument('--pointed', nargs='*', default=[])
    arguments = parser.parse_args()
    module = read_module(arguments.module)
    names = {unescape(f): f for f in module[0]}
    missing = [s for s in arguments.suspends if s not in module[0]]
    if missing:
        sys.exit(f'suspending_functions: no import {", ".join(missing)} in {arguments.module}')
    never = matching(names, arguments.never, arguments.module)
    pointed = matching(names, arguments.pointed, arguments.module)
    reached = suspending(module, arguments.suspends, never, pointed)
    if 'main' not in reached and '__main_argc_argv' not in reached:
        sys.exit('suspending_functions: main never waits: the module read is not the editor')
    patterns = sorted({pattern(f) for f in reached})
    # A pattern that a shorter one already covers would be reported as
    # matching nothing.
    kept = [p for p in patterns
            if not any(q != p and q.endswith('*') and p.startswith(q[:-1]) for q in patterns)]
    with open(arguments.output, 'w', encoding='utf-8') as out:
        out.writelines(line + '\n' for line in kept)


if __name__ == '__main__':
    main()

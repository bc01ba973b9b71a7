#!/usr/bin/env python3
"""The list of functions instrumented for suspension, worked out from a small
module in wasm-dis's text form: what can be on the stack at a wait is in it,
and nothing else."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(__file__), '..', '..', 'tools', 'suspending_functions.py')

# main -> editor::Loop() -> host entry through the table -> host::web::WaitKey() -> the wait.
# editor::Save(int) invokes host::Finish(int) (fsync) by its table index 3;
# editor::Draw() invokes only screen::Plot(int, int) (index 4), which waits for nothing.
# operator new calls through the table with the entries' type, but is the library's.
# host::Finish(int) has the type of a pointed entry, yet is in the table only to be invoked.
MODULE = r'''(module
 (type $none_=>_i32 (func (result i32)))
 (type $i32_=>_none (func (param i32)))
 (import "a" "a" (func $tarvik_page_wait_for_event))
 (import "a" "b" (func $__wasi_fd_sync (param i32) (result i32)))
 (import "a" "c" (func $invoke_vi (param i32 i32)))
 (import "a" "d" (func $invoke_vii (param i32 i32 i32)))
 (table $0 8 8 funcref)
 (elem (i32.const 1) $host::web::\28anonymous\20namespace\29::WaitKey\28\29 $host::web::\28anonymous\20namespace\29::Bell\28\29 $host::Finish\28int\29 $screen::Plot\28int\2c\20int\29)
 (func $host::web::\28anonymous\20namespace\29::WaitKey\28\29 (result i32)
  (call $tarvik_page_wait_for_event)
  (i32.const 0)
 )
 (func $host::web::\28anonymous\20namespace\29::Bell\28\29 (result i32)
  (i32.const 7)
 )
 (func $host::Finish\28int\29 (param $0 i32)
  (drop
   (call $__wasi_fd_sync
    (local.get $0)
   )
  )
 )
 (func $screen::Plot\28int\2c\20int\29 (param $0 i32) (param $1 i32)
  (nop)
 )
 (func $editor::Loop\28\29
  (drop
   (call_indirect (type $none_=>_i32)
    (i32.load
     (i32.const 1024)
    )
   )
  )
 )
 (func $editor::Save\28int\29 (param $0 i32)
  (call $invoke_vi
   (i32.const 3)
   (local.get $0)
  )
 )
 (func $editor::Draw\28\29
  (call $invoke_vii
   (i32.const 4)
   (i32.const 1)
   (i32.const 2)
  )
 )
 (func $editor::Step\28int\29 (param $0 i32)
  (call_indirect (type $i32_=>_none)
   (local.get $0)
   (i32.load
    (i32.const 1028)
   )
  )
 )
 (func $operator\20new\28unsigned\20long\29 (param $0 i32) (result i32)
  (drop
   (call_indirect (type $none_=>_i32)
    (i32.load
     (i32.const 1032)
    )
   )
  )
  (i32.const 0)
 )
 (func $tarvik_key_down (param $0 i32)
  (call $editor::Loop\28\29)
 )
 (func $tarvik_pointer (param $0 i32)
  (call $tarvik_key_down
   (local.get $0)
  )
 )
 (func $main (result i32)
  (call $editor::Loop\28\29)
  (call $editor::Save\28int\29
   (i32.const 0)
  )
  (call $editor::Draw\28\29)
  (i32.const 0)
 )
)
'''

POINTED = ['*::WaitKey()', '*::Bell()']


class SuspendingFunctions(unittest.TestCase):
    def run_tool(self, module=MODULE, suspends=('tarvik_page_wait_for_event', '__wasi_fd_sync'),
                 never=('tarvik_key_down',), pointed=POINTED):
        with tempfile.TemporaryDirectory() as folder:
            wat, out = os.path.join(folder, 'm.wat'), os.path.join(folder, 'list.txt')
            with open(wat, 'w', encoding='utf-8') as f:
                f.write(module)
            done = subprocess.run([sys.executable, TOOL, wat, out, '--suspends', *suspends,
                                   '--never', *never, '--pointed', *pointed],
                                  capture_output=True, text=True)
            if done.returncode != 0:
                return done, None
            with open(out, encoding='utf-8') as f:
                return done, f.read().splitlines()

    def test_lists_what_can_be_on_the_stack_at_a_wait_and_nothing_else(self):
        done, listed = self.run_tool()
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(listed, [
            'editor::Loop*',     # a host entry through the table, which waits
            'editor::Save*',     # invokes fsync's caller by its index
            'host::Finish*',     # fsync
            'host::web::(anonymous namespace)::WaitKey*',
            'main',
        ])
        # Left out: Draw invokes a function that never waits; Step calls through
        # the table with the type of host::Finish, which is never pointed to;
        # operator new is the library's; tarvik_key_down may never suspend, so
        # tarvik_pointer, which waits only through it, is left out too.

    def test_a_pattern_never_holds_the_argument_list(self):
        module = MODULE.replace(r'$editor::Loop\28\29', r'$editor::Loop<int\2c\20char>\28\29')
        done, listed = self.run_tool(module)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn('editor::Loop*', listed)
        self.assertFalse([line for line in listed if ',' in line or ' ' in line.replace('(anonymous namespace)', '')])

    def test_names_that_match_nothing_are_refused(self):
        for arguments, said in [
            ({'suspends': ('tarvik_page_wait_for_restart',)}, 'no import tarvik_page_wait_for_restart'),
            ({'never': ('tarvik_fit_stage',)}, 'no function tarvik_fit_stage'),
            ({'pointed': ('*::ReadMouse()',)}, 'no function *::ReadMouse()'),
        ]:
            with self.subTest(arguments):
                done, _ = self.run_tool(**arguments)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn(said, done.stderr)

    def test_a_module_whose_main_never_waits_is_refused(self):
        done, _ = self.run_tool(MODULE.replace('  (call $tarvik_page_wait_for_event)\n', ''),
                                suspends=('tarvik_page_wait_for_event',))
        self.assertNotEqual(done.returncode, 0)
        self.assertIn('main never waits', done.stderr)


if __name__ == '__main__':
    unittest.main()

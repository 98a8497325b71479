#!/usr/bin/env python3
"""The bare runtime (no package appended, no fallback file) starts under Wine and, finding no
project, ends its "/s" run with exit code 0, showing nothing; the debugger output says why."""
import re
import sys
import parlo_wine

with parlo_wine.WineSession("bare") as s:
    p = s.start(parlo_wine.runtime_path(), ["/s"])
    line = p.wait_for_line(r"^package: ", timeout=30)
    code = p.wait_exit(timeout=30)
    if code != 0:
        print("FAIL: exit code %d" % code)
        sys.exit(1)
    expected = (r"^package: executable: no package magic in the \d+ bytes of the file; "
                r"fallback file: the file cannot be opened\n$")
    if not re.match(expected, line):
        print("FAIL: the reason reads %r" % line)
        sys.exit(1)
    print("ok: silent failed start, exit 0, reason in the debugger output: %r" % line)

#!/usr/bin/env python3
"""The bare runtime (no package appended, no fallback file) starts under Wine and, finding no
project, ends its "/s" run silently with exit code 0."""
import sys
import parlo_wine

with parlo_wine.WineSession("bare") as s:
    p = s.start(parlo_wine.runtime_path(), ["/s"])
    code = p.wait_exit(timeout=30)
    if code != 0:
        print("FAIL: exit code %d" % code)
        sys.exit(1)
    if p.lines:
        print("FAIL: unexpected debugger output %r" % p.lines[:5])
        sys.exit(1)
    print("ok: silent failed start, exit 0")

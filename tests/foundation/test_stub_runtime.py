#!/usr/bin/env python3
"""The runtime starts under Wine, writes its debugger line and exits 0."""
import sys
import parlo_wine

with parlo_wine.WineSession("stub") as s:
    p = s.start(parlo_wine.runtime_path(), ["/s"])
    line = p.wait_for_line(r"^parlo: runtime started", timeout=30)
    code = p.wait_exit(timeout=30)
    if code != 0:
        print("FAIL: exit code %d" % code)
        sys.exit(1)
    print("ok: saw %r, exit 0" % line)

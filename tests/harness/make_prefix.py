#!/usr/bin/env python3
"""ctest fixture: makes the build's Wine prefix once, for every Wine and end-to-end test."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import parlo_wine  # noqa: E402

try:
    t = time.monotonic()
    print("Wine prefix ready at %s (%.1fs)" % (parlo_wine.make_template_prefix(), time.monotonic() - t))
except parlo_wine.HarnessError as e:
    print("make_prefix: %s" % e, file=sys.stderr)
    sys.exit(1)

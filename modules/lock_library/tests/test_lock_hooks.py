#!/usr/bin/env python3
"""The lock library's hooks on real X input under Wine: with Alt+Tab and the right button switched
off, the Tab of Alt+Tab and the right click never reach the focused window while the hooks see and
report them; once the library is unloaded both arrive again."""
import os
import sys
import parlo_wine

failures = []


def check(cond, what):
    print(("ok: " if cond else "FAIL: ") + what)
    if not cond:
        failures.append(what)


def between(lines, start, pattern):
    """The lines from index `start` up to and including the first that starts with `pattern`."""
    for i in range(start, len(lines)):
        if lines[i].startswith(pattern):
            return lines[start:i + 1], i + 1
    return lines[start:], len(lines)


library = parlo_wine.to_windows_path(os.path.join(parlo_wine.build_dir(), "generated", "dwlGina2.dll"))
probe = os.path.join(parlo_wine.build_dir(), "modules", "lock_library", "tests", "lock_probe.exe")

with parlo_wine.WineSession("lock_hooks") as s:
    p = s.start(probe, [library])
    p.wait_for_line(r"^probe: locked", timeout=30)
    s.focus("Parlo lock probe")
    s.xdotool("mousemove", 200, 150)

    s.xdotool("key", "alt+Tab")
    s.xdotool("click", 3)
    s.xdotool("key", "x")  # the end mark of this round
    p.wait_for_line(r"^probe: key 88 ")
    locked, mark = between(p.lines, 0, "probe: key 88 ")
    check(not any(l.startswith("probe: key 9 ") for l in locked), "Tab of Alt+Tab swallowed: %r" % locked)
    check(any(l.startswith("probe: key 18 ") for l in locked), "Alt itself still arrives")
    check(not any(l.startswith("probe: rbutton") for l in locked), "right button swallowed")

    p.wait_for_line(r"^probe: blocked 2 0")
    p.wait_for_line(r"^probe: blocked 9 1")
    check(True, "the hooks saw and reported both")

    s.xdotool("key", "u")
    p.wait_for_line(r"^probe: unloaded")
    s.xdotool("key", "alt+Tab")
    s.xdotool("click", 3)
    s.xdotool("key", "y")
    p.wait_for_line(r"^probe: key 89 ")
    unlocked, _ = between(p.lines, mark, "probe: key 89 ")
    check(any(l.startswith("probe: key 9 1") for l in unlocked), "after unloading Alt+Tab arrives: %r" % unlocked)
    check(any(l.startswith("probe: rbutton") for l in unlocked), "and the right button")
sys.exit(1 if failures else 0)

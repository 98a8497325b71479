#!/usr/bin/env python3
"""The harness's own road: find a window by class and title, read its pixels from a screenshot,
send real pointer and key input and see it arrive, close it and get its exit code."""
import os
import sys
import parlo_wine

failures = []


def check(cond, what):
    print(("ok: " if cond else "FAIL: ") + what)
    if not cond:
        failures.append(what)


with parlo_wine.WineSession("selftest") as s:
    p = s.start(parlo_wine.harness_tool("probe.exe"))
    p.wait_for_line(r"^probe: ready", timeout=30)
    w = s.wait_for_window(cls="ParloProbe", title="Parlo probe")
    check(w["rect"] == [100, 100, 400, 300], "window found by class and title at its rect %r" % w["rect"])

    shot = os.path.join(s.scratch, "shot.png")
    s.screenshot(shot)
    check(s.pixel(shot, 250, 200) == (0x20, 0xA0, 0x60), "screenshot shows the window's colour")
    check(s.pixel(shot, 50, 50) != (0x20, 0xA0, 0x60), "and not outside it")

    s.xdotool("mousemove", 150, 130)
    check(bool(p.wait_for_line(r"^probe: move 50 30$")), "pointer move arrives in client coordinates")
    s.xdotool("mousemove_relative", "--", 5, 0)
    check(bool(p.wait_for_line(r"^probe: move 55 30$")), "relative move arrives")
    s.xdotool("click", 1)
    check(bool(p.wait_for_line(r"^probe: click 55 30$")), "button press arrives")
    s.xdotool("key", "a")
    check(bool(p.wait_for_line(r"^probe: key 65 0$")), "key under the pointer arrives")

    check(s.wintool("close", w["hwnd"]) == 0, "wintool closes the window")
    check(p.wait_exit(timeout=20) == 7, "exit code comes back")
sys.exit(1 if failures else 0)

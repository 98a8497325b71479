#!/usr/bin/env python3
"""The start-up password as a user gives it: typed into the dialog, Enter pressed, the pointer moved
while the dialog is open. The right password starts a saver that keeps running until new input; a
wrong one shows its box until OK is pressed."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import parlo_wine  # noqa: E402
from shell_e2e import check, children, dialog, make_package, saver_windows, wait_until  # noqa: E402

TITLE = "Typed Saver"
# How long a saver or a box must stay to count as staying: far longer than the one message-loop
# pass in which the fault ended them.
HOLD_S = 1.5


def type_password(session, text):
    """Focuses the dialog, types `text`, moves the pointer well past 4 pixels and presses Enter."""
    d = dialog(session, TITLE)
    session.focus(TITLE)
    session.xdotool("type", "--delay", "20", text)
    session.xdotool("mousemove_relative", "--", 40, 30)
    session.xdotool("key", "Return")
    return d


with parlo_wine.WineSession("shell-password-typed") as s:
    scr = make_package(s.scratch, os.path.join(s.scratch, "typed.scr"), title=TITLE, type=1, password="Open Sesame")
    s.xdotool("mousemove", 300, 300)

    p = s.start(scr, ["/s"])
    d = type_password(s, "Open Sesam")
    box = wait_until(lambda: [w for w in s.windows(cls="#32770", title=TITLE) if w["hwnd"] != d["hwnd"]], 20,
                     "the refusal message")[0]
    check("Password is incorrect!" in [k["title"] for k in children(s, box)], "a wrong typed password is refused")
    time.sleep(HOLD_S)
    check(p.running() and [w for w in s.windows(cls="#32770", title=TITLE) if w["hwnd"] == box["hwnd"]],
          "its box stays until OK is pressed")
    s.focus(TITLE)
    s.xdotool("key", "Return")
    check(p.exit_code_signed(20) == 0, "OK ends the run with 0")

    p = s.start(scr, ["/s"])
    type_password(s, "Open Sesame")
    s.wait_for_mapped("Screen Saver", 30)
    time.sleep(HOLD_S)
    check(p.running() and len(saver_windows(s)) == 1, "the right typed password starts a saver that keeps running")
    s.xdotool("mousemove_relative", "--", 3, 2)
    code = p.exit_code_signed(20)
    check(code == 0, "a pointer move of 5 pixels from where it was at the start then ends it (got %d)" % code)
print("ok: password typed")

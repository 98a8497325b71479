#!/usr/bin/env python3
"""The start-up password: Cancel ends silently, a password differing only in letter case is
refused with the exact message, the right one starts the run; the password never reaches the
debugger output and no temporary folder is made before it is accepted."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import parlo_wine  # noqa: E402
from shell_e2e import check, children, dialog, make_package, saver_windows, temporary_folders, wait_until  # noqa: E402

TITLE = "Locked Saver"
with parlo_wine.WineSession("shell-password") as s:
    scr = make_package(s.scratch, os.path.join(s.scratch, "locked.scr"), title=TITLE, type=1, password="Open Sesame")

    p = s.start(scr, ["/s"])
    d = dialog(s, TITLE)
    labels = [k["title"] for k in children(s, d)]
    check("Password:" in labels, "the dialog is captioned with the title and asks 'Password:'")
    s.wintool("settext", d["hwnd"], 1000, "Open Sesame")
    s.wintool("click", d["hwnd"], 2)
    check(p.exit_code_signed(20) == 0, "Cancel ends the run silently with 0")
    check(not temporary_folders(s), "no temporary folder was made")

    p = s.start(scr, ["/s"])
    d = dialog(s, TITLE)
    s.wintool("settext", d["hwnd"], 1000, "open sesame")
    s.wintool("click", d["hwnd"], 1)
    s.wait_for_mapped(TITLE, 20)
    box = wait_until(lambda: [w for w in s.windows(cls="#32770", title=TITLE) if w["hwnd"] != d["hwnd"]], 20,
                     "the refusal message")[0]
    texts = [k["title"] for k in children(s, box)]
    check("Password is incorrect!" in texts, "a wrong letter case shows 'Password is incorrect!' (%r)" % texts)
    check([k["title"] for k in children(s, box) if k["class"] == "Button"] == ["OK"], "with only an OK button")
    check(not temporary_folders(s), "no temporary folder exists while it shows")
    s.wintool("click", box["hwnd"], 1)
    check(p.exit_code_signed(20) == 0, "then the run ends with 0")

    p = s.start(scr, ["/s"])
    d = dialog(s, TITLE)
    s.wintool("settext", d["hwnd"], 1000, "Open Sesame")
    s.wintool("click", d["hwnd"], 1)
    s.wait_for_mapped("Screen Saver", 20)
    check(len(temporary_folders(s)) == 1, "the right password starts the run")
    s.xdotool("key", "Escape")
    check(p.exit_code_signed(20) == 0, "which a key press ends")
    check(not any("sesame" in l.lower() for l in p.lines), "the password never reached the debugger output")
print("ok: password")

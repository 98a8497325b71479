#!/usr/bin/env python3
"""The preview inside a 152 x 112 parent of another process (filled, deaf to input, ended with its
parent), and the fallback package "~~~~,~p3.exe" in the working directory."""
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import parlo_wine  # noqa: E402
from shell_e2e import (SAVER_CLASS, check, copy_runtime, make_package, saver_windows,  # noqa: E402
                       temporary_folders, wait_until)

with parlo_wine.WineSession("shell-preview") as s:
    scr = make_package(s.scratch, os.path.join(s.scratch, "preview.scr"), title="Small", type=1)
    parent_proc = s.start(parlo_wine.harness_tool("preview_parent.exe"), debugger=False)
    s.wait_for_mapped("preview parent", 20, process=parent_proc)
    parent = s.windows(title="preview parent")[0]
    check(parent["client"] == [152, 112], "the helper parent's client area is 152 x 112")

    # "/c:HANDLE": the configure dialog is owned by that window.
    p = s.start(scr, ["/c:%d" % parent["hwnd"]])
    s.wait_for_mapped("ScreenSaver Configure", 20, process=p)
    d = s.windows(cls="#32770", title="ScreenSaver Configure")[0]
    check(d["owner"] == parent["hwnd"], "/c with a window handle owns the dialog by that window")
    s.wintool("click", d["hwnd"], 2)
    check(p.exit_code_signed(20) == 0, "Cancel ends it with 0")

    p = s.start(scr, ["/p", str(parent["hwnd"])])
    # The window is listed from its creation on, while the runtime still starts inside it; it is
    # shown once that start has gone through.
    preview = wait_until(lambda: [w for w in s.windows(cls=SAVER_CLASS, title="Preview") if w["visible"]], 20,
                         "the visible preview window")[0]
    check(preview["parent"] == parent["hwnd"], "the preview is a child of the given window")
    check(preview["client"] == [152, 112], "it fills the parent's client area")
    check(len(temporary_folders(s)) == 1, "the application object started")
    x, y = parent["rect"][0] + 20, parent["rect"][3] - 20
    s.xdotool("mousemove", x, y)
    s.xdotool("mousemove_relative", "--", 30, -30)
    s.xdotool("click", 1)
    s.xdotool("key", "a")
    time.sleep(1.0)
    check(p.running(), "input does not end a preview")
    s.wintool("close", parent["hwnd"])
    check(p.exit_code_signed(20) == 0, "closing the parent ends the preview with 0")
    check(not temporary_folders(s), "and removes its temporary folder")
    parent_proc.wait_exit(20)

    # A runtime without a package, started in a folder holding the fallback file, runs that package.
    work = os.path.join(s.scratch, "work")
    bare = copy_runtime(os.path.join(s.scratch, "bare"))
    p = s.start(bare, ["/s"], cwd=os.path.join(s.scratch, "bare"))
    check(p.exit_code_signed(30) == 0 and not temporary_folders(s), "without the fallback file the start fails")
    os.makedirs(work)
    make_package(s.scratch, os.path.join(work, "~~~~,~p3.exe"), runtime=False, title="Fallback", type=1)
    p = s.start(bare, ["/s"], cwd=work)
    s.wait_for_mapped("Screen Saver", 30, process=p)
    check(len(saver_windows(s)) == 1 and len(temporary_folders(s)) == 1, "with it in the working directory the run starts")
    s.xdotool("click", 1)
    check(p.exit_code_signed(20) == 0, "a button press ends it")
print("ok: preview and fallback")

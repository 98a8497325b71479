#!/usr/bin/env python3
"""A full-screen run of a packed project: the saver window, a second "/s" instance, the temporary
folder's lifetime with the extension file written into it, the image library's initialisation,
and the pointer rule (4 pixels keep the saver, 5 end it)."""
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import parlo_wine  # noqa: E402
from shell_e2e import check, make_package, saver_windows, temporary_folders, wait_until  # noqa: E402

with parlo_wine.WineSession("shell-fullscreen") as s:
    folder = os.path.join(s.scratch, "app")
    os.makedirs(folder)
    extension = os.path.join(s.scratch, "ext.bin")
    with open(extension, "wb") as f:
        f.write(b"MZ not really a library")
    scr = make_package(s.scratch, os.path.join(folder, "saver.scr"), title="Full", type=1, extensions=[extension])
    shutil.copy(parlo_wine.harness_tool("FreeImage.dll"), folder)

    s.xdotool("mousemove", 600, 500)
    p = s.start(scr, ["/s"], cwd=folder)
    s.wait_for_mapped("Screen Saver", 30)
    w = saver_windows(s)
    check(len(w) == 1, "one saver window")
    w = w[0]
    check(w["rect"] == [0, 0, 1280, 1024], "it covers the virtual screen (%r)" % w["rect"])
    check(w["exstyle"] & 0x8 and w["style"] & 0x80000000, "it is a topmost pop-up")
    p.wait_for_line(r"^standin: FreeImage_Initialise\(0\)$", timeout=30)
    print("ok: the image library was initialised with external plug-ins")

    temp = temporary_folders(s)
    check(len(temp) == 1, "one temporary folder exists during the run (%r)" % temp)
    check(os.listdir(temp[0]) == ["0.qdd"], "the extension module is written into it as 0.qdd")
    with open(os.path.join(temp[0], "0.qdd"), "rb") as f:
        check(f.read() == b"MZ not really a library", "with its content unscrambled")

    second = s.start(scr, ["/s"], cwd=folder)
    code = second.exit_code_signed(30)
    check(code == 0, "a second /s instance ends at once with 0 (got %d)" % code)
    check(len(saver_windows(s)) == 1 and len(temporary_folders(s)) == 1, "and makes no window or folder of its own")

    # Moves of 4 pixels in total keep the saver, even in steps; the fifth pixel ends it.
    time.sleep(0.5)
    s.xdotool("mousemove_relative", "--", 2, 1)
    time.sleep(0.3)
    s.xdotool("mousemove_relative", "--", 0, 1)
    time.sleep(1.0)
    check(p.running(), "a pointer move of 4 pixels keeps the saver")
    s.xdotool("mousemove_relative", "--", -1, 0)  # back one: |dx| + |dy| = 1 + 2 = 3
    time.sleep(0.5)
    check(p.running(), "moving back keeps it too")
    s.xdotool("mousemove_relative", "--", 0, 2)   # 1 + 4 = 5
    code = p.exit_code_signed(20)
    check(code == 0, "a move to 5 pixels ends the run with 0 (got %d)" % code)
    check(not temporary_folders(s), "the temporary folder is gone after the run")
    check(any(l.startswith("standin: FreeImage_DeInitialise()") for l in p.lines),
          "the image library was de-initialised at exit")

    # A key press ends a run too.
    p = s.start(scr, ["/s"], cwd=folder)
    s.wait_for_mapped("Screen Saver", 30)
    wait_until(lambda: temporary_folders(s), 10, "temporary folder")
    s.xdotool("key", "space")
    check(p.exit_code_signed(20) == 0, "a key press ends the run")
    check(not temporary_folders(s), "and its temporary folder is gone")
print("ok: full screen")

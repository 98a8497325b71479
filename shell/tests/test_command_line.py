#!/usr/bin/env python3
"""Command-line modes of the screen saver and their exit codes, for a runtime without a package."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import parlo_wine  # noqa: E402
from shell_e2e import check, children, dialog, make_package, saver_windows, temporary_folders, tiny_movie  # noqa: E402


def exit_code(session, args, timeout=30):
    p = session.start(parlo_wine.runtime_path(), args)
    return p.exit_code_signed(timeout)


with parlo_wine.WineSession("shell-cmdline") as s:
    for args, expected in ((["/x"], -1), (["-q"], -1), (["7"], -1), (["/a", "123"], 0), (["/p"], -1),
                           (["/p", "2147483000"], -1), (["/l", "0"], -1)):
        code = exit_code(s, args)
        check(code == expected, "%s ends with %d (got %d)" % (" ".join(args), expected, code))

    # No package in the executable nor a fallback file: the start fails silently, no saver window
    # stays, and no temporary folder is made; the debugger output says why, and nothing else.
    p = s.start(parlo_wine.runtime_path(), ["/S"])
    p.wait_for_line(r"^package: ", timeout=30)
    code = p.exit_code_signed(30)
    check(code == 0, "/S without a package ends silently with 0 (got %d)" % code)
    check(not saver_windows(s), "no saver window is left")
    check(not temporary_folders(s), "no temporary folder was made")
    check(len(p.lines) == 1 and p.lines[0].startswith("package: executable: no package magic"),
          "only the reason was written to the debugger output (got %r)" % p.lines[:3])

    # The configure dialog, with and without an owner: OK and Cancel both end it, the frame is
    # there and empty.
    for args, button in (([], 1), (["/c"], 2), (["-C:0"], 1)):
        p = s.start(parlo_wine.runtime_path(), args)
        d = dialog(s, "ScreenSaver Configure")
        kids = children(s, d)
        ids = sorted(k["id"] for k in kids)
        frame = [k for k in kids if k["id"] == 1007]
        check(ids == [1, 2, 1007], "%r: the dialog holds OK, Cancel and frame 1007 (got %r)" % (args, ids))
        inside = [k for k in s.windows() if k["parent"] == frame[0]["hwnd"] or
                  (k["parent"] == d["hwnd"] and k["id"] not in (1, 2, 1007))]
        check(not inside, "%r: the frame shows no preview without a package" % (args,))
        # Dialog units in pixels, from the OK button's 50 x 14 units.
        ok = [k for k in kids if k["id"] == 1][0]["client"]
        w = frame[0]["rect"][2] - frame[0]["rect"][0]
        h = frame[0]["rect"][3] - frame[0]["rect"][1]
        check(abs(w - 241 * ok[0] / 50) <= 3 and abs(h - 169 * ok[1] / 14) <= 3,
              "%r: the frame is 241 x 169 dialog units (%dx%d pixels)" % (args, w, h))
        s.wintool("click", d["hwnd"], button)
        code = p.exit_code_signed(20)
        check(code == 0, "%r: button %d ends the dialog and the run with 0 (got %d)" % (args, button, code))
        s.wait_for_mapped("ScreenSaver Configure", 20, gone=True)  # the next start must not find this one

    # With a configuration movie in the package the frame holds the preview player.
    movie = tiny_movie(os.path.join(s.scratch, "config.swf"))
    scr = make_package(s.scratch, os.path.join(s.scratch, "config.scr"), title="Config", forms=1,
                       configuration_movie=movie)
    p = s.start(scr, ["/c"])
    d = dialog(s, "ScreenSaver Configure")
    kids = children(s, d)
    frame = [k for k in kids if k["id"] == 1007][0]
    players = [k for k in kids if k["class"] == "ParloPlayerWindow"]
    check(len(players) == 1 and players[0]["visible"], "a packaged configuration movie plays in one visible player")
    check(players[0]["rect"] == frame["rect"], "placed exactly over the frame (%r, %r)" % (players[0]["rect"], frame["rect"]))
    # The player paints some time after the dialog is mapped: look until it has, within a bound.
    r = frame["rect"]
    deadline = time.monotonic() + 20
    while True:
        shot = s.screenshot(os.path.join(s.scratch, "config.png"))
        centre = s.pixel(shot, (r[0] + r[2]) // 2, (r[1] + r[3]) // 2)
        if centre == (0x20, 0x40, 0x80) or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    check(centre == (0x20, 0x40, 0x80), "it shows the movie's own background colour (%r)" % (centre,))
    s.wintool("click", d["hwnd"], 1)
    check(p.exit_code_signed(20) == 0, "OK ends the dialog with the preview")
print("ok: command line")

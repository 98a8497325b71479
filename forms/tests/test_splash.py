#!/usr/bin/env python3
"""The splash screen of a running project: a topmost pop-up centred on the screen, its image
stretched over it as a screenshot shows, clicks that leave it open, and the main form's window
made only once it has gone."""
import json
import os
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.environ["PARLO_SOURCE"], "shell", "tests"))
import parlo_wine  # noqa: E402
from shell_e2e import check, tiny_movie  # noqa: E402

SPLASH_CLASS = "QOVPARLO3SPLASHWINDOW"


def quarters_bmp(path):
    """A 2 x 2 24-bit bitmap: red, green over blue, white."""
    rows = [[(0, 0, 255), (255, 255, 255)], [(255, 0, 0), (0, 255, 0)]]  # bottom row first
    pixels = b"".join(b"".join(bytes((b, g, r)) for r, g, b in row) + b"\0\0" for row in rows)
    info = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54) + info + pixels)


with parlo_wine.WineSession("forms-splash") as s:
    tiny_movie(os.path.join(s.scratch, "movie.swf"))
    quarters_bmp(os.path.join(s.scratch, "splash.bmp"))
    manifest = {"applicationType": "none", "title": "Splash", "splashEnabled": True, "splashWidth": 200,
                "splashHeight": 100, "splashDuration": 4000, "splashImage": "splash.bmp",
                "forms": [{"movie": "movie.swf", "name": "main", "title": "Main form", "sizeUnit": "pixels",
                           "x": 100, "y": 100, "width": 300, "height": 200}]}
    path = os.path.join(s.scratch, "splash.json")
    with open(path, "w") as f:
        json.dump(manifest, f)
    scr = os.path.join(s.scratch, "splash.scr")
    subprocess.run([os.path.join(parlo_wine.native_build_dir(), "tools", "pack", "parlo-pack"), "build", path,
                    "-o", scr, "--runtime", parlo_wine.runtime_path()], check=True, timeout=60,
                   stdout=subprocess.DEVNULL)

    parent_proc = s.start(parlo_wine.harness_tool("preview_parent.exe"), debugger=False)
    s.wait_for_mapped("preview parent", 30)
    parent = s.windows(title="preview parent")[0]
    p = s.start(scr, ["/p", str(parent["hwnd"])])
    splash = s.wait_for_window(cls=SPLASH_CLASS, timeout=30)
    # 1280 x 1024 screen: centred at (540, 462).
    check(splash["rect"] == [540, 462, 740, 562], "the splash is centred on the screen (%r)" % splash["rect"])
    check(not s.windows(title="Main form"), "the main form's window waits for the splash")

    shot = s.screenshot(os.path.join(s.scratch, "splash.png"))
    expected = {(590, 487): (255, 0, 0), (690, 487): (0, 255, 0), (590, 537): (0, 0, 255), (690, 537): (255, 255, 255)}
    for (x, y), colour in expected.items():
        got = s.pixel(shot, x, y)
        check(got == colour, "the stretched image shows %r at (%d, %d) (%r)" % (colour, x, y, got))
    print("ok: the splash shows its image stretched to 200 x 100")

    s.xdotool("mousemove", 640, 512)
    s.xdotool("click", 1)
    time.sleep(0.3)
    check(s.windows(cls=SPLASH_CLASS)[0]["visible"], "a click leaves the splash open")

    s.wait_for_mapped("Main form", 30)
    check(not s.windows(cls=SPLASH_CLASS), "the splash is gone when the main form's window comes")
    print("ok: the main form comes after the splash")

    s.wintool("close", parent["hwnd"])
    check(p.exit_code_signed(30) == 0, "the run ends with 0 when its preview parent goes")
    parent_proc.wait_exit(20)
print("ok: splash")

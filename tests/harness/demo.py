#!/usr/bin/env python3
"""scripts/demo: runs the example screen saver (examples/saver, packed by the build) under Wine:
full screen for a few seconds with a screenshot to build/demo.png, ended the way a person ends it
(a pointer move of 5 pixels); then as the preview inside a 152 x 112 parent with a screenshot of
that parent to build/demo-preview.png, and the preview movie's frame a second in through
parlo-play beside it. On a machine with a display ($DISPLAY) it runs there."""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.environ["PARLO_SOURCE"], "shell", "tests"))
import parlo_wine  # noqa: E402
from shell_e2e import SAVER_CLASS, wait_until  # noqa: E402

SECONDS = float(os.environ.get("PARLO_DEMO_SECONDS", "4"))


def packed_saver(root, out):
    scr = os.path.join(parlo_wine.build_dir(), "examples", "saver", "NightSky.scr")
    if not os.path.isfile(scr):
        raise parlo_wine.HarnessError("%s is missing: scripts/build packs it" % scr)
    shutil.copy(scr, out)
    print("demo: packed examples/saver as %s" % os.path.relpath(out, root))
    return out


def full_screen(s, scr, shot):
    s.xdotool("mousemove", 640, 512)
    p = s.start(scr, ["/s"])
    s.wait_for_mapped("Screen Saver", 30)
    p.wait_for_line(r"^setfocus child form 0\n$", timeout=30)  # the main form's player is in place
    time.sleep(SECONDS)  # let the saver play for a while before the picture
    s.screenshot(shot)
    if not s.move_pointer_until_gone(p):
        raise parlo_wine.HarnessError("pointer moves did not end the full-screen run")
    code = p.exit_code_signed(20)
    print("demo: full-screen run ended by pointer moves of 5 pixels (exit code %d); screenshot %s" % (code, shot))


def preview(s, scr, shot):
    parent_proc = s.start(parlo_wine.harness_tool("preview_parent.exe"), debugger=False)
    s.wait_for_mapped("preview parent", 20)
    parent = s.windows(title="preview parent")[0]
    p = s.start(scr, ["/p", str(parent["hwnd"])])
    w = wait_until(lambda: s.windows(cls=SAVER_CLASS, title="Preview"), 20, "the preview window")[0]
    time.sleep(1.0)
    whole = shot + ".screen.png"
    s.screenshot(whole)
    left, top, right, bottom = parent["rect"]
    subprocess.run(["/usr/bin/convert", whole, "-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top),
                    "+repage", "PNG24:" + shot], check=True, timeout=30)
    os.remove(whole)
    print("demo: preview window %dx%d inside the parent; screenshot of the parent %s" % (
        w["client"][0], w["client"][1], shot))
    print("demo: (Wine does not put a child of another process's window into screenshots, so the parent"
          " shows its own background there)")
    s.wintool("close", parent["hwnd"])
    p.exit_code_signed(20)
    parent_proc.wait_exit(20)


PREVIEW_FRAMES = 20


def preview_movie_frame(shot):
    play = os.path.join(parlo_wine.native_build_dir(), "tools", "play", "parlo-play")
    movie = os.path.join(parlo_wine.native_build_dir(), "examples", "saver", "preview.swf")
    # A second into the movie: its stars are placed on the first frame and fly from the second on.
    subprocess.run([play, movie, "--frames", str(PREVIEW_FRAMES), "--screenshot", shot], check=True, timeout=60,
                   stdout=subprocess.DEVNULL)
    print("demo: the preview movie's frame as parlo-play draws it: %s" % shot)


def main():
    root = os.environ["PARLO_SOURCE"]
    build = os.path.join(root, "build")
    scr = packed_saver(root, os.path.join(build, "demo.scr"))
    with parlo_wine.WineSession("demo", display=os.environ.get("DISPLAY")) as s:
        full_screen(s, scr, os.path.join(build, "demo.png"))
        preview(s, scr, os.path.join(build, "demo-preview.png"))
    preview_movie_frame(os.path.join(build, "demo-preview-movie.png"))


if __name__ == "__main__":
    try:
        main()
    except parlo_wine.HarnessError as e:
        print("demo: %s" % e, file=sys.stderr)
        sys.exit(1)

#!/usr/bin/env python3
"""The packed examples under Wine, as far as the runtime goes today: the saver runs full screen and
ends on a 5-pixel pointer move, plays as the preview in a 152 x 112 parent and opens its configure
dialog; the kiosk asks for its password and starts with the one its README gives; the desktop
application starts. Every run leaves no temporary folder behind."""
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.environ["PARLO_SOURCE"], "shell", "tests"))
import parlo_wine  # noqa: E402
from shell_e2e import SAVER_CLASS, check, dialog, saver_windows, temporary_folders, wait_until  # noqa: E402


def example(session, name, package):
    built = os.path.join(parlo_wine.build_dir(), "examples", name, package)
    check(os.path.isfile(built), "the build packed %s" % built)
    folder = os.path.join(session.scratch, name)
    os.makedirs(folder)
    return shutil.copy(built, folder)


def started_full_screen(session):
    session.wait_for_mapped("Screen Saver", 30)
    w = saver_windows(session)
    check(len(w) == 1 and w[0]["rect"] == [0, 0, 1280, 1024], "one saver window covers the screen (%r)" % w)
    wait_until(lambda: len(temporary_folders(session)) == 1, 20, "the run's temporary folder")
    return w[0]


def ended(session, process, what):
    check(process.exit_code_signed(20) == 0, "%s ends with 0" % what)
    check(not temporary_folders(session), "%s leaves no temporary folder" % what)


with parlo_wine.WineSession("e2e-examples") as s:
    saver = example(s, "saver", "NightSky.scr")
    s.xdotool("mousemove", 600, 500)
    p = s.start(saver, ["/s"], cwd=os.path.dirname(saver))
    started_full_screen(s)
    s.xdotool("mousemove_relative", "--", 5, 0)
    ended(s, p, "the saver, after a 5-pixel pointer move,")

    parent_proc = s.start(parlo_wine.harness_tool("preview_parent.exe"), debugger=False)
    s.wait_for_mapped("preview parent", 20)
    parent = s.windows(title="preview parent")[0]
    p = s.start(saver, ["/p", str(parent["hwnd"])], cwd=os.path.dirname(saver))
    preview = wait_until(lambda: s.windows(cls=SAVER_CLASS, title="Preview"), 20, "the preview window")[0]
    check(preview["parent"] == parent["hwnd"] and preview["client"] == [152, 112],
          "the preview fills the 152 x 112 parent (%r)" % preview)
    s.wintool("close", parent["hwnd"])
    ended(s, p, "the preview, when its parent closes,")
    parent_proc.wait_exit(20)

    p = s.start(saver, ["/c"], cwd=os.path.dirname(saver))
    d = dialog(s, "ScreenSaver Configure")
    s.wintool("click", d["hwnd"], 2)
    check(p.exit_code_signed(20) == 0, "the configure dialog opens and Cancel ends it with 0")

    kiosk = example(s, "kiosk", "Kiosk.scr")
    p = s.start(kiosk, ["/s"], cwd=os.path.dirname(kiosk))
    d = dialog(s, "Parlo Kiosk")
    check(not temporary_folders(s), "the kiosk asks for its password before anything starts")
    s.wintool("settext", d["hwnd"], 1000, "open kiosk")
    s.wintool("click", d["hwnd"], 1)
    w = started_full_screen(s)
    s.wintool("close", w["hwnd"])
    ended(s, p, "the kiosk, started with the README's password,")

    desk = example(s, "desktop", "Desk.scr")
    p = s.start(desk, ["/s"], cwd=os.path.dirname(desk))
    w = started_full_screen(s)
    s.wintool("close", w["hwnd"])
    ended(s, p, "the desktop application")
print("ok: the examples run under Wine")

#!/usr/bin/env python3
"""The packed examples under Wine, as far as the runtime goes today: the saver's form fills the
full-screen saver window, which a 5-pixel pointer move ends, and the saver plays as the preview in
a 152 x 112 parent and opens its configure dialog; the kiosk asks for its password and, given the
one its README names, covers the screen with a topmost form; the desktop application opens its
four forms with the kinds, places and sizes of its manifest. No run leaves a temporary folder."""
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.environ["PARLO_SOURCE"], "shell", "tests"))
import parlo_wine  # noqa: E402
from shell_e2e import SAVER_CLASS, check, dialog, saver_windows, temporary_folders, wait_until  # noqa: E402

FORM_CLASS = "DUDUZADE3VURIZO"
WS_EX_TOPMOST, WS_EX_LAYERED = 0x8, 0x80000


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


def form_windows(session, title=None):
    return [w for w in session.windows(cls=FORM_CLASS, title=title) if w["visible"]]


def ended(session, process, what):
    check(process.exit_code_signed(20) == 0, "%s ends with 0" % what)
    check(not temporary_folders(session), "%s leaves no temporary folder" % what)


with parlo_wine.WineSession("e2e-examples") as s:
    saver = example(s, "saver", "NightSky.scr")
    s.xdotool("mousemove", 600, 500)
    p = s.start(saver, ["/s"], cwd=os.path.dirname(saver))
    w = started_full_screen(s)
    form = wait_until(lambda: form_windows(s, "Parlo Night Sky"), 20, "the saver's main form")[0]
    check(form["parent"] == w["hwnd"] and form["client"] == [1280, 1024], "the main form fills the saver window")
    p.wait_for_line(r"^setfocus child form 0\n$", timeout=30)  # the player is in place
    check(s.move_pointer_until_gone(p), "pointer moves of 5 pixels end the saver")
    ended(s, p, "the saver, after pointer moves,")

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
    form = wait_until(lambda: form_windows(s, "Parlo Kiosk"), 20, "the kiosk's form")[0]
    check(form["rect"] == [0, 0, 1280, 1024] and form["exstyle"] & WS_EX_TOPMOST,
          "the kiosk's form is topmost and covers the screen (%r)" % form)
    s.wintool("close", w["hwnd"])
    ended(s, p, "the kiosk, started with the README's password,")

    desk = example(s, "desktop", "Desk.scr")
    p = s.start(desk, ["/s"], cwd=os.path.dirname(desk))
    w = started_full_screen(s)
    wait_until(lambda: len(form_windows(s)) == 4, 20, "the four forms")
    p.wait_for_line(r"^desk: ready$", timeout=30)  # its script has given the main form its menu bar
    forms = form_windows(s)
    by_place = {tuple(f["rect"][:2]): f for f in forms}
    glass, badge, overlay = by_place.get((40, 40)), by_place.get((700, 40)), by_place.get((700, 260))
    check(glass and glass["title"] == "Glass" and glass["exstyle"] & WS_EX_LAYERED and glass["client"] == [240, 160],
          "the translucent form is layered, at 40,40 with a 240 x 160 client (%r)" % glass)
    check(badge and badge["exstyle"] & WS_EX_TOPMOST and badge["rect"] == [700, 40, 860, 200],
          "the shaped form is topmost, 160 x 160 at 700,40 (%r)" % badge)
    check(overlay and overlay["exstyle"] & WS_EX_LAYERED and overlay["rect"] == [700, 260, 1000, 560],
          "the transparent form is layered, 300 x 300 at 700,260 (%r)" % overlay)
    main = [f for f in forms if f["owner"] == 0]
    check(len(main) == 1 and main[0]["client"] == [640, 240], "the main form owns the others, 640 x 240 (%r)" % main)
    s.wintool("close", w["hwnd"])
    ended(s, p, "the desktop application")
print("ok: the examples run under Wine")

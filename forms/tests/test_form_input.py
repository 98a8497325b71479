#!/usr/bin/env python3
"""Real input on form windows of a running project (a preview run, which input never ends):
dragging a form by its drag button, Escape hiding the main form, Alt+F4 closing a child form,
and the run ending cleanly with the main form's window. Then a full-screen run: the main form
fills the saver window, a key press over it keeps the run, a pointer move ends it."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.environ["PARLO_SOURCE"], "shell", "tests"))
import parlo_wine  # noqa: E402
from shell_e2e import check, pack_manifest, tiny_movie, wait_until  # noqa: E402

FORM_CLASS = "DUDUZADE3VURIZO"


def wait_until_gone(process, seconds):
    deadline = time.monotonic() + seconds
    while process.running() and time.monotonic() < deadline:
        time.sleep(0.05)
    return not process.running()


def form_window(session, title):
    found = [w for w in session.windows(cls=FORM_CLASS, title=title)]
    return found[0] if found else None


with parlo_wine.WineSession("forms-input") as s:
    movie = tiny_movie(os.path.join(s.scratch, "movie.swf"))
    common = {"movie": "movie.swf", "sizeUnit": "pixels", "width": 300, "height": 200, "styleIndex": "noborder"}
    manifest = {"applicationType": "none", "title": "Input",
                "forms": [dict(common, name="main", title="Main form", x=400, y=300, leftButtonMode="drag",
                               escCloses=True),
                          dict(common, name="second", title="Second form", x=800, y=300)]}
    scr = pack_manifest(s, "input", manifest)

    parent_proc = s.start(parlo_wine.harness_tool("preview_parent.exe"), debugger=False)
    s.wait_for_mapped("preview parent", 30)
    parent = s.windows(title="preview parent")[0]
    p = s.start(scr, ["/p", str(parent["hwnd"])])
    s.wait_for_mapped("Main form", 30)
    s.wait_for_mapped("Second form", 30)
    main = form_window(s, "Main form")
    check(main["rect"] == [400, 300, 700, 500] and main["visible"], "the main form stands where its definition says")

    # A real drag with the left button, which the definition makes the drag button, once the
    # main form's player is in place (it takes the focus then).
    p.wait_for_line(r"^setfocus child form 0\n$", 30)
    s.xdotool("mousemove", 450, 350)
    time.sleep(0.3)
    s.xdotool("mousedown", 1)
    for _ in range(4):
        s.xdotool("mousemove_relative", "--", 10, 5)
        time.sleep(0.1)
    s.xdotool("mouseup", 1)
    moved = wait_until(lambda: (lambda w: w if w["rect"][:2] == [440, 320] else None)(form_window(s, "Main form")),
                       10, "the dragged form at (440, 320)")
    check(moved["rect"] == [440, 320, 740, 520], "the form followed the pointer by 40 x 20 (%r)" % moved["rect"])
    p.wait_for_line(r"^startDrag\n$", 10)
    p.wait_for_line(r"^stopDrag\n$", 10)
    print("ok: the drag wrote startDrag and stopDrag")

    s.xdotool("key", "Escape")
    wait_until(lambda: not form_window(s, "Main form")["visible"], 10, "Escape hiding the main form")
    print("ok: Escape hides the main form")

    # A click gives the second form the focus, as a person would before pressing Alt+F4.
    s.xdotool("mousemove", 900, 400)
    s.xdotool("click", 1)
    p.wait_for_line(r"^setfocus child form 1\n$", 10)
    s.xdotool("key", "alt+F4")
    wait_until(lambda: not form_window(s, "Second form")["visible"], 10, "Alt+F4 hiding the second form")
    players = [w for w in s.windows(cls="ParloPlayerWindow") if w["parent"] == form_window(s, "Second form")["hwnd"]]
    check(not players, "Alt+F4 closed the child form: its player is gone")
    check(p.running(), "and the run goes on")

    s.wintool("close", parent["hwnd"])
    check(p.exit_code_signed(30) == 0, "the run ends with 0 when its preview parent goes")
    parent_proc.wait_exit(20)

    scr = pack_manifest(s, "saver", {"applicationType": "screensaver", "title": "Saver", "forms": [{"movie": "movie.swf"}]})
    s.xdotool("mousemove", 600, 500)
    p = s.start(scr, ["/s"])
    s.wait_for_mapped("Screen Saver", 30)
    saver = s.windows(cls="WindowsScreenSaverClass")[0]
    form = wait_until(lambda: [w for w in s.windows(cls=FORM_CLASS) if w["parent"] == saver["hwnd"]], 20,
                      "the main form inside the saver window")[0]
    check(form["rect"] == saver["rect"] and form["visible"], "the main form fills the saver window (%r)" % form["rect"])
    p.wait_for_line(r"^setfocus child form 0\n$", 20)
    s.xdotool("key", "space")
    time.sleep(1.0)
    check(p.running(), "a key press over the form does not end the run")
    # The first move over the player only takes its reference point, and a loaded display may
    # merge moves: keep moving, a bounded number of times, until the run ends.
    for step in range(20):
        s.xdotool("mousemove_relative", "--", 10 if step % 2 == 0 else -10, 10)
        if wait_until_gone(p, 0.5):
            break
    check(p.exit_code_signed(20) == 0, "a pointer move over it does, with 0")
print("ok: form input")

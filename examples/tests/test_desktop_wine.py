#!/usr/bin/env python3
"""The desktop example's script reaching the runtime under Wine, as its README says: the sample
extension module builds the main menu (the form's menu bar), the context and the tray menu and
shows the tray balloon (Wine draws it as a tooltip of its tray); a command of each menu reaches the movie in that menu's delivery mode
(a function call, a variable, a jump to a frame label) and a click on the balloon calls the
movie's function. Observed through the movie's trace lines in the debugger output."""
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.environ["PARLO_SOURCE"], "shell", "tests"))
import parlo_wine  # noqa: E402
from shell_e2e import check, saver_windows, temporary_folders, wait_until  # noqa: E402

FORM_CLASS = "DUDUZADE3VURIZO"
WM_COMMAND, TRAY_CALLBACK, NIN_BALLOONUSERCLICK = 0x111, 1025, 1029
# Menu items are numbered from 0 in the order the movie adds them, tray and context items on the
# main form's counter: "New note" 0 and "Quit" 1 (main menu), "Show the time" 2 (context menu),
# "Bring back" 3 (tray menu).
NEW_NOTE_ITEM, CONTEXT_ITEM, TRAY_ITEM = 0, 2, 3

with parlo_wine.WineSession("e2e-desktop") as s:
    folder = os.path.join(s.scratch, "desktop")
    os.makedirs(folder)
    desk = shutil.copy(os.path.join(parlo_wine.build_dir(), "examples", "desktop", "Desk.scr"), folder)
    p = s.start(desk, ["/s"], cwd=folder)
    p.wait_for_line(r"^desk: ready$", timeout=60)
    main = wait_until(lambda: [w for w in s.windows(cls=FORM_CLASS, title="Parlo Desk") if w["owner"] == 0], 20,
                      "the main form")[0]

    # Wine shows a tray balloon as a tooltip window of its tray, near the icon.
    wait_until(lambda: [w for w in s.windows(cls="tooltips_class32") if w["visible"] and w["rect"][1] < 200], 20,
               "the balloon at the tray icon")
    print("ok: the balloon shows at the tray icon")
    # A top-level window's id is its menu bar (menus themselves stay inside their process).
    check(main["id"] != 0, "the main form has the menu bar the movie built")
    forms = len([w for w in s.windows(cls=FORM_CLASS) if w["visible"]])
    s.wintool("post", main["hwnd"], WM_COMMAND, NEW_NOTE_ITEM, 0)
    p.wait_for_line(r"^desk: main menu New note$", timeout=20)
    p.wait_for_line(r"^desk: notes form true$", timeout=20)
    wait_until(lambda: len([w for w in s.windows(cls=FORM_CLASS) if w["visible"]]) == forms + 1, 20,
               "the notes form made by the main menu's item")
    print("ok: the main menu calls onMenuClick_New_note, which opens the notes form")

    s.wintool("post", main["hwnd"], WM_COMMAND, CONTEXT_ITEM, 0)
    p.wait_for_line(r"^desk: context menu Show the time$", timeout=20)
    print("ok: the context menu sets menu_Show_the_time")

    s.wintool("post", main["hwnd"], WM_COMMAND, TRAY_ITEM, 0)
    p.wait_for_line(r"^desk: tray menu Bring back$", timeout=20)
    print("ok: the tray menu jumps to the frame Bring_back")

    s.wintool("post", main["hwnd"], TRAY_CALLBACK, 1, NIN_BALLOONUSERCLICK)
    p.wait_for_line(r"^desk: balloon clicked$", timeout=20)
    print("ok: a click on the tray balloon calls onBalloonClick")

    s.wintool("close", saver_windows(s)[0]["hwnd"])
    check(p.exit_code_signed(30) == 0, "the desktop application ends with 0")
    check(not temporary_folders(s), "and leaves no temporary folder")
print("ok: the desktop example's menus and balloon reach its movie")

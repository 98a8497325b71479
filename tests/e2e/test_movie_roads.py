#!/usr/bin/env python3
"""Both roads between a movie and the runtime in real parlo.scr runs under Wine, observed through
the debugger output. A version-8 movie goes through the loader movie, which does the hand-shake
with the runtime; a version-9 movie played from memory speaks the bridge's texts through
ExternalInterface itself. Each calls the hand-shake names, the Application module and the sample
extension, hears a Timer module tick from the timer's thread (per-form handler and generic
dispatch: on the variable road without "qov.flash9ready", on the ExternalInterface road after
it), sees the command thread's polls, and meets the "RUNTIME ERROR" boxes of a missing module and
a missing method, which the test dismisses."""
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.environ["PARLO_SOURCE"], "shell", "tests"))
import parlo_wine  # noqa: E402
from shell_e2e import check, fail, pack_manifest, saver_windows, temporary_folders, wait_until  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROAD = "C:\\road"  # the environment variable both movies read back


def compile_movie(session, source, version):
    out = os.path.join(session.scratch, os.path.splitext(source)[0] + ".swf")
    asc = os.path.join(parlo_wine.native_build_dir(), "tools", "asc", "parlo-asc")
    subprocess.run([asc, "--swf-version", str(version), "-o", out, os.path.join(HERE, source)], check=True, timeout=60)
    return out


def dismiss_box(session, process, text, previous=None):
    """Waits for a "RUNTIME ERROR" box other than `previous`, checks its text and presses OK;
    answers the box's handle."""
    session.wait_for_mapped("RUNTIME ERROR", 30, process=process)
    box = wait_until(lambda: [b for b in session.windows(cls="#32770", title="RUNTIME ERROR") if b["hwnd"] != previous],
                     30, "a new RUNTIME ERROR box")[0]
    shown = [w["title"] for w in session.windows() if w["parent"] == box["hwnd"] and w["id"] == 0xFFFF]
    check(shown == [text], "the box says %r (%r)" % (text, shown))
    session.wintool("click", box["hwnd"], 1)
    return box["hwnd"]


def traces(process, prefix):
    return [l for l in process.lines if l.startswith(prefix)]


def run_road(session, name, movie, prefix, expected):
    folder = os.path.join(session.scratch, name)
    os.makedirs(folder)
    sample = os.path.join(parlo_wine.build_dir(), "examples", "extensions", "sample.qdd")
    scr = pack_manifest(session, name, {"title": name, "applicationType": "none", "extensionModules": [sample],
                                        "forms": [{"name": "main", "movie": movie, "width": 320, "height": 200,
                                                   "sizeUnit": "pixels"}]})
    scr = shutil.move(scr, folder)
    shutil.copy(parlo_wine.harness_tool("FreeImage.dll"), folder)
    p = session.start(scr, ["/s"], cwd=folder, env={"PARLO_E2E_ROAD": ROAD})
    p.wait_for_line("^%spolled" % prefix, timeout=60)
    first = dismiss_box(session, p, "Error: couldn't locate runtime module: qov.Dialogs.BrowseFile")
    dismiss_box(session, p, "Error: couldn't locate method 'noSuchMethod' in runtime module: qov.Application", first)
    p.wait_for_line("^%sdone$" % prefix, timeout=30)
    got = traces(p, prefix)
    for want in expected:
        if not any(re.fullmatch(want, g) for g in got):
            fail("%s: no trace line matches %r; traces: %r" % (name, want, got))
        print("ok: %s traced %s" % (name, want))
    w = saver_windows(session)
    check(len(w) == 1, "%s: the saver window is up" % name)
    session.wintool("close", w[0]["hwnd"])
    check(p.exit_code_signed(30) == 0, "%s ends with 0" % name)
    check(not temporary_folders(session), "%s leaves no temporary folder" % name)
    return p


with parlo_wine.WineSession("e2e-roads") as s:
    loader_movie = compile_movie(s, "loader_road.as", 8)
    p = run_road(s, "loader", loader_movie, "v8 ", [
        r"v8 hasEI true formid 000000 form main",
        re.escape("v8 env " + ROAD),
        r"v8 echo a,b,c&d",
        r"v8 counter 00000[1-9]",
        r"v8 handler tick [0-9]+",
        r"v8 dispatched tick 1 Timer7",
        r"v8 polled true",
        r"v8 missing module \[\]",
        r"v8 missing method \[\]",
    ])
    # The loader's hand-shake as the runtime's dispatcher wrote it down, in order.
    names = [l for l in p.lines if l in ("qov.hasEI", "qov.initialise", "qov.initforms", "qov.initppsv")]
    check(names[:4] == ["qov.hasEI", "qov.initialise", "qov.initforms", "qov.initppsv"],
          "the loader's hand-shake reached the dispatcher in order (%r)" % names[:4])

    direct_movie = compile_movie(s, "direct_road.as", 9)
    run_road(s, "direct", direct_movie, "v9 ", [
        r"v9 hasEI 00000[0-9]",
        re.escape("v9 forms main<{!z!}>standard<{!z!}>thisForm<{!z!!}>"),
        re.escape("v9 schema Extensions<{!!z!!}><{!z!!}>Extensions.Sample"),
        r"v9 ppsv invalid",
        re.escape('v9 env "%s"' % ROAD),
        r"v9 echo x,y,z",
        r"v9 handler tick 1",
        re.escape("v9 dispatched Timer5 Application.Timer  count<{z}>1"),
        r"v9 polled true",
        r"v9 missing module \[\]",
        r"v9 missing method \[\]",
    ])
print("ok: both movie roads reach the runtime and back")

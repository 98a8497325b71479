#!/usr/bin/env python3
"""A runtime packed by parlo-pack on Linux still starts under Wine, Windows reads the project title
as its description (string resource 1, through LoadStringW and through windres), and the Windows
build of parlo-pack writes and inspects the package exactly as the native one does."""
import json
import os
import subprocess
import sys
import shutil
import tempfile
import time

import parlo_wine

TITLE = "Gr\u00fc\u00dfe \u2600 from a rather long screen saver title \U0001F600"


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def wait_gone(process, seconds):
    deadline = time.monotonic() + seconds
    while process.running() and time.monotonic() < deadline:
        time.sleep(0.05)
    return not process.running()


def main():
    native_pack = os.path.join(parlo_wine.native_build_dir(), "tools", "pack", "parlo-pack")
    windows_pack = os.path.join(parlo_wine.build_dir(), "tools", "pack", "parlo-pack.exe")
    read_string = os.path.join(parlo_wine.build_dir(), "tools", "pack", "tests", "read_string.exe")
    hello = os.path.join(os.environ["PARLO_SOURCE"], "examples", "hello", "hello.swf")
    with tempfile.TemporaryDirectory() as scratch:
        work = os.path.join(scratch, "Projekt \u00fcber \u2600")  # any file name, on both platforms
        os.makedirs(work)
        manifest = os.path.join(work, "manifest.json")
        shutil.copy(hello, work)
        with open(manifest, "w", encoding="utf-8") as f:
            json.dump({"title": TITLE, "password": "pw", "forms": [{"movie": "hello.swf", "movieKey": True}],
                       "projectStrings": {"k": "v"}}, f, ensure_ascii=False)
        packed = os.path.join(work, "packed.scr")
        subprocess.run([native_pack, "build", manifest, "--runtime", parlo_wine.runtime_path(), "-o", packed],
                       check=True, timeout=60)

        rc = subprocess.run(["i686-w64-mingw32-windres", "-i", packed, "-O", "rc"], capture_output=True,
                            timeout=60)
        if rc.returncode != 0 or b"STRINGTABLE" not in rc.stdout:
            fail("windres cannot read the rewritten resources: %s" % rc.stderr.decode(errors="replace"))

        native_dump = subprocess.run([native_pack, "inspect", packed, "--show-secrets"], capture_output=True,
                                     check=True, timeout=60).stdout.decode("utf-8")
        with parlo_wine.WineSession("packed-runtime") as s:
            code, text = s.run_tool(read_string, [parlo_wine.to_windows_path(packed), "1"])
            if code != 0 or text != TITLE:
                fail("LoadStringW gave %r (exit %d), expected %r" % (text, code, TITLE))
            code, windows_dump = s.run_tool(windows_pack, ["inspect", parlo_wine.to_windows_path(packed),
                                                           "--show-secrets"])
            if code != 0 or json.loads(windows_dump) != json.loads(native_dump):
                fail("the Windows parlo-pack reads the package differently (exit %d):\n%s" % (code, windows_dump))
            fallback = os.path.join(work, "r\u00fcckfall \u2603.bin")
            for attempt in ("writes", "replaces"):
                code, out = s.run_tool(windows_pack, ["build", parlo_wine.to_windows_path(manifest), "--fallback",
                                                      "-o", parlo_wine.to_windows_path(fallback)])
                if code != 0:
                    fail("the Windows parlo-pack build %s the package: exit %d, %s" % (attempt, code, out))
            rebuilt = subprocess.run([native_pack, "inspect", fallback, "--show-secrets"], capture_output=True,
                                     check=True, timeout=60).stdout.decode("utf-8")
            if json.loads(rebuilt) != json.loads(native_dump):
                fail("the Windows parlo-pack writes a different package:\n%s" % rebuilt)
            p = s.start(packed, ["/s"])
            s.wait_for_mapped("Screen Saver", timeout=30, process=p)  # the start went through
            # The form's player covers the saver window and forwards pointer moves to it (key
            # presses only when the movie asks): moving the pointer ends a full-screen run. The
            # player takes the focus once it is in place.
            p.wait_for_line(r"^setfocus child form 0\n$", timeout=30)
            # The first move over the player only takes its reference point, and a loaded display
            # may merge moves: keep moving, a bounded number of times, until the run ends.
            for step in range(20):
                s.xdotool("mousemove_relative", "--", 10 if step % 2 == 0 else -10, 10)
                if wait_gone(p, 0.5):
                    break
            code = p.wait_exit(timeout=30)
            if code != 0:
                fail("packed runtime exited with %d" % code)
    print("ok: packed runtime starts, its description is the title, both packers write and read the same package")


if __name__ == "__main__":
    try:
        main()
    except parlo_wine.HarnessError as e:
        fail(str(e))

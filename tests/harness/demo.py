#!/usr/bin/env python3
"""scripts/demo: packs the example project into a screen saver, runs it full screen under Wine for
a few seconds and saves a screenshot to build/demo.png."""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import parlo_wine  # noqa: E402

SECONDS = float(os.environ.get("PARLO_DEMO_SECONDS", "4"))


def pack(root, out):
    packer = os.path.join(parlo_wine.native_build_dir(), "tools", "pack", "parlo-pack")
    manifest = os.path.join(root, "examples", "hello", "manifest.json")
    if not (os.path.exists(packer) and os.path.exists(manifest)):
        print("demo: no parlo-pack or example manifest; running the bare runtime")
        shutil.copy(parlo_wine.runtime_path(), out)
        return out
    subprocess.run([packer, "build", manifest, "--runtime", parlo_wine.runtime_path(), "-o", out], check=True)
    print("demo: packed %s with %s" % (os.path.relpath(manifest, root), packer))
    return out


def main():
    root = os.environ["PARLO_SOURCE"]
    build = os.path.join(root, "build")
    scr = pack(root, os.path.join(build, "demo.scr"))
    shot = os.path.join(build, "demo.png")
    with parlo_wine.WineSession("demo", display=os.environ.get("DISPLAY")) as s:
        p = s.start(scr, ["/s"])
        time.sleep(SECONDS)
        s.screenshot(shot)
        for line in p.lines:
            print("debugger: %s" % line.rstrip())
    print("demo: ran %s for %.0f s; screenshot saved to %s" % (scr, SECONDS, shot))


if __name__ == "__main__":
    try:
        main()
    except parlo_wine.HarnessError as e:
        print("demo: %s" % e, file=sys.stderr)
        sys.exit(1)

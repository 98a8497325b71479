#!/usr/bin/env python3
"""Runs one Windows test program under Wine in a session of its own (prefix copy, wineserver,
Xvfb display): the emulator ctest uses for every Windows GoogleTest program."""
import subprocess
import sys
import os

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import parlo_wine  # noqa: E402


def main():
    if len(sys.argv) < 2:
        print("usage: wine_run.py PROGRAM.exe [ARGUMENTS...]", file=sys.stderr)
        return 2
    name = os.path.splitext(os.path.basename(sys.argv[1]))[0]
    with parlo_wine.WineSession(name) as session:
        r = subprocess.run(["wine"] + sys.argv[1:], env=session.env, stdin=subprocess.DEVNULL)
        return r.returncode


if __name__ == "__main__":
    try:
        sys.exit(main())
    except parlo_wine.HarnessError as e:
        print("wine_run: %s" % e, file=sys.stderr)
        sys.exit(1)

#!/usr/bin/env python3
"""Runs one Windows test program under Wine in a session of its own (prefix copy, wineserver,
Xvfb display): the emulator ctest uses for every Windows GoogleTest program."""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import parlo_wine  # noqa: E402


def main():
    if len(sys.argv) < 2:
        print("usage: wine_run.py PROGRAM.exe [ARGUMENTS...]", file=sys.stderr)
        return 2
    name = os.path.splitext(os.path.basename(sys.argv[1]))[0]
    # A Windows exit code reaches us cut to its low byte, so an exception whose code ends in 00
    # would read as success: a GoogleTest program must also leave a report that says it passed.
    gtest = name.endswith("_test") and not any(a.startswith("--gtest_output") for a in sys.argv[2:])
    with parlo_wine.WineSession(name) as session, tempfile.TemporaryDirectory() as scratch:
        report = os.path.join(scratch, "report.xml")
        extra = ["--gtest_output=xml:Z:" + report.replace("/", "\\")] if gtest else []
        r = subprocess.run(["wine"] + sys.argv[1:] + extra, env=session.env, stdin=subprocess.DEVNULL)
        if r.returncode != 0 or not gtest:
            return r.returncode
        return check_report(report)


def check_report(path):
    """0 when the GoogleTest report exists and counts no failure or error, else 1 with the reason."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            head = f.read(4096)
    except OSError:
        print("wine_run: the program ended with 0 but wrote no test report (did it crash?)", file=sys.stderr)
        return 1
    suites = re.search(r"<testsuites\b[^>]*>", head)
    counts = {k: int(v) for k, v in re.findall(r'\b(failures|errors)="(\d+)"', suites.group(0))} if suites else {}
    if not suites or counts.get("failures", 1) or counts.get("errors", 1):
        print("wine_run: the program ended with 0 but its report does not say it passed: %r" % (suites.group(0) if suites else head[:200]),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except parlo_wine.HarnessError as e:
        print("wine_run: %s" % e, file=sys.stderr)
        sys.exit(1)

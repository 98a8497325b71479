#!/usr/bin/env python3
"""The 32-bit Windows parlo-play prints the same traces under Wine as the native one, over a
sample of the script corpus (every fifth case by name, so the sample covers every SWF version and
most built-ins while the run stays short). Both builds run the same engine source; a difference
means the Windows toolchain computes or prints something differently (number texts, doubles,
wide characters, line endings)."""
import os
import subprocess
import sys

import parlo_wine

SAMPLE_STEP = 5
TIMEOUT_SECONDS = 60


def lines(data):
    return data.decode("utf-8", errors="replace").replace("\r\n", "\n").split("\n")


def main():
    corpus = os.path.join(os.environ["PARLO_SOURCE"], "..", "shared", "corpus", "avm1")
    native = os.path.join(parlo_wine.native_build_dir(), "tools", "play", "parlo-play")
    windows = os.path.join(parlo_wine.build_dir(), "tools", "play", "parlo-play.exe")
    cases = sorted(os.listdir(corpus))[::SAMPLE_STEP]
    failures, compared = [], 0
    with parlo_wine.WineSession("trace-parity") as session:
        for case in cases:
            folder = os.path.join(corpus, case)
            with open(os.path.join(folder, "frames"), encoding="utf-8") as f:
                frames = f.read().strip()
            movie = os.path.join(folder, "test.swf")
            want = subprocess.run([native, movie, "--frames", frames], capture_output=True, timeout=TIMEOUT_SECONDS)
            got = subprocess.run(["wine", windows, parlo_wine.to_windows_path(movie), "--frames", frames],
                                 env=session.env, stdin=subprocess.DEVNULL, capture_output=True,
                                 timeout=TIMEOUT_SECONDS, cwd=session.scratch)
            if got.returncode != want.returncode:
                failures.append("%s: exit status %d under Wine, %d natively" % (case, got.returncode, want.returncode))
                continue
            a, b = lines(want.stdout), lines(got.stdout)
            compared += len(a)
            if a != b:
                at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
                failures.append("%s: line %d: Wine %r, native %r" % (case, at + 1, b[at] if at < len(b) else "<none>",
                                                                     a[at] if at < len(a) else "<none>"))
    print("trace parity: %d of %d sampled cases alike, %d trace lines compared" % (len(cases) - len(failures), len(cases), compared))
    for f in failures:
        print("  " + f)
    return 1 if failures or not compared else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except parlo_wine.HarnessError as e:
        print("trace_parity: %s" % e, file=sys.stderr)
        sys.exit(1)

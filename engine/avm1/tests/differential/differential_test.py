#!/usr/bin/env python3
"""Differential test of the script engine's built-ins: every *.as source beside this file is
compiled with parlo-asc, played in parlo-play and in the reference player, and the two trace
outputs must agree line by line. A source may give compiler options on a "// asc: OPTIONS" line
and a frame count on a "// frames: N" line (default 1).

usage: differential_test.py PARLO_ASC PARLO_PLAY [SOURCE.as ...]
"""
import glob
import os
import subprocess
import sys
import tempfile

import oracle_run

HERE = os.path.dirname(os.path.abspath(__file__))


def frames_of(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("// frames: "):
                return line.split(":", 1)[1].strip()
    return "1"


def main(argv):
    if len(argv) < 3 or argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(argv) > 1 and argv[1] in ("-h", "--help") else 2
    asc, play = argv[1], argv[2]
    sources = argv[3:] or sorted(glob.glob(os.path.join(HERE, "*.as")))
    if not sources:
        print("differential_test: no sources")
        return 1
    failures = []
    with tempfile.TemporaryDirectory(prefix="avm1-differential-") as out:
        movies, ours = [], []
        for source in sources:
            name = os.path.splitext(os.path.basename(source))[0]
            movie = os.path.join(out, name + ".swf")
            _, options = oracle_run.expected_traces(source)
            built = subprocess.run([asc, source, "-o", movie] + options, capture_output=True, text=True)
            if built.returncode != 0:
                failures.append("%s: parlo-asc failed:\n%s" % (name, built.stderr.strip()))
                continue
            played = subprocess.run([play, movie, "--frames", frames_of(source)], capture_output=True,
                                    text=True, timeout=120)
            if played.returncode != 0:
                failures.append("%s: parlo-play failed (%d): %s" % (name, played.returncode, played.stderr.strip()))
                continue
            movies.append((name, movie))
            ours.append(played.stdout.splitlines())
        results = oracle_run.run([m for _, m in movies]) if movies else []
        for (name, _), mine, result in zip(movies, ours, results):
            if not result.get("ok"):
                failures.append("%s: the reference player failed: %s" % (name, result.get("error")))
                continue
            bad = oracle_run.problems(result)
            if bad:
                failures.append("%s: the reference player reports: %s" % (name, bad))
            # The second list is parlo-play's: "expected" is the reference player's output.
            report = oracle_run.compare(name, mine, result["traces"])
            if report:
                failures.append(report)
    for f in failures:
        print(f)
    print("%d sources, %d differ" % (len(sources), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

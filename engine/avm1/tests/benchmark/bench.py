#!/usr/bin/env python3
"""Script engine benchmark: each workload beside this file (loops, property access, string
building, function calls, array sorting, XML parsing) is compiled with parlo-asc and timed in
parlo-play and in the reference player in one run; it prints the milliseconds of each and their
ratio (reference / ours: above 1 means we are faster). An empty movie's time is taken off both
sides, so what remains is the script's. A workload whose traces differ between the two is marked.

usage: bench.py PARLO_ASC PARLO_PLAY [--runs N]
The reference player comes from tests/oracle (ORACLE_MODULES as for the oracle tests).
"""
import glob
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ORACLE = os.path.join(HERE, "..", "..", "..", "..", "tests", "oracle")


def ours(play, movie, runs):
    times, out = [], ""
    for _ in range(runs):
        t0 = time.perf_counter()
        done = subprocess.run([play, movie, "--frames", "1"], capture_output=True, text=True, timeout=600)
        times.append((time.perf_counter() - t0) * 1000)
        out = done.stdout
    return statistics.median(times), out.splitlines()


def main(argv):
    if len(argv) < 3 or argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(argv) > 1 and argv[1] in ("-h", "--help") else 2
    asc, play = argv[1], argv[2]
    runs = int(argv[argv.index("--runs") + 1]) if "--runs" in argv else 5
    with tempfile.TemporaryDirectory(prefix="avm1-bench-") as out:
        empty = os.path.join(out, "empty.as")
        with open(empty, "w") as f:
            f.write("var nothing = 0;\n")
        names, movies = [], []
        for source in [empty] + sorted(glob.glob(os.path.join(HERE, "*.as"))):
            name = os.path.splitext(os.path.basename(source))[0]
            movie = os.path.join(out, name + ".swf")
            subprocess.run([asc, source, "-o", movie], check=True)
            names.append(name)
            movies.append(movie)
        env = dict(os.environ, ORACLE_TMP=out, PARLO_ORACLE_DIR=os.path.abspath(ORACLE))
        done = subprocess.run(["node", os.path.join(HERE, "oracle_times.mjs"), str(runs)] + movies,
                              capture_output=True, text=True, env=env, timeout=1800)
        theirs = [json.loads(line) for line in done.stdout.splitlines() if line.startswith("{")]
        if len(theirs) != len(movies):
            print("bench: the reference player answered %d of %d movies:\n%s" % (len(theirs), len(movies), done.stderr))
            return 1
        base_ours, _ = ours(play, movies[0], runs)
        base_theirs = theirs[0]["ms"]
        print("%-18s %12s %12s %8s" % ("workload", "parlo ms", "reference ms", "ratio"))
        for name, movie, ref in zip(names[1:], movies[1:], theirs[1:]):
            ms, traces = ours(play, movie, runs)
            mine = max(ms - base_ours, 0.01)
            other = max(ref["ms"] - base_theirs, 0.01)
            note = "" if traces == ref["traces"] else "  (traces differ: %r / %r)" % (traces[:1], ref["traces"][:1])
            print("%-18s %12.1f %12.1f %8.2f%s" % (name, mine, other, other / mine, note))
        print("(empty movie: parlo %.1f ms, reference %.1f ms per run; medians of %d runs)" % (base_ours, base_theirs, runs))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

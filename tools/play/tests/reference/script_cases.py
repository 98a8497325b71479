#!/usr/bin/env python3
"""Script cases run in both players: each .as file of scripts/ compiled by parlo-asc, its trace
output from `parlo-play` and from the reference player compared with the lines it expects
(written after "//> ", as tests/oracle/oracle_run.py reads them). The reference runs them with
its WebGL renderer: its canvas renderer does not draw into bitmaps. A case whose first line is
"// reference: wrong: WHY" runs in our player only, the reason printed.

script_cases.py PARLO_ASC PARLO_PLAY; run through ctest.
"""
import os
import subprocess
import sys
import tempfile

import oracle_run

CASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scripts")


def main():
    if len(sys.argv) != 3:
        print("usage: script_cases.py PARLO_ASC PARLO_PLAY", file=sys.stderr)
        return 2
    asc, player = sys.argv[1:]
    names = sorted(n for n in os.listdir(CASES) if n.endswith(".as"))
    with tempfile.TemporaryDirectory(prefix="parlo-script-cases-") as out:
        compiled, failures = oracle_run.compile_cases(asc, CASES, out)
        for name, swf, expected in compiled:
            ours = subprocess.run([player, swf], capture_output=True, text=True, timeout=60)
            report = oracle_run.compare(name + " (parlo-play)", ours.stdout.splitlines(), expected)
            if report:
                failures.append(report)
        judged = []
        for case in compiled:
            with open(os.path.join(CASES, case[0]), encoding="utf-8") as f:
                first = f.readline().strip()
            if first.startswith("// reference: wrong:"):
                print("%s: not run in the reference, which is %s" % (case[0], first[len("// reference: "):]))
            else:
                judged.append(case)
        movies = [swf for _, swf, _ in judged]
        results = oracle_run.run(movies, ["--renderer", "wgpu-webgl"]) if movies else []
        for (name, _, expected), result in zip(judged, results):
            report = oracle_run.compare(name + " (reference)", result.get("traces", []), expected)
            if report:
                failures.append(report)
    for f in failures:
        print(f)
    print("script_cases: %d cases, %d failures" % (len(names), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

"""Compiles every case in a folder with parlo-asc, runs them all in the reference player in one
batch and compares each movie's trace output with the lines the case expects.

A case is an ActionScript file whose expected trace lines are written, in order, after "//> "
(at the end of a line or on a line of its own); a line "// asc: OPTIONS" gives compiler options.
usage: run_cases.py PARLO_ASC CASES_FOLDER
"""
import os
import sys
import tempfile

import oracle_run


def main():
    asc, folder = sys.argv[1], sys.argv[2]
    cases = sorted(n for n in os.listdir(folder) if n.endswith(".as"))
    with tempfile.TemporaryDirectory(prefix="asc-cases-") as out:
        compiled, failures = oracle_run.compile_cases(asc, folder, out)
        results = oracle_run.run([swf for _, swf, _ in compiled]) if compiled else []
        for (name, _, expected), result in zip(compiled, results):
            if not result.get("ok"):
                failures.append("%s: the player failed: %s" % (name, result.get("error")))
                continue
            report = oracle_run.compare(name, result["traces"], expected)
            bad = oracle_run.problems(result)
            if report or bad:
                failures.append("\n".join([report or name + ":"] + ["  player: " + b for b in bad]))
    for f in failures:
        print(f)
    print("%d of %d cases match" % (len(cases) - len(failures), len(cases)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

"""Compiles every case in a folder with parlo-asc, runs them all in the reference player in one
batch and compares each movie's trace output with the lines the case expects.

A case is an ActionScript file whose expected trace lines are written, in order, after "//> "
(at the end of a line or on a line of its own); a line "// asc: OPTIONS" gives compiler options.
usage: run_cases.py PARLO_ASC CASES_FOLDER
"""
import os
import shlex
import subprocess
import sys
import tempfile

import oracle_run


def read_case(path):
    expected, options = [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            at = line.find("//> ")
            if at >= 0:
                expected.append(line[at + 4:])
            elif line.startswith("// asc: "):
                options += shlex.split(line[len("// asc: "):])
    return expected, options


def main():
    asc, folder = sys.argv[1], sys.argv[2]
    cases = sorted(n for n in os.listdir(folder) if n.endswith(".as"))
    failures = []
    with tempfile.TemporaryDirectory(prefix="asc-cases-") as out:
        movies, wanted = [], []
        for name in cases:
            expected, options = read_case(os.path.join(folder, name))
            swf = os.path.join(out, name[:-3] + ".swf")
            proc = subprocess.run([asc] + options + ["-I", folder, "-o", swf, os.path.join(folder, name)],
                                  capture_output=True, text=True)
            if proc.returncode != 0:
                failures.append("%s: parlo-asc failed: %s" % (name, proc.stderr.strip()))
                continue
            movies.append(swf)
            wanted.append((name, expected))
        results = oracle_run.run(movies) if movies else []
        for (name, expected), result in zip(wanted, results):
            if not result.get("ok"):
                failures.append("%s: the player failed: %s" % (name, result.get("error")))
                continue
            got = result["traces"]
            bad = oracle_run.problems(result)
            if got != expected or bad:
                lines = ["%s: trace output differs" % name]
                for i in range(max(len(got), len(expected))):
                    g = got[i] if i < len(got) else "<missing>"
                    e = expected[i] if i < len(expected) else "<none expected>"
                    lines.append("  %s %-30r %r" % ("  " if g == e else "!!", e, g))
                lines += ["  player: " + b for b in bad]
                failures.append("\n".join(lines))
    for f in failures:
        print(f)
    print("%d of %d cases match" % (len(cases) - len(failures), len(cases)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

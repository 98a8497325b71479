"""Differential tests of the built-in objects: each case in the folder is an ActionScript file
whose expected trace lines follow "//> "; it is compiled with parlo-asc and run in parlo-play and
in the reference player, and both must trace exactly those lines. A case with a line
"// reference differs: WHY" is checked in parlo-play only (the reason says where the reference
player departs from the original). Files beside the cases that are not scripts are what the
movies may load.
usage: builtins_oracle.py PARLO_ASC PARLO_PLAY CASES_FOLDER
"""
import os
import shutil
import subprocess
import sys
import tempfile

import oracle_run

FRAMES = "3"  # the loads of a case finish one frame after they start


def main():
    asc, play, folder = sys.argv[1:4]
    cases = sorted(n for n in os.listdir(folder) if n.endswith(".as"))
    failures = []
    with tempfile.TemporaryDirectory(prefix="avm1-builtins-") as out:
        for name in os.listdir(folder):
            if not name.endswith(".as"):
                shutil.copy(os.path.join(folder, name), out)
        movies, checked = [], []
        for name in cases:
            path = os.path.join(folder, name)
            expected, options = oracle_run.expected_traces(path)
            with open(path, encoding="utf-8") as f:
                reference = not any(line.startswith("// reference differs:") for line in f)
            swf = os.path.join(out, name[:-3] + ".swf")
            made = subprocess.run([asc] + options + ["-o", swf, path], capture_output=True, text=True)
            if made.returncode != 0:
                failures.append("%s: parlo-asc failed: %s" % (name, made.stderr.strip()))
                continue
            ran = subprocess.run([play, swf, "--frames", FRAMES], capture_output=True, text=True, timeout=60)
            report = oracle_run.compare(name + " in parlo-play", ran.stdout.splitlines(), expected)
            if report:
                failures.append(report)
            if reference:
                movies.append(swf)
                checked.append((name, expected))
        for (name, expected), result in zip(checked, oracle_run.run(movies) if movies else []):
            if not result.get("ok"):
                failures.append("%s: the reference player failed: %s" % (name, result.get("error")))
                continue
            report = oracle_run.compare(name + " in the reference player", result["traces"], expected)
            if report or oracle_run.problems(result):
                failures.append("\n".join([report or name + ":"] + oracle_run.problems(result)))
    for f in failures:
        print(f)
    print("%d cases, %d also in the reference player: %d failures" % (len(cases), len(movies), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

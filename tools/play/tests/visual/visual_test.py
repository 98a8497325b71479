#!/usr/bin/env python3
"""Visual conformance: every case of the visual corpus through `parlo-play --screenshot`, its
picture compared with expected.png by png_compare, against a known-failures list.

The run fails when a case that is not listed fails, or a listed case passes (so the list only
shrinks). With --report, it prints each failing case with its verdict instead of judging.
"""
import concurrent.futures
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../../engine/avm1/tests"))
from corpus_test import read_known  # noqa: E402  (one reader for both known-failures lists)

TIMEOUT_SECONDS = 60


def run_case(player, compare, folder, out_dir):
    with open(os.path.join(folder, "frames"), encoding="utf-8") as f:
        frames = f.read().strip()
    shot = os.path.join(out_dir, os.path.basename(folder) + ".png")
    try:
        done = subprocess.run([player, os.path.join(folder, "test.swf"), "--frames", frames, "--screenshot", shot],
                              capture_output=True, timeout=TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        return False, "timed out after %d s" % TIMEOUT_SECONDS
    if done.returncode not in (0, 1) or not os.path.exists(shot):
        return False, "exit status %d: %s" % (done.returncode, done.stderr.decode(errors="replace")[-300:])
    verdict = subprocess.run([compare, os.path.join(folder, "expected.png"), shot], capture_output=True, text=True)
    return verdict.returncode == 0, verdict.stdout.strip()


def main():
    args = sys.argv[1:]
    report = "--report" in args
    args = [a for a in args if a != "--report"]
    if len(args) != 4:
        print("usage: visual_test.py PARLO_PLAY PNG_COMPARE CORPUS_DIR KNOWN_FAILURES [--report]", file=sys.stderr)
        return 2
    player, compare, corpus, known_path = args
    if not os.path.isdir(corpus):
        print("visual_test: no corpus at %s" % corpus, file=sys.stderr)
        return 1
    known = read_known(known_path)
    cases = sorted(d for d in os.listdir(corpus) if os.path.isfile(os.path.join(corpus, d, "test.swf")))
    unknown = [name for name in known if name not in cases]
    if unknown:
        print("visual_test: listed but no case: %s" % " ".join(unknown))
        return 1
    with tempfile.TemporaryDirectory() as out_dir, \
            concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        verdicts = pool.map(lambda c: run_case(player, compare, os.path.join(corpus, c), out_dir), cases)
        results = dict(zip(cases, verdicts))
    passed = sum(1 for ok, _ in results.values() if ok)
    print("visual_test: %d of %d cases pass" % (passed, len(cases)))
    bad = 0
    for name in cases:
        ok, why = results[name]
        if report:
            if not ok:
                print("%s %s" % (name, why))
        elif not ok and name not in known:
            print("FAIL (not listed) %s: %s" % (name, why))
            bad += 1
        elif ok and name in known:
            print("PASSES NOW (remove it from the list) %s: %s" % (name, why))
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

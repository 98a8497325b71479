#!/usr/bin/env python3
"""Conformance: every case of the AVM1 corpus through parlo-play, against a known-failures list.

A case passes when `parlo-play test.swf --frames N` prints exactly output.txt (line endings
normalised, leading and trailing empty lines ignored). The run fails when a case that is not
listed fails, or a listed case passes (so the list only shrinks). With --report, it prints each
failing case with its first differing line instead of judging.
"""
import concurrent.futures
import os
import subprocess
import sys

TIMEOUT_SECONDS = 60


def normalise(text):
    lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    while lines and lines[0] == "":
        lines.pop(0)
    while lines and lines[-1] == "":
        lines.pop()
    return lines


def run_case(player, folder):
    with open(os.path.join(folder, "frames"), encoding="utf-8") as f:
        frames = f.read().strip()
    with open(os.path.join(folder, "output.txt"), encoding="utf-8", errors="replace") as f:
        expected = normalise(f.read())
    try:
        done = subprocess.run([player, os.path.join(folder, "test.swf"), "--frames", frames],
                              capture_output=True, timeout=TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        return False, "timed out after %d s" % TIMEOUT_SECONDS
    if done.returncode not in (0, 1):
        return False, "exit status %d: %s" % (done.returncode, done.stderr.decode(errors="replace")[-300:])
    actual = normalise(done.stdout.decode("utf-8", errors="replace"))
    if actual == expected:
        return True, ""
    for i in range(max(len(actual), len(expected))):
        a = actual[i] if i < len(actual) else "<none>"
        e = expected[i] if i < len(expected) else "<none>"
        if a != e:
            return False, "line %d: got %r, want %r" % (i + 1, a[:120], e[:120])
    return False, "differs"


def read_known(path):
    known = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            name, _, reason = line.partition(" ")
            known[name] = reason.strip()
    return known


def main():
    args = sys.argv[1:]
    report = "--report" in args
    args = [a for a in args if a != "--report"]
    if len(args) != 3:
        print("usage: corpus_test.py PARLO_PLAY CORPUS_DIR KNOWN_FAILURES [--report]", file=sys.stderr)
        return 2
    player, corpus, known_path = args
    if not os.path.isdir(corpus):
        print("corpus_test: no corpus at %s" % corpus, file=sys.stderr)
        return 1
    known = read_known(known_path)
    cases = sorted(d for d in os.listdir(corpus) if os.path.isfile(os.path.join(corpus, d, "test.swf")))
    for name in known:
        if name not in cases:
            print("corpus_test: %s is listed but is no case" % name)
            return 1
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        results = dict(zip(cases, pool.map(lambda c: run_case(player, os.path.join(corpus, c)), cases)))
    passed = sum(1 for ok, _ in results.values() if ok)
    print("corpus_test: %d of %d cases pass" % (passed, len(cases)))
    if report:
        for name in cases:
            ok, why = results[name]
            if not ok:
                print("%s %s" % (name, why))
        return 0
    bad = 0
    for name in cases:
        ok, why = results[name]
        if not ok and name not in known:
            print("FAIL (not listed) %s: %s" % (name, why))
            bad += 1
        if ok and name in known:
            print("PASSES NOW (remove it from the list) %s" % name)
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Rewrites the known-failures list from a `corpus_test.py --report` run: cases that pass leave it,
cases that fail keep their reason (a new one gets the first difference as its reason)."""
import sys


def main():
    report, known_path = sys.argv[1:3]
    header, known = [], {}
    for line in open(known_path, encoding="utf-8"):
        if line.startswith("#") or not line.strip():
            header.append(line.rstrip("\n"))
            continue
        name, _, reason = line.strip().partition(" ")
        known[name] = reason
    out = list(header)
    for line in open(report, encoding="utf-8").read().splitlines()[1:]:
        name, _, why = line.partition(" ")
        reason = known.get(name, "")
        if not reason or reason.startswith("differs: "):
            reason = "differs: " + why[:110]
        out.append("%s %s" % (name, reason))
    with open(known_path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()

"""Runs the conversion table in the reference player: one movie per SWF version traces every row
of that version, and each trace line must be the row's expected text.
usage: conversion_oracle.py CONVERSIONS_TABLE
"""
import os
import sys
import tempfile

import conversion_table
import oracle_run


def main():
    rows = conversion_table.read(sys.argv[1])
    failures, checked = [], 0
    with tempfile.TemporaryDirectory(prefix="avm1-conversions-") as out:
        movies = []
        for version in conversion_table.VERSIONS:
            path = os.path.join(out, "v%d.swf" % version)
            with open(path, "wb") as f:
                f.write(conversion_table.movie(rows, version))
            movies.append(path)
        for version, result in zip(conversion_table.VERSIONS, oracle_run.run(movies)):
            if not result.get("ok"):
                failures.append("version %d: the player failed: %s" % (version, result.get("error")))
                continue
            chosen = [r for r in rows if r.low <= version <= r.high]
            traces = result["traces"]
            bad = oracle_run.problems(result)
            if bad or len(traces) != len(chosen):
                failures.append("version %d: %d traces for %d rows %s" % (version, len(traces), len(chosen), bad))
                continue
            for row, seen in zip(chosen, traces):
                checked += 1
                if seen != row.expected:
                    failures.append("line %d, version %d: %s %r: expected %r, the player traced %r" %
                                    (row.line_number, version, row.op, row.inputs, row.expected, seen))
    for f in failures:
        print(f)
    print("%d rows in %d movies: %d checked, %d differ" % (len(rows), len(movies), checked, len(failures)))
    return 1 if failures or not checked else 0


if __name__ == "__main__":
    sys.exit(main())

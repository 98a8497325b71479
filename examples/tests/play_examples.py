#!/usr/bin/env python3
"""Plays every example movie in the reference player, outside the runtime (no `qov` object), and
checks that its script runs to its last trace line without a script error. The engine of our own
does not run scripts yet; this keeps the examples' sources working meanwhile.

Usage: play_examples.py BUILD_EXAMPLES_DIR"""
import os
import sys

import oracle_run

# Outside the runtime the movies take their defaults: no project variables, no module calls.
EXPECTED = {
    "saver/sky.swf": ["sky: 150 stars at speed 3"],
    "saver/preview.swf": ["preview"],
    "saver/settings.swf": ["settings: Stars: 150, Speed: 3"],
    "kiosk/kiosk.swf": ["kiosk: locked"],
    "desktop/desk.swf": ["desk: ready"],
    "desktop/glass.swf": ["glass: ready"],
    "desktop/badge.swf": ["badge: ready"],
    "desktop/overlay.swf": ["overlay: ready"],
    "desktop/notes.swf": ["notes: ready"],
}


def main():
    build = sys.argv[1]
    names = sorted(EXPECTED)
    missing = [n for n in names if not os.path.isfile(os.path.join(build, n))]
    if missing:
        oracle_run.fail("not built: %s" % ", ".join(missing))
    results = oracle_run.run([os.path.join(build, n) for n in names], ["--frames", "3"])
    failures = []
    for name, result in zip(names, results):
        bad = oracle_run.problems(result)
        if bad:
            failures.append("%s: script errors: %s" % (name, "; ".join(bad)))
        report = oracle_run.compare(name, result.get("traces", []), EXPECTED[name])
        if report:
            failures.append(report)
    for f in failures:
        print(f)
    if failures:
        return 1
    print("all %d example movies ran their scripts" % len(names))
    return 0


if __name__ == "__main__":
    sys.exit(main())

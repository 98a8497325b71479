#!/usr/bin/env python3
"""Checks that every example packed and that `parlo-pack inspect` shows what its README promises.

Each example's README.md holds a block fenced as ```inspect whose lines read `PATH = VALUE`:
PATH names a value of the inspect dump (`forms[0].movie`, `embeddedFiles["welcome.txt"]`), VALUE
is a JSON value it must equal, or `file NAME`: a stored file whose content is NAME of the example's
build folder (checked by its SHA-256; packed files by their unpacked content).

Usage: check_examples.py PARLO_PACK SOURCE_DIR BUILD_DIR EXAMPLE..."""
import glob
import hashlib
import json
import os
import re
import subprocess
import sys

TOKEN = re.compile(r'\.?([A-Za-z_][A-Za-z0-9_]*)|\[(\d+)\]|\["([^"]*)"\]')


def promises(readme):
    text = open(readme, encoding="utf-8").read()
    blocks = re.findall(r"^```inspect\n(.*?)^```", text, re.S | re.M)
    if not blocks:
        raise SystemExit("%s: no ```inspect block" % readme)
    for block in blocks:
        for line in block.splitlines():
            if line.strip():
                path, sep, value = line.partition(" = ")
                if not sep:
                    raise SystemExit("%s: not `PATH = VALUE`: %s" % (readme, line))
                yield path.strip(), value.strip()


def lookup(dump, path):
    value, at = dump, 0
    while at < len(path):
        m = TOKEN.match(path, at)
        if not m:
            raise KeyError("cannot read the path at %r" % path[at:])
        key = m.group(1) if m.group(1) is not None else m.group(3)
        value = value[int(m.group(2))] if m.group(2) is not None else value[key]
        at = m.end()
    return value


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def check(packer, source, build, name):
    packages = glob.glob(os.path.join(build, name, "*.package"))
    if len(packages) != 1:
        return ["%s: expected one packed package in %s, found %d" % (name, os.path.join(build, name), len(packages))]
    run = subprocess.run([packer, "inspect", "--show-secrets", packages[0]], capture_output=True, text=True)
    if run.returncode != 0:
        return ["%s: parlo-pack inspect failed (%d): %s" % (name, run.returncode, run.stderr.strip())]
    dump = json.loads(run.stdout)
    problems = []
    for path, expected in promises(os.path.join(source, name, "README.md")):
        try:
            actual = lookup(dump, path)
        except (KeyError, IndexError, TypeError) as e:
            problems.append("%s: %s: not in the dump (%s)" % (name, path, e))
            continue
        if expected.startswith("file "):
            file = os.path.join(build, name, expected[5:])
            want = sha256(file) if os.path.isfile(file) else "(no file %s)" % file
            got = actual.get("sha256") if isinstance(actual, dict) else actual
            if got != want:
                problems.append("%s: %s: stored content %s, %s is %s" % (name, path, got, expected[5:], want))
        elif actual != json.loads(expected):
            problems.append("%s: %s: is %s, the README promises %s" % (name, path, json.dumps(actual), expected))
    return problems


def main():
    if len(sys.argv) < 5:
        raise SystemExit(__doc__)
    packer, source, build = sys.argv[1:4]
    problems = []
    for name in sys.argv[4:]:
        problems += check(packer, source, build, name)
    for p in problems:
        print(p)
    if problems:
        return 1
    print("every example packed as its README says: %s" % ", ".join(sys.argv[4:]))
    return 0


if __name__ == "__main__":
    sys.exit(main())

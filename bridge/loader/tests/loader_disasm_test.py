"""Golden listings of the loader's key functions, as parlo-asc --disasm prints them, with offsets
made relative to each function so that a change elsewhere in the movie does not move them.
usage: loader_disasm_test.py PARLO_ASC LOADER_SWF   (PARLO_UPDATE_GOLDEN=1 rewrites the files)"""
import difflib
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GOLDEN = os.path.join(HERE, "golden")
KEY_FUNCTIONS = ["isApiCall", "escapeArg", "readAnswer", "call", "resolver", "dispatchEvent"]
LINE = re.compile(r"^  ([0-9a-f]{4})  (\s*)(.*)$")


def function_listing(lines, name):
    """The listing of `var name = function ...`: the DefineFunction2 after a Push ending in "name"."""
    for i, line in enumerate(lines[:-1]):
        m, nxt = LINE.match(line), LINE.match(lines[i + 1])
        if not (m and nxt and m.group(3).startswith("Push ") and m.group(3).endswith('"%s"' % name)
                and nxt.group(3).startswith("DefineFunction2 ")):
            continue
        start, indent = int(nxt.group(1), 16), nxt.group(2)
        out = []
        for body in lines[i + 1:]:
            b = LINE.match(body)
            text = re.sub(r"-> ([0-9a-f]{4})", lambda j: "-> +%d" % (int(j.group(1), 16) - start), b.group(3))
            out.append("%+6d  %s%s" % (int(b.group(1), 16) - start, b.group(2)[len(indent):], text))
            if b.group(2) == indent and b.group(3) == "end function":
                return "\n".join(out) + "\n"
    return None


def main():
    asc, loader = sys.argv[1], sys.argv[2]
    proc = subprocess.run([asc, "--disasm", loader], capture_output=True, text=True)
    if proc.returncode != 0:
        print("parlo-asc --disasm failed: " + proc.stderr)
        return 1
    lines = proc.stdout.splitlines()
    update = os.environ.get("PARLO_UPDATE_GOLDEN") == "1"
    failures = 0
    for name in KEY_FUNCTIONS:
        listing = function_listing(lines, name)
        path = os.path.join(GOLDEN, name + ".txt")
        if listing is None:
            print("%s: no function assigned to %s in the loader's listing" % (name, name))
            failures += 1
            continue
        if update:
            os.makedirs(GOLDEN, exist_ok=True)
            with open(path, "w") as f:
                f.write(listing)
            continue
        with open(path) as f:
            want = f.read()
        if listing != want:
            failures += 1
            print("%s differs from %s (PARLO_UPDATE_GOLDEN=1 rewrites it after a review):" % (name, path))
            print("".join(list(difflib.unified_diff(want.splitlines(True), listing.splitlines(True), "golden", "now"))[:40]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

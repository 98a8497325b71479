"""parlo-asc on the command line: help, usage errors (2), bad input (1), and no output on failure.
usage: cli_test.py PARLO_ASC"""
import os
import subprocess
import sys
import tempfile

asc = sys.argv[1]
failures = []


def run(*args):
    return subprocess.run([asc] + list(args), capture_output=True, text=True)


def expect(label, proc, code, stream_text=None, stream="stderr"):
    text = getattr(proc, stream)
    if proc.returncode != code or (stream_text is not None and stream_text not in text):
        failures.append("%s: exit %d, %s=%r" % (label, proc.returncode, stream, text))


with tempfile.TemporaryDirectory() as d:
    good, bad, out = os.path.join(d, "good.as"), os.path.join(d, "bad.as"), os.path.join(d, "out.swf")
    with open(good, "w") as f:
        f.write('trace("ok");\n')
    with open(bad, "w") as f:
        f.write("var x = ;\n")
    expect("--help", run("--help"), 0, "usage: parlo-asc", "stdout")
    expect("no arguments", run(), 2, "no source file given")
    expect("unknown option", run("--frobnicate"), 2, "unknown option --frobnicate")
    expect("missing output", run(good), 2, "no output file given")
    expect("bad version", run("--swf-version", "5", good, "-o", out), 2, "--swf-version needs a number from 6 to 32")
    expect("bad size", run("--size", "10", good, "-o", out), 2, "--size needs WIDTHxHEIGHT")
    expect("bad colour", run("--background", "red", good, "-o", out), 2, "--background needs six hexadecimal digits")
    expect("compile error", run(bad, "-o", out), 1, bad + ":1:9: expected an expression, found ';'")
    if os.path.exists(out):
        failures.append("a failed compile left %s behind" % out)
    expect("missing source", run(os.path.join(d, "none.as"), "-o", out), 1, "none.as:0:0: cannot read file")
    expect("compile", run(good, "-o", out), 0)
    with open(out, "rb") as f:
        if f.read(4) != b"FWS\x08":
            failures.append("the movie does not start with FWS and version 8")
    with open(out, "wb") as f:
        f.write(b"old")
    expect("failed compile keeps old output", run(bad, "-o", out), 1)
    with open(out, "rb") as f:
        if f.read() != b"old":
            failures.append("a failed compile changed the existing output file")
    expect("disasm", run("--disasm", os.path.join(d, "good.as")), 1, "not a SWF file")
    expect("disasm usage", run("--disasm", out, good), 2, "--disasm takes one movie")
    expect("unwritable output", run(good, "-o", os.path.join(d, "no", "such", "dir.swf")), 1, "cannot write the movie")

for f in failures:
    print(f)
sys.exit(1 if failures else 0)

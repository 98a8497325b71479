"""parlo-asc on the command line: help, usage errors (2), bad input (1), and no output on failure.
usage: cli_test.py PARLO_ASC"""
import os
import stat
import subprocess
import sys
import tempfile

asc = sys.argv[1]
failures = []


def run(*args, cwd=None):
    try:
        return subprocess.run([asc] + list(args), capture_output=True, text=True, timeout=60, cwd=cwd)
    except subprocess.TimeoutExpired:
        return subprocess.CompletedProcess(args, -1, "", "(did not end within 60 s)")


def expect(label, proc, code, stream_text=None, stream="stderr"):
    text = getattr(proc, stream)
    if proc.returncode != code or (stream_text is not None and stream_text not in text):
        failures.append("%s: exit %d, %s=%r" % (label, proc.returncode, stream, text[:300]))


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text.encode() if isinstance(text, str) else text)


with tempfile.TemporaryDirectory() as d:
    good, bad, out = os.path.join(d, "good.as"), os.path.join(d, "bad.as"), os.path.join(d, "out.swf")
    write(good, 'trace("ok");\n')
    write(bad, "var x = ;\n")
    expect("--help", run("--help"), 0, "usage: parlo-asc", "stdout")
    expect("--version", run("--version"), 0, "parlo-asc 0.", "stdout")
    expect("no arguments", run(), 2, "no source file given")
    expect("unknown option", run("--frobnicate"), 2, "unknown option --frobnicate")
    expect("missing output", run(good), 2, "no output file given")
    expect("bad version", run("--swf-version", "5", good, "-o", out), 2, "--swf-version needs a number from 6 to 32")
    expect("bad size", run("--size", "10", good, "-o", out), 2, "--size needs WIDTHxHEIGHT")
    expect("bad colour", run("--background", "red", good, "-o", out), 2, "--background needs six hexadecimal digits")
    usage = run("--frobnicate")
    if usage.stderr != "parlo-asc: unknown option --frobnicate; see parlo-asc --help\n":
        failures.append("a usage error prints more than its one line: %r" % usage.stderr)
    expect("compile error", run(bad, "-o", out), 1, bad + ":1:9: expected an expression, found ';'")
    if os.path.exists(out):
        failures.append("a failed compile left %s behind" % out)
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

    # Files that cannot be read or written: the system's reason, and a source is named without
    # a position.
    missing = os.path.join(d, "none.as")
    expect("missing source", run(missing, "-o", out), 1, missing + ": cannot read: No such file or directory\n")
    expect("unwritable output", run(good, "-o", os.path.join(d, "no", "such", "dir.swf")), 1,
           "parlo-asc: cannot write %s: No such file or directory" % os.path.join(d, "no", "such", "dir.swf"))

    # Bad input: each of these crashed, hung, grew without bound or wrote a wrong movie.
    sparse = os.path.join(d, "sparse.as")
    with open(sparse, "wb") as f:
        f.truncate(3 << 30)
    folder = os.path.join(d, "folder")
    os.mkdir(folder)
    write(os.path.join(d, "zero_include.as"), '#include "/dev/zero"\n')
    write(os.path.join(d, "loop", "a.as"), '#include "./a.as"\n')
    write(os.path.join(d, "loop", "b.as"), '#include "sub/c.as"\n')
    write(os.path.join(d, "loop", "sub", "c.as"), '#include "../sub/../b.as"\n')
    write(os.path.join(d, "nul.as"), b'trace("a\x00b");\n')
    write(os.path.join(d, "parens.as"), "trace(" + "(" * 199 + "1" + ")" * 199 + ");\n")
    chains = {"sum": "x = 1" + "+1" * 50000, "calls": "x = f" + "()" * 50000,
              "members": "x = x" + ".a" * 50000, "indexes": "x = x" + "[0]" * 50000}
    for name, text in chains.items():
        write(os.path.join(d, "chain_%s.as" % name), text + ";\n")
    too_long = "expression too long: more than 1000 operators, calls or member accesses in a row"
    bad_input = [
        # label, arguments, exit code, text on stderr
        ("a device as source", ["/dev/zero", "-o", out], 1, "/dev/zero: cannot read: Not a regular file"),
        ("a folder as source", [folder, "-o", out], 1, folder + ": cannot read: Is a directory"),
        ("a 3 GB source", [sparse, "-o", out], 1, sparse + ": cannot read: Larger than 16 MiB"),
        ("a device included", [os.path.join(d, "zero_include.as"), "-o", out], 1,
         'zero_include.as:1:10: cannot read included file "/dev/zero": Not a regular file'),
        ("a device listed", ["--disasm", "/dev/zero"], 1, "/dev/zero: cannot read: Not a regular file"),
        ("a folder listed", ["--disasm", folder], 1, folder + ": cannot read: Is a directory"),
        ("a loop through ./", [os.path.join(d, "loop", "a.as"), "-o", out], 1, '"%s/loop/./a.as" includes itself' % d),
        ("a loop through ..", [os.path.join(d, "loop", "b.as"), "-o", out], 1,
         '"%s/loop/sub/../sub/../b.as" includes itself' % d),
        ("a zero byte in a string", [os.path.join(d, "nul.as"), "-o", out], 1,
         "nul.as:1:9: a string cannot hold a NUL character"),
    ] + [("a chain of 50,000 " + name, [os.path.join(d, "chain_%s.as" % name), "-o", out], 1, too_long)
         for name in chains]
    for label, args, code, text in bad_input:
        if os.path.exists(out):
            os.remove(out)
        expect(label, run(*args), code, text)
        if os.path.exists(out):
            failures.append("%s: a movie was written" % label)
    expect("199 parentheses", run(os.path.join(d, "parens.as"), "-o", out), 0)

    # The output goes only where a regular file or nothing is: never over a device, a pipe, a
    # folder or one of the inputs.
    fifo, empty = os.path.join(d, "pipe"), os.path.join(d, "empty")
    os.mkfifo(fifo)
    os.mkdir(empty)
    main_as, lib_as = os.path.join(d, "inc", "main.as"), os.path.join(d, "inc", "lib.as")
    outputs = [
        ("output over a pipe", fifo, "parlo-asc: cannot write %s: Not a regular file" % fifo),
        ("output over a folder", empty, "parlo-asc: cannot write %s: Is a directory" % empty),
        ("output over the source", main_as, "parlo-asc: cannot write %s: it is also an input" % main_as),
        ("output over an include", os.path.join(d, "inc", ".", "lib.as"), "it is also an input (%s)" % lib_as),
    ]
    for label, target, text in outputs:
        write(main_as, '#include "lib.as"\ntrace(1);\n')
        write(lib_as, "var lib = 1;\n")
        before = os.lstat(target)
        expect(label, run(main_as, "-o", target), 1, text)
        after = os.lstat(target)
        if (stat.S_IFMT(after.st_mode), after.st_ino, after.st_size) != (
                stat.S_IFMT(before.st_mode), before.st_ino, before.st_size):
            failures.append("%s: %s was replaced" % (label, target))

for f in failures:
    print(f)
sys.exit(1 if failures else 0)

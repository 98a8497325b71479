"""The loader movie against a stand-in runtime in the reference player: the hand-shake requests,
argument escaping, API objects built from the schema, calls from the runtime and events, the JSON
reader, the form id placeholder, loading ~swd(id+1).dat into level 0, and a second level-0 movie.
usage: loader_oracle_test.py PARLO_ASC LOADER_SWF"""
import os
import subprocess
import sys
import tempfile

import oracle_run

HERE = os.path.dirname(os.path.abspath(__file__))
failures = []


def check(label, got, want):
    if got != want:
        failures.append("%s:\n  expected %r\n  seen     %r" % (label, want, got))


def compile_movie(asc, source, out):
    proc = subprocess.run([asc, "--swf-version", "8", "-o", out, os.path.join(HERE, source)], capture_output=True, text=True)
    if proc.returncode != 0:
        oracle_run.fail("parlo-asc failed on %s: %s" % (source, proc.stderr))


def place_loader(loader, form_id, path):
    with open(path, "wb") as f:
        f.write(loader.replace(b"!}id}!", b"%06d" % form_id, 1))


def main():
    asc, loader_path = sys.argv[1], sys.argv[2]
    with open(loader_path, "rb") as f:
        loader = f.read()
    check("placeholder occurrences", loader.count(b"!}id}!"), 1)
    listing = subprocess.run([asc, "--disasm", loader_path], capture_output=True, text=True).stdout
    header = listing.splitlines()[0] if listing else ""
    if not (header.startswith("FWS version 8,") and " 1 frame," in header):
        failures.append("the loader is not an uncompressed version-8 movie of one frame: " + header)
    for tag in ("ScriptLimits recursion=2000 timeout=65535s", "SetBackgroundColor", "DefineShape", "PlaceObject2", "DoAction"):
        if tag not in listing:
            failures.append("the loader movie has no %s tag" % tag)

    with tempfile.TemporaryDirectory(prefix="loader-test-") as work:
        answered, silent = os.path.join(work, "answered"), os.path.join(work, "silent")
        os.makedirs(answered)
        os.makedirs(silent)
        compile_movie(asc, "prelude.as", os.path.join(answered, "prelude.swf"))
        place_loader(loader, 7, os.path.join(answered, "~swd8.swf"))
        compile_movie(asc, "form_movie.as", os.path.join(answered, "~swd8.dat"))
        compile_movie(asc, "again.as", os.path.join(answered, "again.swf"))
        compile_movie(asc, "prelude_silent.as", os.path.join(silent, "prelude.swf"))
        place_loader(loader, 0, os.path.join(silent, "~swd1.swf"))
        compile_movie(asc, "silent_form.as", os.path.join(silent, "~swd1.dat"))
        results = oracle_run.run([os.path.join(answered, "prelude.swf"), os.path.join(silent, "prelude.swf")],
                                 ["--host", os.path.join(HERE, "standin_runtime.js"), "--virtual-host", "parlo.test",
                                  "--frames", "10"])

    answered_run, silent_run = results
    for run in results:
        if not run.get("ok"):
            oracle_run.fail("the player failed: %s" % run.get("error"))
        for problem in oracle_run.problems(run):
            failures.append("player: " + problem)

    expected, _ = oracle_run.expected_traces(os.path.join(HERE, "form_movie.as"))
    expected.append("again same qov true handler undefined")
    report = oracle_run.compare("form movie", answered_run["traces"], expected)
    if report:
        failures.append(report)

    requests = [(c[0], c[1], c[2]) for c in answered_run["extCalls"]]
    check("hand-shake", requests[:4], [
        ("qov.hasEI", "null", None),
        ("qov.initialise", "000007", '<{parlo}>""'),
        ("qov.initforms", "000007", '<{parlo}>""'),
        ("qov.initppsv", "000007", '<{parlo}>""'),
    ])
    check("calls from the form movie", [(c[0], c[2], c[3]) for c in answered_run["extCalls"][4:]], [
        ("qov.Application.exit", "", []),
        ("qov.Application.echo", '<{parlo}>"a@co@b@dq@c@amp@d","<x>"', ['a,b"c&d', "<x>"]),
        ("qov.Application.getList", "", []),
        ("qov.Application.gettitle", "", []),
        ("qov.Application.settitle", '<{parlo}>"New"', ["New"]),
        ("qov.Application.gettitle", "", []),
        ("qov.Browser.create", '<{parlo}>"-1","http://x/?a=1@amp@b=2"', ["-1", "http://x/?a=1&b=2"]),
        ("qov.Browser.navigate", '<{parlo}>"5","page"', ["5", "page"]),
        ("qov.Browser.getwidth", '<{parlo}>"5"', ["5"]),
        ("qov.Application.createForm", '<{parlo}>"second","standard"', ["second", "standard"]),
        ("qov.initforms", '<{parlo}>""', [""]),
        ("qov.initforms", '<{parlo}>""', [""]),
        ("qov.Forms.close", '<{parlo}>"tools"', ["tools"]),
        ("qov.Application.sync", '<{parlo}>""', [""]),
    ])
    check("calls that do not wait", [f[:2] for f in answered_run["fscommands"]],
          [["FSCommand:qov.Application.beep", ""], ["FSCommand:qov.Application.later", "x"]])

    check("silent run", silent_run["traces"], [
        "form movie ~swd1.dat",
        "hasEI false formid 000000 Application function",
        "call answers undefined",
    ])
    check("silent run requests", silent_run["extCalls"], [])

    for f in failures:
        print(f)
    print("loader: %d problems" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

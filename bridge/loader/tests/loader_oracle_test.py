"""The loader movie against a stand-in runtime in the reference player: the hand-shake requests,
argument escaping, API objects built from the schema, calls from the runtime and events, the JSON
reader, the form id placeholder, loading ~swd(id+1).dat into level 0, and a second level-0 movie;
then the variable pairs of "qov.initppsv", and hand-shakes that find no runtime.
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


# Plays the part of the runtime's player on Windows: the loader's frame handler runs only there,
# and the reference player reports another system. Then the loader replaces this movie.
WINDOWS = '_global.System = {capabilities: {os: "Windows XP"}};\n'
PRELUDE = """flash.external.ExternalInterface.call("standinMode", "%s");
loadMovieNum("%s", 0);
"""
# Stand-in modes in which the runtime does not answer "qov.hasEI": nothing, or one of these texts.
SILENT_MODES = ["silent", "null", "undefined"]


def compile_movie(asc, source, out):
    proc = subprocess.run([asc, "--swf-version", "8", "-o", out, os.path.join(HERE, source)], capture_output=True, text=True)
    if proc.returncode != 0:
        oracle_run.fail("parlo-asc failed on %s: %s" % (source, proc.stderr))


def prepare(asc, loader, folder, mode, form_id, form_source, system=WINDOWS):
    """A folder with the prelude, the loader for form_id and the form's movie; the prelude's path."""
    os.makedirs(folder)
    prelude = os.path.join(folder, "prelude.as")
    with open(prelude, "w") as f:
        f.write(system + PRELUDE % (mode, "~swd%d.swf" % (form_id + 1)))
    compile_movie(asc, prelude, os.path.join(folder, "prelude.swf"))
    place_loader(loader, form_id, os.path.join(folder, "~swd%d.swf" % (form_id + 1)))
    compile_movie(asc, form_source, os.path.join(folder, "~swd%d.dat" % (form_id + 1)))
    return os.path.join(folder, "prelude.swf")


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
        movies = [prepare(asc, loader, os.path.join(work, "answered"), "answer", 7, "form_movie.as"),
                  prepare(asc, loader, os.path.join(work, "pairs"), "pairs", 41, "pairs_form.as")]
        compile_movie(asc, "again.as", os.path.join(work, "answered", "again.swf"))
        for mode in SILENT_MODES:
            movies.append(prepare(asc, loader, os.path.join(work, mode), mode, 0, "silent_form.as"))
        # On another system the loader builds qov but neither calls the runtime nor loads the form.
        movies.append(prepare(asc, loader, os.path.join(work, "other"), "answer", 0, "silent_form.as", system=""))
        results = oracle_run.run(movies, ["--host", os.path.join(HERE, "standin_runtime.js"), "--virtual-host", "parlo.test",
                                          "--frames", "10"])

    answered_run, pairs_run, silent_runs, other_run = results[0], results[1], results[2:-1], results[-1]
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
        ("qov.Application.getisMinimized", "", []),
        ("qov.Browser.create", '<{parlo}>"-1","http://x/?a=1@amp@b=2"', ["-1", "http://x/?a=1&b=2"]),
        ("qov.Browser.navigate", '<{parlo}>"5","page"', ["5", "page"]),
        ("qov.Browser.getwidth", '<{parlo}>"5"', ["5"]),
        ("qov.HTTP.create", '<{parlo}>"-1"', ["-1"]),
        ("qov.HTTP.setid", '<{parlo}>"-1","3"', ["-1", "3"]),
        ("qov.Application.createForm", '<{parlo}>"second","standard"', ["second", "standard"]),
        ("qov.initforms", '<{parlo}>""', [""]),
        ("qov.initforms", '<{parlo}>""', [""]),
        ("qov.Forms.close", '<{parlo}>"tools"', ["tools"]),
        ("qov.Application.sync", '<{parlo}>""', [""]),
        ("qov.hasEI", '<{parlo}>""', [""]),
    ])
    check("calls that do not wait", [f[:2] for f in answered_run["fscommands"]],
          [["FSCommand:qov.Application.beep", ""], ["FSCommand:qov.Application.later", "x"], ["FSCommand:qov.ping", "p"]])

    expected, _ = oracle_run.expected_traces(os.path.join(HERE, "pairs_form.as"))
    report = oracle_run.compare("pairs form movie", pairs_run["traces"], expected)
    if report:
        failures.append(report)
    check("pairs run form id", [c[1] for c in pairs_run["extCalls"][1:4]], ["000041"] * 3)

    for mode, run in zip(SILENT_MODES, silent_runs):
        check("%s run" % mode, run["traces"], [
            "form movie ~swd1.dat",
            "hasEI false formid 000000 Application function",
            "call answers undefined",
        ])
        check("%s run requests" % mode, [c[:3] for c in run["extCalls"]], [["qov.hasEI", "null", None]])
    check("run on another system", (other_run["traces"], other_run["extCalls"]), ([], []))

    for f in failures:
        print(f)
    print("loader: %d problems" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

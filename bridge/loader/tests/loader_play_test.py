"""The loader movie in parlo-play against a stand-in host, beside the reference player: the
reference plays the loader against the stand-in runtime (standin_runtime.js); its answers become
parlo-play's file of canned answers; then both must have sent the same requests, in the same
order, with the same texts, and the form's movie must have traced the same lines. Once with a
runtime that answers, and once for each way of not answering the hand-shake.
usage: loader_play_test.py PARLO_ASC PARLO_PLAY LOADER_SWF"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import oracle_run
from loader_oracle_test import HERE, SILENT_MODES, compile_movie, place_loader, prepare

# (stand-in mode, form id, form movie): the movie's "//>" lines hold what the answered run traces.
RUNS = [("answer", 7, "handshake_form.as")] + [(mode, 0, "silent_form.as") for mode in SILENT_MODES]


def xml_text(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def canned_answers(calls):
    """The reference host's answers, in order per name, as a runtime hands them to the player; a
    call it left unanswered gets no line, so nobody answers it here either."""
    lines = ["# what the reference player's stand-in runtime answered, call by call"]
    for name, _, _, _, seen in calls:
        if seen is not None:
            lines.append("%s\t<string>%s</string>" % (name, xml_text(seen)))
    return "\n".join(lines) + "\n"


def request_of(line):
    """(name, first string argument, second string argument) of a "host< " line."""
    invoke = ET.fromstring(line[len("host< "):])
    texts = [a.text or "" for a in invoke.find("arguments")]
    texts += [None] * (2 - len(texts))
    return (invoke.get("name"), texts[0], texts[1])


def play_ours(asc, play, loader, folder, form_id, form_source, calls):
    """parlo-play's requests (qov.* only: the stand-in records no others) and traces."""
    os.makedirs(folder)
    movie = os.path.join(folder, "~swd%d.swf" % (form_id + 1))
    place_loader(loader, form_id, movie)
    compile_movie(asc, form_source, os.path.join(folder, "~swd%d.dat" % (form_id + 1)))
    answers = os.path.join(folder, "answers.txt")
    with open(answers, "w", encoding="utf-8") as f:
        f.write(canned_answers(calls))
    proc = subprocess.run([play, movie, "--host", answers, "--frames", "10"], capture_output=True, text=True,
                          timeout=60)
    lines = proc.stdout.splitlines()
    requests = [r for r in (request_of(l) for l in lines if l.startswith("host< ")) if r[0].startswith("qov.")]
    problem = "parlo-play exit %d: %s" % (proc.returncode, proc.stderr) if proc.returncode != 0 else None
    return requests, [l for l in lines if not l.startswith("host< ")], problem


def main():
    asc, play, loader_path = sys.argv[1:4]
    with open(loader_path, "rb") as f:
        loader = f.read()
    failures = []
    with tempfile.TemporaryDirectory(prefix="loader-play-") as work:
        preludes = [prepare(asc, loader, os.path.join(work, "reference-" + mode), mode, form_id, source)
                    for mode, form_id, source in RUNS]
        references = oracle_run.run(preludes, ["--host", os.path.join(HERE, "standin_runtime.js"),
                                               "--virtual-host", "parlo.test", "--frames", "10"])
        for (mode, form_id, source), reference in zip(RUNS, references):
            if not reference.get("ok"):
                oracle_run.fail("the reference player failed: %s" % reference.get("error"))
            want_requests = [tuple(c[:3]) for c in reference["extCalls"]]
            got_requests, traces, problem = play_ours(asc, play, loader, os.path.join(work, "ours-" + mode), form_id,
                                                      source, reference["extCalls"])
            if problem:
                failures.append("%s: %s" % (mode, problem))
            report = oracle_run.compare("%s: parlo-play beside the reference" % mode, traces, reference["traces"])
            if report:
                failures.append(report)
            for i in range(max(len(got_requests), len(want_requests))):
                got = got_requests[i] if i < len(got_requests) else "<missing>"
                want = want_requests[i] if i < len(want_requests) else "<missing>"
                if got != want:
                    failures.append("%s: request %d: reference %r, parlo-play %r" % (mode, i + 1, want, got))
            if mode == "answer":
                # The reference itself traced what the form movie expects, after the whole hand-shake.
                expected, _ = oracle_run.expected_traces(os.path.join(HERE, source))
                report = oracle_run.compare("answer: the reference", reference["traces"], expected)
                if report:
                    failures.append(report)
                if [r[0] for r in want_requests[:4]] != ["qov.hasEI", "qov.initialise", "qov.initforms", "qov.initppsv"]:
                    failures.append("the reference hand-shake is not the four calls: %r" % want_requests[:4])
            print("%s: %d requests, %d traces" % (mode, len(got_requests), len(traces)))

    for f in failures:
        print(f)
    print("loader in parlo-play: %d problems" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

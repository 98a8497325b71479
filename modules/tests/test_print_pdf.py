#!/usr/bin/env python3
"""printVar on a real printer: a private print server with a PDF queue as the default printer,
seen by Wine through the system's print library; the three lines must come out on one page, in
order, one line height apart, in a document named with the title."""
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import parlo_wine

TITLE = "Parlo Print Check"
QUEUE = "ParloPDF"
failures = []


def check(cond, what):
    print(("ok: " if cond else "FAIL: ") + what)
    if not cond:
        failures.append(what)


def wait_for(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise parlo_wine.HarnessError("timed out waiting for " + what)
        time.sleep(0.1)


class PrintServer:
    """cupsd with its configuration, spool and socket in a private folder (short, for the socket
    path limit), and a PDF queue whose output folder is set by a per-queue file of the backend."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="parlo-cups-")
        os.chmod(self.root, 0o755)  # the filters run as the print user and read the spool
        self.socket = os.path.join(self.root, "cups.sock")
        self.out = os.path.join(self.root, "out")
        self.backend_name = "parlo%d" % os.getpid()
        self.backend_conf = "/etc/cups/cups-pdf-%s.conf" % self.backend_name
        self.process = None
        for d in ("spool", "cache", "state", "log", "out"):
            os.makedirs(os.path.join(self.root, d))
        with open(os.path.join(self.root, "cupsd.conf"), "w") as f:
            f.write("Listen %s\nLogLevel warn\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                    % self.socket)
        with open(os.path.join(self.root, "cups-files.conf"), "w") as f:
            f.write("".join("%s %s\n" % kv for kv in (
                ("ServerRoot", self.root), ("RequestRoot", self.root + "/spool"),
                ("TempDir", self.root + "/spool"), ("CacheDir", self.root + "/cache"),
                ("StateDir", self.root + "/state"), ("AccessLog", self.root + "/log/access_log"),
                ("ErrorLog", self.root + "/log/error_log"), ("PageLog", self.root + "/log/page_log"))))
        with open(self.backend_conf, "w") as f:
            f.write("Out %s\nAnonDirName %s\nLabel 0\n" % (self.out, self.out))
        self.env = dict(os.environ, CUPS_SERVER=self.socket)
        self.process = subprocess.Popen(
            ["cupsd", "-f", "-c", self.root + "/cupsd.conf", "-s", self.root + "/cups-files.conf"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        wait_for(lambda: os.path.exists(self.socket) or self.process.poll() is not None, 20, "cupsd's socket")
        if self.process.poll() is not None:
            raise parlo_wine.HarnessError("cupsd stopped at its start:\n" + self.log())
        self.run(["lpadmin", "-p", QUEUE, "-E", "-v", "cups-pdf:/" + self.backend_name,
                  "-P", "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"])
        self.run(["lpadmin", "-d", QUEUE])

    def run(self, args):
        r = subprocess.run(args, env=self.env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                           timeout=30)
        if r.returncode != 0:
            raise parlo_wine.HarnessError("%s failed (%d): %s" % (" ".join(args), r.returncode, r.stderr))
        return r.stdout

    def completed_jobs(self):
        return [l for l in self.run(["lpstat", "-W", "completed", "-o", QUEUE]).splitlines() if l.strip()]

    def log(self):
        try:
            with open(self.root + "/log/error_log", errors="replace") as f:
                return f.read()[-3000:]
        except OSError:
            return ""

    def close(self):
        if self.process and self.process.poll() is None:
            try:
                self.run(["lpadmin", "-x", QUEUE])
            except (parlo_wine.HarnessError, subprocess.TimeoutExpired) as e:
                print("note: " + str(e))
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=20)
        if os.path.exists(self.backend_conf):
            os.unlink(self.backend_conf)
        shutil.rmtree(self.root, ignore_errors=True)


def read_pdf(pdf):
    """The title, the page count and (word, xMin, yMin) of every word, from pdftotext's boxes."""
    html = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True, timeout=60,
                          check=True).stdout
    title = re.search(r"<title>([^<]*)</title>", html)
    words = [(m.group(3), float(m.group(1)), float(m.group(2))) for m in
             re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>', html)]
    return title.group(1) if title else None, html.count("<page "), words


if os.geteuid() != 0:
    print("skip: the PDF backend runs only under a print server started as root")
    sys.exit(77)
for tool in ("cupsd", "lpadmin", "lpstat", "pdftotext"):
    if shutil.which(tool) is None:
        raise parlo_wine.HarnessError("missing %s (run scripts/setup)" % tool)

server = PrintServer()
try:
    # Wine reads the printers of the print server its processes are started with.
    os.environ["CUPS_SERVER"] = server.socket
    probe = os.path.join(parlo_wine.build_dir(), "modules", "tests", "modules_print_probe.exe")
    with parlo_wine.WineSession("print_pdf") as s:
        code, out = s.run_tool(probe, timeout=120)
        check(code == 0 and "probe: printed" in out, "the probe printed (%d): %r" % (code, out))
    wait_for(lambda: server.completed_jobs(), 90, "the print job to complete\n" + server.log())
    pdfs = glob.glob(os.path.join(server.out, "*.pdf"))
    check(len(pdfs) == 1, "one PDF written: %r" % pdfs)
    if pdfs:
        title, pages, words = read_pdf(pdfs[0])
        check(title == TITLE, "titled %r: %r" % (TITLE, title))
        check(pages == 1, "one page: %d" % pages)
        check([w for w, _, _ in words] == ["one", "two", "three"], "the three lines in order: %r" % words)
        if len(words) == 3:
            xs = [x for _, x, _ in words]
            ys = [y for _, _, y in words]
            check(max(xs) - min(xs) < 0.5, "the lines start at one x: %r" % xs)
            check(ys[1] - ys[0] > 0 and abs((ys[2] - ys[1]) - (ys[1] - ys[0])) < 0.5,
                  "one line height apart: %r" % ys)
finally:
    server.close()
sys.exit(1 if failures else 0)

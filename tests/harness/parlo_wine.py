"""Wine harness for Parlo's end-to-end tests.

A `WineSession` is one private world: a copy of the build's Wine prefix, its own wineserver and its
own Xvfb display, so tests can run side by side without seeing each other's windows or pointer.
One Wine desktop is started with the session and held up until it closes.
It starts programs (under our debugger-loop runner by default, which reports whole debugger
texts), waits for debugger lines with a time bound, lists windows, sends real input with xdotool,
takes screenshots and ends every process it started, by PID.

Environment (set by ctest): PARLO_BUILD (the Windows build folder), PARLO_SOURCE, and
PARLO_NATIVE_BUILD (the native build folder, for parlo-pack and the other tools).
"""

import fcntl
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

REQUIRED_TOOLS = ("wine", "wineserver", "wineboot", "Xvfb", "xdotool")


class HarnessError(RuntimeError):
    pass


def require_tools(tools=REQUIRED_TOOLS):
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        raise HarnessError("missing test tools: %s (run scripts/setup)" % ", ".join(missing))


def build_dir():
    path = os.environ.get("PARLO_BUILD")
    if not path:
        raise HarnessError("PARLO_BUILD is not set; run the test through ctest")
    return path


def native_build_dir():
    path = os.environ.get("PARLO_NATIVE_BUILD")
    if not path:
        raise HarnessError("PARLO_NATIVE_BUILD is not set; configure the Windows build through scripts/test")
    return path


def runtime_path():
    return os.path.join(build_dir(), "shell", "parlo.scr")


def harness_tool(name):
    return os.path.join(build_dir(), "tests", "harness", name)


def template_prefix():
    return os.path.join(build_dir(), "wine", "prefix")


def _base_env(prefix, scratch_home):
    env = dict(os.environ)
    env.update({
        "WINEPREFIX": prefix,
        "WINEARCH": "win32",
        "WINEDEBUG": "-all",
        "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
        "HOME": scratch_home,
    })
    return env


def make_template_prefix():
    """Creates the build's Wine prefix once (no Mono or Gecko prompts, no window-manager delays,
    no crash dialog, Wine's fonts). Safe to call from parallel runs."""
    require_tools()
    prefix = template_prefix()
    os.makedirs(os.path.dirname(prefix), exist_ok=True)
    stamp = os.path.join(prefix, ".parlo-ready")
    version = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
    with open(prefix + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if os.path.exists(stamp) and open(stamp).read() == version:
            return prefix
        shutil.rmtree(prefix, ignore_errors=True)
        home = tempfile.mkdtemp(prefix="parlo-home-")
        try:
            env = _base_env(prefix, home)
            env.pop("DISPLAY", None)
            _run(["wineboot", "-i"], env, 180)
            for args in (
                ["reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/t", "REG_SZ", "/d", "N", "/f"],
                ["reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog", "/t", "REG_DWORD", "/d", "0", "/f"],
            ):
                _run(["wine"] + args, env, 60)
            _run(["wineserver", "-w"], env, 60)
            fonts = os.path.join(prefix, "drive_c", "windows", "Fonts")
            os.makedirs(fonts, exist_ok=True)
            src = "/usr/share/wine/fonts"
            if os.path.isdir(src):
                for f in os.listdir(src):
                    if f.lower().endswith(".ttf"):
                        shutil.copy(os.path.join(src, f), fonts)
        finally:
            shutil.rmtree(home, ignore_errors=True)
        with open(stamp, "w") as f:
            f.write(version)
    return prefix


def _run(args, env, timeout):
    r = subprocess.run(args, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, timeout=timeout)
    if r.returncode != 0:
        raise HarnessError("%s failed (%d): %s" % (" ".join(args), r.returncode, r.stderr.decode(errors="replace")[-2000:]))


def _copy_prefix(src, dst):
    """A session's prefix: hard links to the template's read-only bulk (the system DLLs), real
    copies of everything Wine writes (the registry files and the users' folders)."""
    subprocess.run(["cp", "-al", src, dst], check=True)
    for name in os.listdir(dst):
        if name.endswith(".reg"):
            os.unlink(os.path.join(dst, name))
            shutil.copy2(os.path.join(src, name), os.path.join(dst, name))
    users = os.path.join(dst, "drive_c", "users")
    shutil.rmtree(users)
    subprocess.run(["cp", "-a", os.path.join(src, "drive_c", "users"), users], check=True)


def _kill_group(popen):
    """Ends a program we started in a session of its own, with whatever it started."""
    if popen.poll() is None:
        try:
            os.killpg(popen.pid, signal.SIGKILL)
        except OSError:
            pass
        try:
            popen.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass


def to_windows_path(path):
    """Z: maps the Unix root in every prefix."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class RuntimeProcess:
    """A program started in a session. `lines` collects its debugger texts (under dbgrun) or,
    with debug_channel=True, the texts Wine's debug channels print (cut after ~290 characters)."""

    def __init__(self, popen, via_dbgrun):
        self.popen = popen
        self.pid = popen.pid
        self.lines = []
        self.stderr_lines = []
        self._cond = threading.Condition()
        self._via_dbgrun = via_dbgrun
        self._readers = [threading.Thread(target=self._read_stdout, daemon=True),
                         threading.Thread(target=self._read_stderr, daemon=True)]
        for t in self._readers:
            t.start()

    def _add(self, text):
        with self._cond:
            self.lines.append(text)
            self._cond.notify_all()

    def _read_stdout(self):
        for raw in self.popen.stdout:
            line = raw.decode("utf-8", errors="replace").rstrip("\r\n")
            if self._via_dbgrun and line.startswith('"'):
                try:
                    self._add(json.loads(line))
                    continue
                except ValueError:
                    pass
            with self._cond:
                self.stderr_lines.append(line)

    _CHANNEL = re.compile(r':(?:warn|trace):(?:debugstr|seh):OutputDebugString[AW] "(.*)"$')

    def _read_stderr(self):
        for raw in self.popen.stderr:
            line = raw.decode("utf-8", errors="replace").rstrip("\r\n")
            m = self._CHANNEL.search(line)
            if m and not self._via_dbgrun:
                text = m.group(1).encode("latin-1", errors="replace").decode("unicode_escape", errors="replace")
                self._add(text)
            else:
                with self._cond:
                    self.stderr_lines.append(line)

    def wait_for_line(self, pattern, timeout=20):
        """Returns the first debugger text matching `pattern` (a regular expression)."""
        rx = re.compile(pattern)
        deadline = time.monotonic() + timeout
        with self._cond:
            seen = 0
            while True:
                for text in self.lines[seen:]:
                    if rx.search(text):
                        return text
                seen = len(self.lines)
                left = deadline - time.monotonic()
                if left <= 0 or (self.popen.poll() is not None and seen == len(self.lines)
                                 and not any(t.is_alive() for t in self._readers)):
                    raise HarnessError("no debugger line matching %r within %ss; got: %r; stderr tail: %r"
                                       % (pattern, timeout, self.lines[-20:], self.stderr_lines[-20:]))
                self._cond.wait(min(left, 0.2))

    def wait_exit(self, timeout=20):
        try:
            code = self.popen.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError("process %d still running after %ss" % (self.pid, timeout))
        for t in self._readers:
            t.join(timeout=5)
        return code

    def exit_code_signed(self, timeout=20):
        """The Windows exit code as a signed 32-bit value (Wine reports it modulo 256)."""
        code = self.wait_exit(timeout)
        return code - 256 if code > 127 else code

    def running(self):
        return self.popen.poll() is None

    def kill(self):
        _kill_group(self.popen)


class WineSession:
    def __init__(self, name="test", screen="1280x1024x24", display=None):
        """`display`: an X display to use instead of a private Xvfb (the demo shows on the user's)."""
        require_tools()
        make_template_prefix()
        self.name = name
        self.scratch = tempfile.mkdtemp(prefix="parlo-%s-" % name, dir=os.path.join(build_dir(), "wine"))
        self.prefix = os.path.join(self.scratch, "prefix")
        self.home = os.path.join(self.scratch, "home")
        os.makedirs(self.home)
        self.processes = []
        self._xvfb = None
        self._wineserver = None
        self._holder = None
        try:
            _copy_prefix(template_prefix(), self.prefix)
            if display:
                self.display = display
            else:
                self._start_xvfb(screen)
            self.env = _base_env(self.prefix, self.home)
            self.env["DISPLAY"] = self.display
            self._start_wine()
        except BaseException:
            self.close()
            raise

    HOLD_TIMEOUT = 60

    def _start_wine(self):
        """Starts the session's wineserver and `wintool hold`, which keeps one desktop (Wine's
        explorer and services) up until close. A start that stalls or leaves that desktop without a
        display driver is Wine's own fault under load: it is retried once, and said so on stderr."""
        for attempt in (1, 2):
            try:
                self._start_wine_once()
                return
            except HarnessError as e:
                self._stop_wine()
                if attempt == 2:
                    raise
                print("harness: Wine did not start in session %r (%s); retrying once" % (self.name, e),
                      file=sys.stderr, flush=True)

    def _start_wine_once(self):
        self._wineserver = subprocess.Popen(["wineserver", "-p", "-f"], env=self.env,
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL, start_new_session=True)
        # The first wine process starts Wine's services, which inherit its output and keep it open
        # until the session ends: a file, never a pipe we read to its end.
        log = os.path.join(self.scratch, "hold.log")
        with open(log, "wb") as out:
            self._holder = subprocess.Popen(["wine", harness_tool("wintool.exe"), "hold"], env=self.env,
                                            stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                            start_new_session=True)
        deadline = time.monotonic() + self.HOLD_TIMEOUT
        while True:
            with open(log, errors="replace") as f:
                text = f.read()
            if "hold: ready" in text:
                return
            ended = self._holder.poll()
            if ended is not None or time.monotonic() > deadline:
                why = "ended with %d" % ended if ended is not None else "not ready within %ss" % self.HOLD_TIMEOUT
                raise HarnessError("wintool hold %s: %r" % (why, text[-1000:]))
            time.sleep(0.05)

    def _stop_wine(self):
        if self._holder is not None:
            _kill_group(self._holder)
            self._holder = None
        if self._wineserver is not None:
            subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
            try:
                self._wineserver.wait(timeout=10)
            except subprocess.TimeoutExpired:
                _kill_group(self._wineserver)
            self._wineserver = None

    def _start_xvfb(self, screen):
        r, w = os.pipe()
        self._xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", screen, "-nolisten", "tcp"],
                                      pass_fds=(w,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(w)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or self._xvfb.poll() is not None:
                os.close(r)
                raise HarnessError("Xvfb did not start")
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        self.display = ":" + number.decode().strip()

    # --- programs -------------------------------------------------------------------------------

    def start(self, program, args=(), cwd=None, env=None, debugger=True, debug_channel=False):
        """Starts a Windows program. With `debugger` it runs under dbgrun and `lines` gets every
        debugger text whole; with `debug_channel` Wine's debugstr/seh channels are read instead."""
        e = dict(self.env)
        if env:
            e.update(env)
        cmd = ["wine"]
        via = debugger and not debug_channel
        if via:
            cmd.append(harness_tool("dbgrun.exe"))
        if debug_channel:
            e["WINEDEBUG"] = "-all,+debugstr,warn+seh"
        cmd.append(program)
        cmd.extend(args)
        p = subprocess.Popen(cmd, cwd=cwd or self.scratch, env=e, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
        proc = RuntimeProcess(p, via)
        self.processes.append(proc)
        return proc

    def run_tool(self, program, args=(), timeout=60):
        r = subprocess.run(["wine", program] + list(args), env=self.env, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=timeout, cwd=self.scratch)
        return r.returncode, r.stdout.decode("utf-8", errors="replace")

    # --- windows and input ----------------------------------------------------------------------

    def windows(self, cls=None, title=None, pid=None):
        """Every window of the session (top level and child), optionally filtered by exact class,
        exact title or owning Windows process id."""
        code, out = self.run_tool(harness_tool("wintool.exe"), ["list"])
        if code != 0:
            raise HarnessError("wintool list failed (%d)" % code)
        result = []
        for line in out.splitlines():
            line = line.strip()
            if not line.startswith("{"):
                continue
            w = json.loads(line)
            if cls is not None and w["class"] != cls:
                continue
            if title is not None and w["title"] != title:
                continue
            if pid is not None and w["pid"] != pid:
                continue
            result.append(w)
        return result

    def wait_for_window(self, cls=None, title=None, timeout=20, gone=False):
        deadline = time.monotonic() + timeout
        while True:
            found = self.windows(cls, title)
            if gone and not found:
                return None
            if found and not gone:
                return found[0]
            if time.monotonic() > deadline:
                raise HarnessError("window class=%r title=%r %s within %ss"
                                   % (cls, title, "still there" if gone else "not found", timeout))
            time.sleep(0.2)

    def wait_for_mapped(self, title, timeout=20, process=None, gone=False):
        """Waits until an X window with exactly this title is mapped, that is fully created. Under
        Wine a `wintool` started while the program under test is still starting can stall, so
        wait for the program's window this way first, then look at it with `windows()`. With
        `process` (the program that makes the window) the wait fails as soon as that has ended;
        with `gone` it waits until no such window is mapped any more."""
        deadline = time.monotonic() + timeout
        pattern = "^%s$" % re.escape(title)
        while True:
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern], env=self.env,
                               capture_output=True, timeout=20, stdin=subprocess.DEVNULL)
            if bool(r.stdout.strip()) != gone:
                return
            if process is not None and not process.running():
                raise HarnessError("no window titled %r: process %d ended with %d; debugger output: %r"
                                   % (title, process.pid, process.wait_exit(), process.lines[-20:]))
            if time.monotonic() > deadline:
                raise HarnessError("%s mapped window titled %r within %ss"
                                   % ("still a" if gone else "no", title, timeout))
            time.sleep(0.1)

    def focus(self, title, timeout=20):
        """Gives the keyboard to the mapped X window with exactly this title (the newest when
        several have it): without a window manager keys go where the X focus is."""
        self.wait_for_mapped(title, timeout)
        ids = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % re.escape(title)).split()
        self.xdotool("windowfocus", "--sync", ids[-1])

    def move_pointer_until_gone(self, process, step=(3, 2), moves=20):
        """Ends a full-screen run as a person does, by moving the pointer: `step` is one move, 5
        pixels in all, slanted because a player passes on only moves that change both coordinates.
        The first move over a player only takes its reference point and a loaded display may merge
        moves, so it moves again, at most `moves` times, until the process is gone; True then."""
        for _ in range(moves):
            self.xdotool("mousemove_relative", "--", step[0], step[1])
            deadline = time.monotonic() + 0.5
            while process.running() and time.monotonic() < deadline:
                time.sleep(0.05)
            if not process.running():
                return True
        return False

    def wintool(self, *args):
        code, out = self.run_tool(harness_tool("wintool.exe"), [str(a) for a in args])
        return code

    def xdotool(self, *args, timeout=20):
        r = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, capture_output=True,
                           timeout=timeout, stdin=subprocess.DEVNULL)
        if r.returncode != 0:
            raise HarnessError("xdotool %s failed: %s" % (" ".join(map(str, args)), r.stderr.decode(errors="replace")))
        return r.stdout.decode(errors="replace")

    def screenshot(self, path):
        r = subprocess.run(["/usr/bin/import", "-display", self.display, "-window", "root", "PNG24:" + path],
                           env=self.env, capture_output=True, timeout=30)
        if r.returncode != 0:
            raise HarnessError("screenshot failed: %s" % r.stderr.decode(errors="replace"))
        return path

    @staticmethod
    def pixel(png, x, y):
        """(r, g, b) of one pixel of an image file."""
        r = subprocess.run(["/usr/bin/convert", png, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "txt:-"],
                           capture_output=True, text=True, timeout=30)
        m = re.search(r"\((\d+),(\d+),(\d+)", r.stdout)
        if not m:
            raise HarnessError("cannot read pixel %d,%d of %s: %s" % (x, y, png, r.stdout + r.stderr))
        return tuple(int(v) for v in m.groups())

    # --- cleanup --------------------------------------------------------------------------------

    def close(self):
        for p in self.processes:
            p.kill()
        self._stop_wine()
        if self._xvfb is not None and self._xvfb.poll() is None:
            self._xvfb.terminate()
            try:
                self._xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self._xvfb.kill()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

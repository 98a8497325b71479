"""Helpers shared by the shell's end-to-end tests: packages written by parlo-pack, the runtime's
temporary folders inside a session's prefix, and bounded waits."""
import glob
import json
import os
import shutil
import subprocess
import time

import parlo_wine

SAVER_CLASS = "WindowsScreenSaverClass"


def fail(message):
    raise SystemExit("FAIL: " + message)


def check(condition, message):
    if not condition:
        fail(message)
    print("ok: " + message)


def make_package(scratch, out, runtime=True, **options):
    """Writes a package with parlo-pack from a manifest kept in `scratch`: appended to a copy of the
    runtime, or with `runtime` false as a bare fallback package file. Options: title, type,
    password (also asked for at start), forms (a count; the first carries configuration_movie),
    taskbar, variables / strings (dicts), extensions (list of paths)."""
    manifest = {}
    if "title" in options:
        manifest["title"] = options["title"]
    if "type" in options:
        manifest["applicationType"] = options["type"]
    if options.get("taskbar"):
        manifest["taskbarButton"] = True
    forms = [{"name": "form%d" % i} for i in range(options.get("forms", 0))]
    if "configuration_movie" in options:
        forms[0]["configurationMovie"] = options["configuration_movie"]
    if forms:
        manifest["forms"] = forms
    if options.get("extensions"):
        manifest["extensionModules"] = list(options["extensions"])
    if options.get("strings"):
        manifest["projectStrings"] = dict(options["strings"])
    if options.get("password"):
        manifest["password"] = options["password"]
        manifest["passwordRequired"] = True
    if options.get("variables"):
        manifest["projectVariables"] = dict(options["variables"])
    path = os.path.join(scratch, os.path.basename(out) + ".json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(manifest, f)
    tool = os.path.join(parlo_wine.native_build_dir(), "tools", "pack", "parlo-pack")
    args = [tool, "build", path, "-o", out]
    args += ["--runtime", parlo_wine.runtime_path()] if runtime else ["--fallback"]
    subprocess.run(args, check=True, timeout=60, stdout=subprocess.DEVNULL)
    return out


def pack_manifest(session, name, manifest):
    """Writes the manifest (a dict) into the session's scratch folder and packs it with the
    runtime as NAME.scr there."""
    path = os.path.join(session.scratch, name + ".json")
    with open(path, "w") as f:
        json.dump(manifest, f)
    scr = os.path.join(session.scratch, name + ".scr")
    subprocess.run([os.path.join(parlo_wine.native_build_dir(), "tools", "pack", "parlo-pack"), "build", path,
                    "-o", scr, "--runtime", parlo_wine.runtime_path()], check=True, timeout=60,
                   stdout=subprocess.DEVNULL)
    return scr


def tiny_movie(path, rgb=(0x20, 0x40, 0x80)):
    """An uncompressed one-frame movie, 800 x 150, with a background-colour tag."""
    import struct
    rect = bytes([0x78, 0x00, 0x07, 0xD0, 0x00, 0x00, 0x05, 0xDC, 0x00])  # 15-bit fields, twips: x 0..16000, y 0..3000
    body = rect + struct.pack("<HH", 12 << 8, 1)
    body += struct.pack("<H", (9 << 6) | 3) + bytes(rgb)   # SetBackgroundColor
    body += struct.pack("<H", 1 << 6) + struct.pack("<H", 0)  # ShowFrame, End
    with open(path, "wb") as f:
        f.write(b"FWS" + bytes([8]) + struct.pack("<I", 8 + len(body)) + body)
    return path


def copy_runtime(folder, name="parlo.scr"):
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    shutil.copy(parlo_wine.runtime_path(), path)
    return path


def temporary_folders(session):
    """The runtime's per-run folders ("wrd*.~lk") in the session's users' temporary directories."""
    users = os.path.join(session.prefix, "drive_c", "users")
    return sorted(glob.glob(os.path.join(users, "*", "**", "wrd*.~lk"), recursive=True))


def wait_until(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    fail("%s within %ss" % (what, timeout))


def saver_windows(session, title="Screen Saver"):
    return session.windows(cls=SAVER_CLASS, title=title)


def dialog(session, title, timeout=20):
    session.wait_for_mapped(title, timeout)
    return session.wait_for_window(cls="#32770", title=title, timeout=timeout)


def children(session, parent):
    return [w for w in session.windows() if w["parent"] == parent["hwnd"]]

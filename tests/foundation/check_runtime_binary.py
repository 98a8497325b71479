#!/usr/bin/env python3
"""The runtime is a 32-bit GUI executable that imports only Windows system DLLs."""
import re
import subprocess
import sys
import parlo_wine

SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "comctl32.dll", "ole32.dll",
               "oleaut32.dll", "winmm.dll", "advapi32.dll", "msvcrt.dll", "ws2_32.dll", "crypt32.dll",
               "comdlg32.dll", "ddraw.dll", "bcrypt.dll", "shlwapi.dll", "version.dll", "imm32.dll"}

scr = parlo_wine.runtime_path()
kind = subprocess.run(["file", "-b", scr], capture_output=True, text=True).stdout
dump = subprocess.run(["i686-w64-mingw32-objdump", "-p", scr], capture_output=True, text=True).stdout
dlls = {m.lower() for m in re.findall(r"DLL Name: (\S+)", dump)}
failures = []
if "PE32 executable (GUI) Intel 80386" not in kind:
    failures.append("file says %r" % kind.strip())
if not dlls:
    failures.append("no imports found")
if dlls - SYSTEM_DLLS:
    failures.append("imports non-system DLLs: %s" % sorted(dlls - SYSTEM_DLLS))
if failures:
    print("FAIL: " + "; ".join(failures))
    sys.exit(1)
print("ok: %s; imports %s" % (kind.strip(), sorted(dlls)))

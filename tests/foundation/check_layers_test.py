#!/usr/bin/env python3
"""The layer check finds each kind of violation in a small tree made for it, and passes a clean one."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).with_name("check_layers.py")
LAYERS = "support;package;bridge;forms modules;shell"

CASES = [  # (files, expected fragment of the report; None for a clean tree)
    ({"bridge/a.cpp": '#include "support/x.h"\n#include "parlo/extension.h"\n',
      "modules/b.cpp": '#include "forms/f.h"\n', "shell/tests/t.cpp": '#include "tools/pack/w.h"\n'}, None),
    ({"support/a.cpp": '#include "package/scramble.h"\n'}, "support/a.cpp:1: includes package/scramble.h: package is above support"),
    ({"bridge/a.cpp": '#include "tools/pack/w.h"\n'}, "bridge/a.cpp:1: includes tools/pack/w.h, which is in no area"),
    ({"shell/a.cpp": '// x\n#include <windows.h>\n'}, "shell/a.cpp:2: includes windows.h, so its name must end in _win"),
    ({"shell/a.h": '#include "support/wide_text_win.h"\n'}, "shell/a.h:1: includes support/wide_text_win.h, so its name"),
    ({"package/CMakeLists.txt": "parlo_area(package SOURCES a_win.cpp)\n"}, "a_win.cpp is Windows-only"),
    ({"package/CMakeLists.txt": "parlo_area(package WIN32_SOURCES a.cpp)\n"}, "a.cpp in WIN32_SOURCES must be named"),
    ({"shell/CMakeLists.txt": "parlo_area(shell SOURCES ${PROJECT_SOURCE_DIR}/package/t.cpp)\n"}, "is not a file of shell/"),
    ({"package/CMakeLists.txt": "parlo_area(package SUBDIRS part DEPENDS support)\n",
      "package/part/CMakeLists.txt": "target_sources(parlo_package PRIVATE a.cpp b.cpp)\nadd_subdirectory(tests)\n"}, None),
    ({"package/CMakeLists.txt": "parlo_area(package SUBDIRS part)\n"}, "part is not a part folder of package/"),
    ({"package/CMakeLists.txt": "parlo_area(package SUBDIRS part)\n",
      "package/part/CMakeLists.txt": "target_sources(parlo_package PRIVATE a_win.cpp)\n"}, "a_win.cpp is Windows-only; a part"),
    ({"package/CMakeLists.txt": "parlo_area(package SUBDIRS part)\n",
      "package/part/CMakeLists.txt": "target_sources(parlo_package PRIVATE ../b.cpp)\n"}, "../b.cpp is not a file of package/part/"),
    ({"package/CMakeLists.txt": "parlo_area(package SUBDIRS part)\n",
      "package/part/CMakeLists.txt": "target_sources(parlo_shell PRIVATE b.cpp)\n"}, "adds sources to parlo_shell"),
]


def main():
    failures = 0
    for files, expected in CASES:
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            for name, text in files.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(text)
            run = subprocess.run([sys.executable, CHECK, folder, LAYERS], capture_output=True, text=True)
            ok = run.returncode == 0 if expected is None else run.returncode == 1 and expected in run.stdout
            if not ok:
                failures += 1
                print(f"FAIL: expected {expected or 'a clean pass'}, got rc {run.returncode}:\n{run.stdout}")
    print(f"{len(CASES) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the include rules of the areas against the layer list of the top CMakeLists.txt.

- An area's file includes headers of its own area or of areas below it; the public header
  (include/parlo) and the resource ids are below every area. Tests of an area may also include
  the tools' headers, which they use to make their inputs.
- A file that includes a Windows header, or a header named *_win.h, is itself named *_win
  (*_win_test for tests), so the portable half of an area is the files without the suffix.
- An area's library builds the files of its own folder: its portable list names no *_win file,
  its Windows list only *_win files, and neither reaches into another folder. An area made of
  part folders names them in SUBDIRS; each part adds portable files of its own folder with
  target_sources(parlo_<area> PRIVATE ...).

Usage: check_layers.py SOURCE_DIR "support;engine;..." (the layer list, CMake style)."""
import pathlib
import re
import sys

WINDOWS_HEADERS = {"windows.h", "shlobj.h", "shellapi.h", "commctrl.h", "objbase.h", "ole2.h", "oleauto.h",
                   "mmsystem.h", "ddraw.h", "winsock2.h", "shlwapi.h", "winuser.h", "wingdi.h", "sapi.h",
                   "commdlg.h", "unknwn.h", "tlhelp32.h", "psapi.h"}
BELOW_ALL = {"parlo", "resources"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
WIN_NAME = re.compile(r"_win(_test)?$")


def layers_from(text):
    order = {}
    for index, entry in enumerate(text.split(";")):
        for area in entry.split():
            order[area] = index
    return order


def check_includes(root, order):
    problems = []
    for area in order:
        folder = root / area
        if not folder.is_dir():
            continue
        for path in sorted(folder.rglob("*")):
            if path.suffix not in (".h", ".cpp", ".c") or not path.is_file():
                continue
            relative = path.relative_to(root)
            is_test = "tests" in relative.parts
            windows = None
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quote, name = match.groups()
                top = name.split("/")[0]
                if quote == "<" and name.lower() in WINDOWS_HEADERS or name.endswith("_win.h"):
                    windows = windows or (number, name)
                if quote != '"' or "/" not in name or top in BELOW_ALL:
                    continue
                if top == "tools" and is_test:
                    continue
                if top not in order:
                    problems.append(f"{relative}:{number}: includes {name}, which is in no area below {area}")
                elif order[top] > order[area]:
                    problems.append(f"{relative}:{number}: includes {name}: {top} is above {area}")
            if windows and not WIN_NAME.search(path.stem):
                problems.append(f"{relative}:{windows[0]}: includes {windows[1]}, so its name must end in _win")
    return problems


def check_libraries(root, order):
    problems = []
    for area in order:
        lists = root / area / "CMakeLists.txt"
        if not lists.is_file():
            continue
        text = lists.read_text()
        call = re.search(r"parlo_area\((.*?)\)\s*$", text, re.S | re.M)
        if not call:
            continue
        words = call.group(1).split()
        section = None
        where = f"{area}/CMakeLists.txt"
        for word in words[1:]:
            if word in ("SOURCES", "WIN32_SOURCES", "SUBDIRS", "DEPENDS", "LIBS"):
                section = word
                continue
            if section == "SUBDIRS":
                if "/" in word or "$" in word or not (root / area / word / "CMakeLists.txt").is_file():
                    problems.append(f"{where}: {word} is not a part folder of {area}/ with a CMakeLists.txt")
                else:
                    problems += check_part(root, area, word)
                continue
            if section not in ("SOURCES", "WIN32_SOURCES"):
                continue
            if "/" in word or "$" in word:
                problems.append(f"{where}: {word} is not a file of {area}/")
            elif section == "SOURCES" and WIN_NAME.search(pathlib.Path(word).stem):
                problems.append(f"{where}: {word} is Windows-only and belongs in WIN32_SOURCES")
            elif section == "WIN32_SOURCES" and not WIN_NAME.search(pathlib.Path(word).stem):
                problems.append(f"{where}: {word} in WIN32_SOURCES must be named *_win")
    return problems


def check_part(root, area, part):
    problems = []
    where = f"{area}/{part}/CMakeLists.txt"
    text = (root / area / part / "CMakeLists.txt").read_text()
    for target, body in re.findall(r"target_sources\(\s*(\S+)(.*?)\)", text, re.S):
        if target != f"parlo_{area}":
            problems.append(f"{where}: adds sources to {target}, not to parlo_{area}")
            continue
        for word in body.split():
            if word in ("PRIVATE", "PUBLIC", "INTERFACE"):
                continue
            if "/" in word or "$" in word:
                problems.append(f"{where}: {word} is not a file of {area}/{part}/")
            elif WIN_NAME.search(pathlib.Path(word).stem):
                problems.append(f"{where}: {word} is Windows-only; a part folder adds portable files only")
    return problems


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[1])
    order = layers_from(sys.argv[2])
    problems = check_includes(root, order) + check_libraries(root, order)
    for problem in problems:
        print(problem)
    print(f"{len(problems)} layer rule violations" if problems else "layer rules hold")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

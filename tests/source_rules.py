#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Every source file of the tree says its licence in a one-line SPDX tag near
# its top, and no line of one runs past 120 columns (characters, not bytes:
# the book's Hungarian letters are two bytes each).
#
#   source_rules.py ROOT          checks the tree, once the check has shown
#                                 on a small tree of its own that it catches
#                                 a file without its tag and a line of 121
#                                 characters
import os
import sys
import tempfile

TAG = "SPDX-License-Identifier: MIT"
LIMIT = 120
SOURCE_ENDINGS = (".cpp", ".h", ".cmake", ".py", ".sh", ".js", ".html", ".css", ".in", ".conf", ".supp")
SOURCE_NAMES = ("CMakeLists.txt", ".clang-format")
# Not sources: the book's texts and pictures, the fuzzers' seeds, builds,
# the web tests' installed packages.
SKIPPED_FOLDERS = ("book", os.path.join("tests", "fuzz", "corpus"), "node_modules", ".git")


def is_source(path, name):
    if name.endswith(SOURCE_ENDINGS) or name in SOURCE_NAMES:
        return True
    try:
        with open(path, "rb") as f:
            return f.read(2) == b"#!"
    except OSError:
        return False


def problems(root):
    found = []
    for folder, subfolders, names in os.walk(root):
        rel = os.path.relpath(folder, root)
        subfolders[:] = sorted(
            d for d in subfolders
            if not d.startswith("build") and os.path.normpath(os.path.join(rel, d)) not in SKIPPED_FOLDERS
            and d not in SKIPPED_FOLDERS)
        for name in sorted(names):
            path = os.path.join(folder, name)
            if not os.path.isfile(path) or not is_source(path, name):
                continue
            shown = os.path.relpath(path, root)
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = f.read().split("\n")
            if not any(TAG in line for line in lines[:3]):
                found.append(f"{shown}:1: no '{TAG}' in its first three lines")
            for number, line in enumerate(lines, 1):
                if len(line) > LIMIT:
                    found.append(f"{shown}:{number}: {len(line)} columns, more than {LIMIT}")
    return found


def self_test():
    with tempfile.TemporaryDirectory() as root:
        files = {
            "good.cpp": f"// {TAG}\n" + "x" * LIMIT + "\n",
            "good_letters.js": f"// {TAG}\n" + "é" * LIMIT + "\n",
            "untagged.py": "print('no tag')\n",
            "long.h": f"// {TAG}\n" + "y" * (LIMIT + 1) + "\n",
            "script": "#!/bin/sh\necho no tag\n",
            os.path.join("book", "text.txt"): "x" * 500 + "\n",
            os.path.join("build-x", "made.cpp"): "x" * 500 + "\n",
        }
        for name, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, name)) or root, exist_ok=True)
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                f.write(text)
        got = sorted(p.split(":")[0] for p in problems(root))
        want = ["long.h", "script", "untagged.py"]
        if got != want:
            print(f"the check found {got}, not {want}")
            return 1
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print("usage: source_rules.py ROOT | --self-test", file=sys.stderr)
        return 2
    if self_test():
        return 1
    found = problems(sys.argv[1])
    for p in found:
        print(p)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

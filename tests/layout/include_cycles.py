#!/usr/bin/env python3
"""Fails when two of the project's source units include each other, directly
or through others. A unit is a header with its source file (x11_window.h and
x11_window.cpp): a file that includes a header depends on that header's unit,
so a.cpp including b.h while b.cpp includes a.h is a circle too."""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_ENDINGS = (".h", ".cpp")


def units(root):
    graph = {}
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [s for s in subfolders if not s.startswith(("build", "."))]
        for name in files:
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.relpath(os.path.join(folder, name), root)
            unit = os.path.splitext(path)[0]
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for included in INCLUDE.findall(text):
                if not os.path.exists(os.path.join(root, included)):
                    continue  # a system or generated header
                target = os.path.splitext(included)[0]
                if target != unit:
                    graph.setdefault(unit, set()).add(target)
            graph.setdefault(unit, set())
    return graph


def find_cycle(graph):
    state = {}
    stack = []

    def visit(unit):
        state[unit] = "open"
        stack.append(unit)
        for target in sorted(graph.get(unit, ())):
            if state.get(target) == "open":
                return stack[stack.index(target):] + [target]
            if target not in state:
                found = visit(target)
                if found:
                    return found
        stack.pop()
        state[unit] = "done"
        return None

    for unit in sorted(graph):
        if unit not in state:
            found = visit(unit)
            if found:
                return found
    return None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    graph = units(root)
    cycle = find_cycle(graph)
    if cycle:
        print("include circle: " + " -> ".join(cycle))
        return 1
    print(f"no include circle among {len(graph)} units")
    return 0


if __name__ == "__main__":
    sys.exit(main())

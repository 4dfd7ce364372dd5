#!/usr/bin/env python3
"""Checks that the libraries stay in their layers.

Reads the layer list (cmake/layers.txt) and fails when
  - a library uses one that is not on an earlier line (the order would have a cycle),
  - a library's code includes a header of a library it does not reach through the list
    (one above it or beside it),
  - a CMake link line (the file CMake writes at configure time) names such a library,
  - the README's layer list does not name the same folders in the same order.
Test and benchmark code may use any library. Prints one line per fault; exit status 1 on any.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
FREE_FOLDERS = ("tests", "bench", "fuzz", "build", "cmake", "scripts", "resources")
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')
README_ENTRY = re.compile(r"^\d+\.\s+`([^`]+?)/?`")


class Layers:
    def __init__(self, names, folders, uses):
        self.names = names  # in order, lowest first
        self.folders = folders  # name -> folder
        self.uses = uses  # name -> direct uses

    def reach(self, name):
        """Every library that name may use, itself included."""
        seen = {name}
        todo = list(self.uses.get(name, ()))
        while todo:
            dep = todo.pop()
            if dep in seen or dep not in self.folders:
                continue
            seen.add(dep)
            todo.extend(self.uses.get(dep, ()))
        return seen

    def library_of(self, path):
        """The library whose folder holds path (the innermost one), or None."""
        best = None
        for name in self.names:
            folder = self.folders[name]
            if path == folder or path.startswith(folder + "/"):
                if best is None or len(folder) > len(self.folders[best]):
                    best = name
        return best


def read_layers(path, faults):
    names, folders, uses = [], {}, {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            if len(fields) < 2:
                faults.append(f"{path}:{number}: a library needs a name and a folder")
                continue
            name, folder, deps = fields[0], fields[1].rstrip("/"), fields[2:]
            if name in folders:
                faults.append(f"{path}:{number}: {name} is listed twice")
                continue
            for dep in deps:
                if dep not in folders:
                    faults.append(f"{path}:{number}: {name} uses {dep}, which is not listed before it")
            names.append(name)
            folders[name] = folder
            uses[name] = [d for d in deps if d in folders]
    return Layers(names, folders, uses)


def source_files(root, layers):
    """Every source file of every library, once (a nested library's folder lies in its outer one)."""
    seen = set()
    for name in layers.names:
        top = os.path.join(root, layers.folders[name])
        if not os.path.isdir(top):
            continue
        for folder, subfolders, files in os.walk(top):
            subfolders.sort()
            for file in sorted(files):
                if file.endswith(SOURCE_SUFFIXES):
                    path = os.path.relpath(os.path.join(folder, file), root).replace(os.sep, "/")
                    if path not in seen:
                        seen.add(path)
                        yield path


def resolve(root, source, included):
    """The tree path an include names: beside the including file first, then from the root."""
    beside = os.path.normpath(os.path.join(os.path.dirname(source), included)).replace(os.sep, "/")
    if not beside.startswith("..") and os.path.exists(os.path.join(root, beside)):
        return beside
    if os.path.exists(os.path.join(root, included)):
        return os.path.normpath(included).replace(os.sep, "/")
    return None


def check_includes(root, layers, faults):
    for source in source_files(root, layers):
        library = layers.library_of(source)
        allowed = layers.reach(library)
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(root, source, match.group(1))
                if target is None:
                    continue  # a system or generated header
                other = layers.library_of(target)
                if other is None:
                    if target.split("/")[0] in FREE_FOLDERS:
                        faults.append(f"{source}:{number}: includes {target}, which is not library code")
                    continue
                if other not in allowed:
                    where = "above" if library in layers.reach(other) else "beside"
                    faults.append(f"{source}:{number}: {library} includes {target} of {other}, "
                                  f"which sits {where} it")


def check_links(path, layers, faults):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if ":" not in line:
                continue
            target, links = line.split(":", 1)
            name = target.strip().removeprefix("kolt_")
            if name not in layers.folders:
                faults.append(f"{path}:{number}: {target.strip()} is not in the layer list")
                continue
            allowed = layers.reach(name)
            for link in links.split():
                other = link.removeprefix("kolt_")
                if other not in allowed:
                    faults.append(f"{path}:{number}: {target.strip()} links {link}, "
                                  f"which it does not use in the layer list")


def check_readme(path, layers, faults):
    listed = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            match = README_ENTRY.match(line)
            if match:
                listed.append(match.group(1).rstrip("/"))
    expected = [layers.folders[name] for name in layers.names]
    if listed != expected:
        faults.append(f"{path}: the layer list names {listed}, the layer file {expected}")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--links", help="the library link lines CMake wrote")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    faults = []
    layers = read_layers(os.path.join(root, "cmake", "layers.txt"), faults)
    check_includes(root, layers, faults)
    if args.links:
        check_links(args.links, layers, faults)
    check_readme(os.path.join(root, "README.md"), layers, faults)
    for fault in faults:
        print(fault)
    built = sum(os.path.isdir(os.path.join(root, layers.folders[n])) for n in layers.names)
    print(f"{len(layers.names)} layers ({built} built), {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Writes the linker response file a program needs to load a module of its own that takes the
program's code from the program itself: every symbol the module's objects use or share (weak and
unique data: inline statics, template statics, vtables) that the program's archives define is
exported (a dynamic list) and kept in the link (--undefined), so that the module binds to the
program's one copy. The response file holds compiler driver options; pass it as @FILE.

  ModuleExports.py --nm NM --out FILE --module OBJECTS... --program ARCHIVES..."""
import argparse
import os
import subprocess
import sys


def symbols(nm, files, defined):
    """The global symbols of the files (POSIX nm format): defined ones, or those the files use
    (undefined) or may share with the program (weak and unique objects)."""
    out = subprocess.run([nm, "-P", "-g"] + files, capture_output=True, text=True, check=True).stdout
    found = set()
    for line in out.splitlines():
        fields = line.split()
        # Archive and object headers ("name:" or "archive[member]:") have no type field.
        if len(fields) < 2 or fields[0].endswith(":"):
            continue
        name, kind = fields[0], fields[1]
        # The compiler's hidden references to the personality routine and typeinfo: never exported.
        if name.startswith("DW.ref."):
            continue
        if defined and kind not in ("U", "w", "v"):
            found.add(name)
        elif not defined and kind in ("U", "V", "u"):
            found.add(name)
    return found


def quoted(text):
    """One argument of a response file as both drivers split them."""
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--nm", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--module", nargs="+", required=True)
    parser.add_argument("--program", nargs="+", required=True)
    args = parser.parse_args()
    shared = sorted(symbols(args.nm, args.module, False) & symbols(args.nm, args.program, True))
    if not shared:
        sys.exit("ModuleExports.py: the module uses nothing of the program; wrong inputs?")
    base = os.path.splitext(args.out)[0]
    dynamic_list = base + ".dynamic"
    with open(dynamic_list + ".tmp", "w", encoding="utf-8") as out:
        out.write("{\n" + "".join(f'  "{name}";\n' for name in shared) + "};\n")
    os.replace(dynamic_list + ".tmp", dynamic_list)
    # Compiler driver options, not linker ones: both GCC's and clang's drivers read a response file
    # on their command line, and clang's reads one meant for the linker (-Xlinker @file) as its own.
    with open(args.out + ".tmp", "w", encoding="utf-8") as out:
        out.write("-Xlinker " + quoted("--dynamic-list=" + dynamic_list) + "\n")
        out.write("".join(f"-Wl,--undefined={name}\n" for name in shared))
    os.replace(args.out + ".tmp", args.out)


if __name__ == "__main__":
    main()

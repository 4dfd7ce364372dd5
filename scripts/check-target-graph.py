#!/usr/bin/env python3
"""Checks that every target which reads the objects of another target depends on that target.

Ninja orders the build by files, so a command that names another target's objects only as files
still runs after them there; the Makefile generators order targets only by their target-level
dependencies and make no rule for another target's objects, so such a command stops the build
("No rule to make target ..."). This configures the tree with Unix Makefiles, takes the target
graph from CMake (--graphviz, custom targets included) and, from each target's build.make, the
objects of other targets that its rules read; each of those targets must be reached in the graph.

  check-target-graph.py --source DIR --build DIR [--cmake CMAKE] [-D NAME=VALUE ...]
  check-target-graph.py --graph FILE.dot --makefiles DIR   (check a configured tree only)"""
import argparse
import os
import re
import subprocess
import sys

NODE = re.compile(r'^\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"')
EDGE = re.compile(r'^\s*"(node\d+)"\s*->\s*"(node\d+)"')
# An object of a target in a rule's prerequisites: <folder>/CMakeFiles/<target>.dir/<path>.o
OBJECT = re.compile(r'(?:^|[\s/])CMakeFiles/([^/\s]+)\.dir/\S+\.o(?=\s|$)')


def read_graph(dot):
    """The targets of a graphviz file and what each one depends on directly."""
    names, edges = {}, []
    with open(dot, encoding="utf-8") as lines:
        for line in lines:
            node = NODE.match(line)
            if node:
                names[node.group(1)] = node.group(2)
                continue
            edge = EDGE.match(line)
            if edge:
                edges.append(edge.groups())
    uses = {name: set() for name in names.values()}
    for source, target in edges:
        if source in names and target in names:
            uses[names[source]].add(names[target])
    return uses


def reaches(uses, start, goal):
    seen, todo = set(), [start]
    while todo:
        name = todo.pop()
        if name == goal:
            return True
        if name not in seen:
            seen.add(name)
            todo.extend(uses.get(name, ()))
    return False


def objects_read(makefiles):
    """Each target's build.make: the other targets whose objects its rules take as prerequisites."""
    read = {}
    for folder, _, files in os.walk(makefiles):
        if "build.make" not in files or not folder.endswith(".dir"):
            continue
        target = os.path.basename(folder)[: -len(".dir")]
        others = set()
        with open(os.path.join(folder, "build.make"), encoding="utf-8", errors="replace") as lines:
            for line in lines:
                if line.startswith(("\t", "#")) or ":" not in line:
                    continue
                prerequisites = line.split(":", 1)[1]
                others.update(name for name in OBJECT.findall(" " + prerequisites) if name != target)
        if others:
            read[target] = others
    return read


def check(dot, makefiles):
    uses = read_graph(dot)
    read = objects_read(makefiles)
    if not uses or not read:
        return [f"nothing to check: {len(uses)} targets in {dot}, {len(read)} targets reading objects"]
    faults = []
    for target, others in sorted(read.items()):
        for other in sorted(others):
            if target not in uses:
                faults.append(f"{target}: not in the target graph")
            elif not reaches(uses, target, other):
                faults.append(f"{target} reads the objects of {other} but does not depend on it")
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source")
    parser.add_argument("--build")
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("-D", dest="defines", action="append", default=[])
    parser.add_argument("--graph")
    parser.add_argument("--makefiles")
    args = parser.parse_args()
    if args.graph and args.makefiles:
        dot, makefiles = args.graph, args.makefiles
    elif args.source and args.build:
        os.makedirs(args.build, exist_ok=True)
        # Read by CMake from the build folder: custom targets are left out of the graph otherwise.
        with open(os.path.join(args.build, "CMakeGraphVizOptions.cmake"), "w", encoding="utf-8") as out:
            out.write("set(GRAPHVIZ_CUSTOM_TARGETS TRUE)\nset(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\n"
                      "set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n")
        dot = os.path.join(args.build, "targets.dot")
        command = [args.cmake, "-S", args.source, "-B", args.build, "-G", "Unix Makefiles",
                   f"--graphviz={dot}"] + [f"-D{define}" for define in args.defines]
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode != 0:
            sys.exit(f"configuring with Unix Makefiles failed:\n{result.stdout}\n{result.stderr}")
        makefiles = args.build
    else:
        parser.error("give --source and --build, or --graph and --makefiles")
    faults = check(dot, makefiles)
    for fault in faults:
        print(fault)
    if faults:
        sys.exit(1)
    print(f"every target that reads another's objects depends on it ({dot})")


if __name__ == "__main__":
    main()

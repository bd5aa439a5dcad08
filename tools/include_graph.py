#!/usr/bin/env python3
"""Prints the include graph between source folders and fails when the folders form a cycle.

Each folder one level under engine/, backends/, app/, scenes/ and desktop/ is a node (its
subfolders belong to it: engine/ui/widgets is part of engine/ui; files right in a layer, such as
desktop/main.cpp, belong to the layer's own node). An edge A -> B means a file in A includes a
header in B (quoted, from the repository root). Exit status 1 names every cycle (each group of
folders that reach each other), 0 when the graph is acyclic.

    tools/include_graph.py [--root DIR] [--depth N] [--dot]
"""
import argparse
import pathlib
import re
import sys

LAYERS = ("desktop", "scenes", "app", "engine", "backends")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def node(folder, depth):
    return "/".join(folder.split("/")[:depth])


def folder_graph(root, depth):
    edges = {}
    for layer in LAYERS:
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            source = node(path.parent.relative_to(root).as_posix(), depth)
            targets = edges.setdefault(source, set())
            for header in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                target = node(pathlib.PurePosixPath(header).parent.as_posix(), depth)
                if target != source and target.split("/")[0] in LAYERS:
                    targets.add(target)
    for targets in list(edges.values()):
        for target in targets:
            edges.setdefault(target, set())
    return edges


def cycles(edges):
    """Strongly connected components with more than one folder (Tarjan, iterative)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges[child]))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))
    return sorted(groups)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("--depth", type=int, default=2,
                        help="path parts that name a node (2: engine/ui, 3: engine/ui/widgets)")
    parser.add_argument("--dot", action="store_true", help="print the graph for Graphviz")
    args = parser.parse_args()
    edges = folder_graph(args.root, args.depth)
    if args.dot:
        print("digraph includes {")
        for source in sorted(edges):
            for target in sorted(edges[source]):
                print(f'  "{source}" -> "{target}";')
        print("}")
    else:
        for source in sorted(edges):
            print(f"{source} -> {', '.join(sorted(edges[source])) or '(nothing)'}")
    found = cycles(edges)
    for group in found:
        print("include cycle between folders: " + " <-> ".join(group), file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

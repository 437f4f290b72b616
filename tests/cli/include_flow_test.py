#!/usr/bin/env python3
"""typogen's includes follow its data: a stage includes what it consumes, never a stage after it;
the option parser includes no stage; and no two files of cli/ include each other, directly or
through others (a file's .h and .cpp count as one)."""
import pathlib
import re
import sys

# The stages in the order the data flows. A module not named here serves them all or sets them
# up (the sort's memory and collator, messages, names).
STAGES = [
    ("input", {"input_source", "input_text", "input_decoder", "utf8_check"}),
    ("generate", {"generate_variants", "keyboard_choice"}),
    ("rank", {"rank_variants"}),
    ("filter", {"drop_words", "drop_words_sinks", "dictionary_files", "dictionary_encoding",
                "word_alphabet"}),
    ("sort", {"sorted_output", "synonym_map", "synonym_terms"}),
    ("write", {"output_format", "record_formats", "xlsx_output", "output_sink"}),
]
ALL_STAGES = set().union(*(modules for _, modules in STAGES))


def includes(cli):
    graph = {}
    for path in list(cli.glob("*.h")) + list(cli.glob("*.cpp")):
        found = re.findall(r'#include "cli/([a-z_0-9]+)\.h"', path.read_text(encoding="utf-8"))
        graph.setdefault(path.stem, set()).update(set(found) - {path.stem})
    return graph


def reachable(graph, start):
    seen, todo = set(), [start]
    while todo:
        for nxt in graph.get(todo.pop(), ()):
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    return seen


def main():
    graph = includes(pathlib.Path(sys.argv[1]) / "cli")
    faults = []
    for module in sorted(graph):
        if module in reachable(graph, module):
            faults.append(f"{module} includes itself through " +
                          ", ".join(sorted(m for m in graph[module]
                                           if module in reachable(graph, m))))
    stage_of = {m: i for i, (_, modules) in enumerate(STAGES) for m in modules}
    for module, deps in sorted(graph.items()):
        for dep in sorted(deps):
            if module in stage_of and dep in stage_of and stage_of[dep] > stage_of[module]:
                faults.append(f"{module} ({STAGES[stage_of[module]][0]}) includes {dep}, of the "
                              f"later stage {STAGES[stage_of[dep]][0]}")
    for dep in sorted(graph.get("arguments", set()) & ALL_STAGES):
        faults.append(f"the option parser includes the stage module {dep}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

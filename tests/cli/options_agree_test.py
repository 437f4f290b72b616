#!/usr/bin/env python3
"""The options typogen --help lists, those its man pages describe and those its bash completion
offers after "-" are the same: an option missing from one of them fails, naming where. So are
the kinds: those --help and the man pages describe, and those the completion offers first; and
the completion's two-step kinds are those whose records `typogen all` writes.

usage: options_agree_test.py TYPOGEN COMPLETION_FILE MAN_PAGE...
Exits 77 (skipped) without bash-completion, whose functions the completion needs.
"""
import csv
import os
import re
import subprocess
import sys

BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"
# An option as written: -x or --name, up to "=" or "[=" and its value.
OPTION = re.compile(r"(?<![\w-])--?[A-Za-z][\w-]*")
# Options every source must list, whatever the others do: those of ranking, which take their
# value after "=" or as the next argument, and one of each other form.
EXPECTED = {"--top", "--min-score", "--order", "--drop-words", "-u", "-f"}


def help_options(typogen):
    env = {k: v for k, v in os.environ.items() if k not in ("LANGUAGE", "LC_MESSAGES", "LANG")}
    env["LC_ALL"] = "C"
    text = subprocess.run([typogen, "--help"], env=env, check=True, capture_output=True,
                          text=True).stdout
    options = set()
    for line in text.splitlines():
        # An option's line: indented by two to six spaces, then the option and its forms, then
        # two spaces before the explanation. Explanations continue further in.
        m = re.match(r" {2,6}(-\S.*?)(?:  |$)", line)
        if m:
            options.update(OPTION.findall(m.group(1)))
    return options


def man_options(page):
    # Every tagged paragraph whose tag starts with an option, in any section and language.
    with open(page, encoding="utf-8") as f:
        lines = f.read().splitlines()
    options = set()
    for tp, tag in zip(lines, lines[1:]):
        tag = tag.replace("\\-", "-")
        if tp.startswith(".TP") and re.match(r"\.[BIR]+ -", tag):
            options.update(OPTION.findall(tag.split(" ", 1)[1]))
    return options


def completion_words(completion, word):
    """What the completion offers for `word`, the first argument."""
    script = f"""
source {BASH_COMPLETION}
source "$1"
COMP_WORDS=(typogen "$2"); COMP_CWORD=1; COMP_LINE="typogen $2"; COMP_POINT=${{#COMP_LINE}}
COMPREPLY=()
_typogen typogen "$2" typogen 2>/dev/null
printf '%s\\n' "${{COMPREPLY[@]}}"
"""
    out = subprocess.run(["bash", "-c", script, "bash", completion, word], check=True,
                         capture_output=True, text=True).stdout
    return set(out.split())


def completion_options(completion):
    return {word.rstrip("=") for word in completion_words(completion, "-")}


# A kind as --help and the man pages name it: lower case, with hyphens. Two-step kinds are
# described as A+B there, not named one by one.
KIND = re.compile(r"[a-z][a-z-]*")


def help_kinds(typogen):
    env = {k: v for k, v in os.environ.items() if k not in ("LANGUAGE", "LC_MESSAGES", "LANG")}
    env["LC_ALL"] = "C"
    text = subprocess.run([typogen, "--help"], env=env, check=True, capture_output=True,
                          text=True).stdout
    # The paragraph after "Kinds...": a kind's name two spaces in, then its explanation.
    section = text.split("\nKinds", 1)[1].split("\n\n", 1)[0]
    return {m.group(1) for m in re.finditer(r"^  (\S+)\s", section, re.M)
            if KIND.fullmatch(m.group(1))}


def man_kinds(page):
    # The tagged paragraphs of the section that describes missing, in any language.
    with open(page, encoding="utf-8") as f:
        text = f.read().replace("\\-", "-")
    start = text.index(".TP\n.B missing\n")
    section = text[text.rindex("\n.SH", 0, start):text.index("\n.SH", start)]
    return {m.group(1) for m in re.finditer(r"^\.TP\n\.B (\S+)$", section, re.M)
            if KIND.fullmatch(m.group(1))}


def record_kinds(typogen):
    """The kinds of the records `typogen all` writes for a word that every kind has variants of."""
    out = subprocess.run([typogen, "all", "-f", "csv"], input="\u00e7i\u00e7e\u011f\u00fci\n",
                         check=True, capture_output=True, text=True, encoding="utf-8").stdout
    return {row[2] for row in list(csv.reader(out.splitlines()))[1:]}


def kinds_agree(typogen, completion, pages):
    offered = completion_words(completion, "")
    sets = {"combo", "ascii+combo", "dotless+combo", "all", "dedupe"}
    sources = {"typogen --help": help_kinds(typogen),
               os.path.basename(completion): {k for k in offered if "+" not in k}}
    for page in pages:
        sources[os.path.basename(page)] = man_kinds(page)
    every = set().union(*sources.values())
    failed = False
    for name, kinds in sources.items():
        missing = sorted(every - kinds)
        if missing:
            print(f"{name} lacks the kinds {', '.join(missing)}")
            failed = True
    made = record_kinds(typogen)
    if offered - sets != made:
        print(f"{os.path.basename(completion)} offers the kinds {sorted(offered - sets)}, "
              f"typogen all writes {sorted(made)}")
        failed = True
    if not failed:
        print(f"all name the same {len(every)} kinds, and {len(made)} kinds of records")
    return failed


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    if not os.path.exists(BASH_COMPLETION):
        print("bash-completion is not installed")
        return 77
    typogen, completion, pages = sys.argv[1], sys.argv[2], sys.argv[3:]
    sources = {"typogen --help": help_options(typogen),
               os.path.basename(completion): completion_options(completion)}
    for page in pages:
        sources[os.path.basename(page)] = man_options(page)
    every = set().union(*sources.values()) | EXPECTED
    failed = False
    for name, options in sources.items():
        missing = sorted(every - options)
        if missing:
            print(f"{name} lacks {', '.join(missing)}")
            failed = True
    if not failed:
        print(f"all list the same {len(every)} options: {' '.join(sorted(every))}")
    failed = kinds_agree(typogen, completion, pages) or failed
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

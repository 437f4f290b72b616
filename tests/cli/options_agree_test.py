#!/usr/bin/env python3
"""The options typogen --help lists, those its man pages describe and those its bash completion
offers after "-" are the same: an option missing from one of them fails, naming where.

usage: options_agree_test.py TYPOGEN COMPLETION_FILE MAN_PAGE...
Exits 77 (skipped) without bash-completion, whose functions the completion needs.
"""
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


def completion_options(completion):
    script = f"""
source {BASH_COMPLETION}
source "$1"
COMP_WORDS=(typogen -); COMP_CWORD=1; COMP_LINE="typogen -"; COMP_POINT=${{#COMP_LINE}}
COMPREPLY=()
_typogen typogen - typogen 2>/dev/null
printf '%s\\n' "${{COMPREPLY[@]}}"
"""
    out = subprocess.run(["bash", "-c", script, "bash", completion], check=True,
                         capture_output=True, text=True).stdout
    return {word.rstrip("=") for word in out.split()}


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
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

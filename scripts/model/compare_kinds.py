"""Whether typogen's `all` makes, word by word, the variants variants.py defines for the model.

usage: compare_kinds.py [--typogen PATH] [--words N] [--keys]

Takes N words of the dev half (every k-th, in sorted order), runs `typogen all -f csv` on them
and compares, per word, the set of variants it writes (without the word itself) with the set of
variants.word_variants, which dedupes within a word and takes its typing variants from typogen;
and the kind of each variant's first record, which the model scores it by.
variants.py spells letters without marks as evaluate.py does, for the letters of the words; with
--keys also for the keys the typing kinds strike, as typogen does for every letter. Prints the
counts and the first differences; exits 1 when a word differs. Needs the data in its cache
(data.fetch, which asks npm the first time).
"""
import argparse
import csv
import os
import subprocess
import sys
import tempfile

import data
import variants

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


# variants.py's name of the kinds of `all` that typogen names one by one.
GROUP = {k: "combo" for k in variants.TYPING}
GROUP.update({"ascii+" + k: "ascii+combo" for k in variants.TYPING})
GROUP.update({"dotless+" + k: "dotless+combo" for k in variants.TYPING})
GROUP["dotless+ascii-part"] = "dotless+ascii"


def typogen_all(typogen, words):
    """{word: {variant: the kind of its first record}} that `typogen all` writes for each word:
    kind after kind, each word's records in the order variants.py takes them."""
    made = {w: {} for w in words}
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt") as f:
        f.write("".join(w + "\n" for w in words))
        f.flush()
        proc = subprocess.Popen([typogen, "all", "-f", "csv", f.name], stdout=subprocess.PIPE,
                                text=True, encoding="utf-8")
        reader = csv.reader(proc.stdout)
        next(reader)
        for variant, word, kind, *_ in reader:
            made[word].setdefault(variant, GROUP.get(kind, kind))
        if proc.wait() != 0:
            sys.exit("typogen failed")
    return made


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--typogen", default=os.path.join(ROOT, "build", "cli", "typogen"))
    ap.add_argument("--words", type=int, default=2000)
    ap.add_argument("--keys", action="store_true")
    args = ap.parse_args()
    dev = sorted(data.dev_misspellings())
    words = dev[::max(1, len(dev) // args.words)][:args.words]
    typing = variants.typing_records(args.typogen, words)
    letters = "".join(words)
    if args.keys:
        letters += "".join(v for records in typing.values() for v, *_ in records)
    fold = variants.ascii_folding(args.typogen, letters)
    near = variants.neighbours(args.typogen)
    made = typogen_all(args.typogen, words)
    differ, kinds_differ, python_total, typogen_total = 0, 0, 0, 0
    for word in words:
        want = {v: kind for v, _, kind in variants.word_variants(word, typing.get(word, ()), fold,
                                                                  near)}
        got = {v: kind for v, kind in made[word].items() if v != word}
        python_total += len(want)
        typogen_total += len(got)
        if got.keys() != want.keys():
            differ += 1
            if differ <= 10:
                print(f"{word}: only typogen {sorted(got.keys() - want.keys())[:5]}, "
                      f"only variants.py {sorted(want.keys() - got.keys())[:5]}")
        elif got != want:
            kinds_differ += 1
            if kinds_differ <= 10:
                print(f"{word}: first kinds differ: "
                      f"{[(v, got[v], want[v]) for v in got if got[v] != want[v]][:5]}")
    print(f"{len(words)} dev words: {python_total} variants by variants.py, {typogen_total} by "
          f"typogen all (distinct, without the word); {differ} words differ in their variants, "
          f"{kinds_differ} more in the kind of a variant's first record")
    return 1 if differ or kinds_differ else 0


if __name__ == "__main__":
    sys.exit(main())

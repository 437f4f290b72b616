#!/usr/bin/python3
"""The C++ error model scores as scripts/model does: the same Features, the same sum.

usage: error_model_golden_test.py CASES_PROGRAM TABLE

CASES_PROGRAM (error_model_cases.cpp) scores every typing record of the words below, each also
after the dotless and the ascii step, every ascii record (alone and with dotless), the dotless
variant, and records made by hand of the kinds without a walk there: other-key and other-extra
at each letter with a few letters written, and dotless in part (every i but the first as ı);
this script computes each score again from the record with variants.typing_features and
model.score on TABLE, the words lower-cased with data.turkish_lower, and compares (1e-9). The
dotless records are variants.dotless of their word, the dotless in part records the first of
variants.dotless_part.
"""
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts", "model"))
import data  # noqa: E402
import model  # noqa: E402
import variants  # noqa: E402

WORDS = [
    # Turkish, lower case: short, long (12+ letters), with i's for dotless, with marks.
    "ab", "kitap", "değişecek", "güvenebileceğim", "ağaç", "ılık",
    # Capitals: Turkish lower-casing (I as ı, İ as i), the Caps Lock table's keys.
    "İSTANBUL", "Iğdır", "ÇİÇEK", "KırkAğaç",
    # Signs and digits among the neighbours, a one-letter word.
    "q1", "a",
    # Several i's for dotless in part, in capitals, and more than four of them.
    "İNDİRİM", "bilgilerimizi",
    # Outside the BMP and a combining mark: one code point each.
    "𝐀ği😀k", "c\u0327ilek",
]

# Values each group of the table has; the rest of a row is empty (step always has three).
ARITY = {"kind": 1, "kind.place": 2, "letter": 1, "kind.letter": 2, "kind.row": 2,
         "letter.key": 2, "kind.key": 2, "side": 1, "step": 3, "step.kind": 2, "length": 2}


def read_table(path):
    bias, weights = None, {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            group, *values, weight = line.rstrip("\n").split("\t")
            if group == "bias":
                bias = float(weight)
            else:
                weights[(group,) + tuple(values[:ARITY[group]])] = float(weight)
    return bias, weights


def main():
    program, table = sys.argv[1:]
    bias, weights = read_table(table)
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt") as f:
        f.write("".join(w + "\n" for w in WORDS))
        f.flush()
        out = subprocess.run([program, f.name], capture_output=True, text=True, encoding="utf-8",
                             check=True).stdout
    groups = list(model.GROUPS)
    matched = set()
    failures = []
    lines = out.splitlines()
    for line in lines:
        word, kind, position, key, variant, step, part, marks, by_record, by_slip = \
            line.split("\t")
        w = data.turkish_lower(word)
        if kind == "-":
            slip = variants.NO_SLIP
        else:
            slip = variants.typing_features(w, kind, int(position), data.turkish_lower(key),
                                            data.turkish_lower(variant))
        if step in ("ascii", "dotless+ascii"):
            part = ("part" if part == "1" else "all", variants.marks_class(int(marks)))
        elif step == "dotless" and part == "1":
            part = ("part", "")
        else:
            part = ("", "")
        f = variants.Features(*slip, step, *part, variants.length_class(len(w)))
        feats = model.features(f, groups)
        matched.update(ft[0] for ft in feats if ft in weights)
        want = model.score(bias, weights, feats)
        for name, got in (("record", by_record), ("slip", by_slip)):
            if not math.isclose(float(got), want, rel_tol=0, abs_tol=1e-9):
                failures.append(f"{line!r}: by {name} {got}, scripts/model {want!r} ({f})")
    # typogen's dotless kind makes variants.py's dotless variant: one for a word with an i; the
    # case of dotless in part is variants.py's first.
    for word in WORDS:
        w = data.turkish_lower(word)
        for part, want in (("0", [variants.dotless(w)] if "i" in w else []),
                           ("1", [v for v, _, _ in variants.dotless_part(w)][:1])):
            made = [f[4] for f in (line.split("\t") for line in lines)
                    if f[0] == word and f[1] == "-" and f[5] == "dotless" and f[6] == part]
            if [data.turkish_lower(v) for v in made] != want:
                failures.append(f"{word}: dotless (part {part}) made {made}, scripts/model {want}")
    for failure in failures[:20]:
        print(failure)
    # Every group of the table must have been looked up with a value it holds somewhere, or a
    # group the C++ side never reads would pass unnoticed.
    unmatched = sorted(set(ARITY) - matched)
    if unmatched:
        print("no case matched a row of:", ", ".join(unmatched))
    words = {line.split("\t")[0] for line in lines}
    if words != set(WORDS):
        print("words without records:", sorted(set(WORDS) - words))
    if failures or unmatched or words != set(WORDS):
        sys.exit(1)
    print(f"{len(lines)} scores of {len(WORDS)} words agree with scripts/model")


if __name__ == "__main__":
    main()

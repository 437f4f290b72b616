#!/usr/bin/python3
"""The C++ error model scores as scripts/model does: the same Features, the same sum.

usage: error_model_golden_test.py CASES_PROGRAM TABLE

CASES_PROGRAM (error_model_cases.cpp) scores every typing record of the words below, each also
after the dotless and the ascii step, every ascii record (alone and with dotless), the dotless
variant, the records of other-key, other-extra and dotless-part as their walks make them, and
other-key and other-extra records made by hand at each letter with a few letters written
(among them some the walks never write: é, a capital);
this script computes each score again from the record with variants.typing_features and
model.score on TABLE, the words lower-cased with data.turkish_lower, and compares (1e-9). The
dotless records are variants.dotless of their word, the dotless in part records those of
variants.dotless_part, in order.

ascii-part's records and the two-step kinds' (A+B, A on each of B's records) are scored by the
step they carry, a two-step record's slip by the variant of B it was made of. Of the words whose
lower case has the same marked letters (no I or İ, no combining mark), those records must be,
in order, what variants.py makes: ascii-part the other sets of variants.ascii_subsets, ascii+B
every marked letter of each of B's variants at once, dotless+B variants.dotless of each, with
the steps (part, marks) variants.word_variants gives them.
"""
import math
import unicodedata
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


def same_marks(s):
    """Whether `s` has the marked letters of its lower case: no I or İ (which lower-case to ı
    and i), no combining mark."""
    return not any(c in "Iİ" or unicodedata.combining(c) for c in s)


def steps_of(lines, word, made):
    """(variant lower-cased, step, part, marks) of the records of kind `made` of `word`, those of
    a slip that keeps its marked letters in lower case."""
    out = []
    for line in lines:
        f = line.split("\t")
        if f[0] == word and f[10:11] == [made] and same_marks(f[11]):
            out.append((data.turkish_lower(f[4]), f[5], f[6] == "1", int(f[7])))
    return out


def made_as_variants_py(lines, fold):
    """The records of ascii-part and of the two-step kinds are those variants.py makes."""
    failures = []
    checked = 0
    for word in WORDS:
        w = data.turkish_lower(word)
        if not same_marks(word):
            continue  # C++ and Python count other marked letters
        subsets = list(variants.ascii_subsets(w, fold))
        today = [(a, size, n) for a, size, n in subsets if size in (1, n)]
        other = [(a, size, n) for a, size, n in subsets if size not in (1, n)]
        want = {"ascii-part": [(a, "ascii", True, n) for a, size, n in other],
                "dotless+ascii": [(variants.dotless(a), "dotless+ascii", size != n, n)
                                  for a, size, n in today if "i" in a],
                "dotless+ascii-part": [(variants.dotless(a), "dotless+ascii", True, n)
                                       for a, size, n in other if "i" in a]}
        for kind in variants.TYPING:
            # B's records, of every board in turn, as the plain typing records give them.
            slips = [data.turkish_lower(f[4]) for f in (line.split("\t") for line in lines)
                     if f[0] == word and f[1] == kind and f[5] == "" and len(f) == 10
                     and same_marks(f[4])]
            want["dotless+" + kind] = [(variants.dotless(v), "dotless", False, 0)
                                       for v in slips if "i" in v]
            want["ascii+" + kind] = [(a, "ascii", False, n) for v in slips
                                     for a, size, n in variants.ascii_subsets(v, fold)
                                     if size == n]
        for made, expected in want.items():
            got = steps_of(lines, word, made)
            checked += len(got)
            if got != expected:
                failures.append(f"{word} {made}: C++ {got[:3]}..., variants.py {expected[:3]}...")
    if checked == 0 or not any(f.split("\t")[10:11] == ["ascii-part"] for f in lines):
        failures.append("no ascii-part or two-step records compared with variants.py")
    return failures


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
    fold = {}
    lines = []
    for line in out.splitlines():
        if line.startswith("#fold\t"):
            _, letter, spelled = line.split("\t")
            fold[letter] = spelled
        else:
            lines.append(line)
    for line in lines:
        word, kind, position, key, variant, step, part, marks, by_record, by_slip, *made = \
            line.split("\t")
        w = data.turkish_lower(word)
        # A two-step record's slip is the variant of B it was made of.
        slip_variant = made[1] if made else variant
        if kind == "-":
            slip = variants.NO_SLIP
        else:
            slip = variants.typing_features(w, kind, int(position), data.turkish_lower(key),
                                            data.turkish_lower(slip_variant))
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
                           ("1", [v for v, _, _ in variants.dotless_part(w)])):
            made = [f[4] for f in (line.split("\t") for line in lines)
                    if f[0] == word and f[1] == "-" and f[5] == "dotless" and f[6] == part]
            if [data.turkish_lower(v) for v in made] != want:
                failures.append(f"{word}: dotless (part {part}) made {made}, scripts/model {want}")
    failures += made_as_variants_py(lines, fold)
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

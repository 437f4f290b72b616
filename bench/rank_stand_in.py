"""Stand-in for what typogen does not make yet: `typogen all -f csv` and
`typogen KINDS --order=likely -f csv`, the records rank_quality.py reads, made by scripts/model
(variants.word_variants: typogen's typing records and the kinds built in Python) and scored by
the committed table typo/error_model.tsv with model.score.

rank_quality.py turns to it only for a command typogen refuses, and says so in every row it
feeds. Delete this file, and its use in rank_quality.py, once typogen takes `all` and
`--order`.

It writes the fields the bench reads as typogen writes them (variant, word, and score with
six decimals when ranked); kind is word_variants' name of the kind, position and key are left
empty. Unlike typogen it leaves out a variant equal to its word, as scripts/model does.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "scripts", "model"))
import model  # noqa: E402
import variants  # noqa: E402

TABLE = os.path.join(ROOT, "typo", "error_model.tsv")
# How many values each group's rows have; the rest of a row is empty.
ARITY = {"kind": 1, "kind.place": 2, "letter": 1, "kind.letter": 2, "kind.row": 2,
         "letter.key": 2, "side": 1, "step": 3, "step.kind": 2, "length": 2}


def read_table(path=TABLE):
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


def records(typogen, kinds, ranked, words, fold):
    """Rows as csv.reader gives typogen's output: the header, then per word (in the order of
    words) its distinct variants of `kinds` ('combo' or 'all'), in the window's order or, when
    ranked, most likely first (ties in the window's order) with their score."""
    bias, weights = read_table()
    groups = list(model.GROUPS)
    typing = variants.typing_records(typogen, words)
    cache = {}
    yield ["variant", "word", "kind", "position", "key"] + (["score"] if ranked else [])
    for word in words:
        made = [(v, f, k) for v, f, k in variants.word_variants(word, typing.get(word, ()), fold)
                if kinds == "all" or k == "combo"]
        if not ranked:
            for v, _, k in made:
                yield [v, word, k, "", ""]
            continue
        scored = []
        for v, f, k in made:
            if f not in cache:
                cache[f] = model.score(bias, weights, model.features(f, groups))
            scored.append((v, k, cache[f]))
        scored.sort(key=lambda x: -x[2])  # stable: ties stay in the window's order
        for v, k, s in scored:
            yield [v, word, k, "", "", f"{s:.6f}"]

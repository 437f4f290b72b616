#!/usr/bin/python3
"""`make model`: fetches the real misspellings, fits the error model on the dev half, writes its
table (typo/error_model.tsv) and the dev half's figures (scripts/model/dev_results.md).

usage: make_model.py [--typogen PATH] [--table FILE] [--report FILE] [--no-report]
"""
import argparse
import os
import sys

import data
import evaluate
import model
import variants

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
PENALTY = 1.0
ALL_GROUPS = list(model.GROUPS)
# What each feature group adds, in this order, for the table of gains.
STAGES = [
    ("kind", ["kind"]),
    ("+ ascii and dotless details", ["step"]),
    ("+ place in the word", ["kind.place"]),
    ("+ letter", ["letter", "kind.letter"]),
    ("+ key (row, letter and key, side, letter put in)", ["kind.row", "letter.key", "kind.key",
                                                          "side"]),
    ("+ slip after a step, length", ["step.kind", "length"]),
]
KIND_STAGES = [("typogen today: combo, ascii", ["combo", "ascii"]),
               ("+ ascii in part", ["ascii-part"]),
               ("+ dotless", ["dotless"]),
               ("+ dotless in part", ["dotless-part"]),
               ("+ ascii+combo", ["ascii+combo"]),
               ("+ dotless+combo", ["dotless+combo"]),
               ("+ dotless+ascii", ["dotless+ascii"]),
               ("+ other-key", ["other-key"]),
               ("+ other-extra (= all)", ["other-extra"])]


def write_table(path, bias, weights):
    lines = ["# The error model of typogen's ranking: a variant's score is",
             "# 1 / (1 + exp(-(bias + the weights of the rows that match it))).",
             "# Made by `make model` (scripts/model) from nlptoolkit-dictionary 1.0.16, dev half.",
             "# group\tvalue\tvalue\tvalue\tweight",
             f"bias\t\t\t\t{bias:.4f}"]
    for g in ALL_GROUPS:
        for ft in sorted(f for f in weights if f[0] == g):
            vals = list(ft[1:]) + [""] * (4 - len(ft))
            lines.append("\t".join([g] + vals[:3] + [f"{weights[ft]:.4f}"]))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return len(lines) - 4


def pct(x):
    return f"{100 * x:.1f} %"


def figure_row(name, r):
    rec = " | ".join(pct(r["recall"][k]) for k in evaluate.KS)
    return f"| {name} | {pct(r['coverage'])} | {r['per_word']:.1f} | {rec} | {r['mrr']:.3f} |"


HEAD = ("| | coverage | variants per word | " + " | ".join(f"R@{k}" for k in evaluate.KS) +
        " | MRR |\n|---|" + "---|" * (3 + len(evaluate.KS)))


def report(vs, out):
    all_kinds = list(variants.KINDS)
    scores = evaluate.cross_scores(vs, ALL_GROUPS, PENALTY)
    lines = ["# The error model on the dev half", "",
             f"{len(vs.words)} words, {vs.pairs} distinct pairs. Ranked by the model fitted "
             f"on the other {evaluate.FOLDS - 1} of {evaluate.FOLDS} folds of the dev half "
             "(folds by the word's first five letters). Recall@k: a word's real misspellings "
             "among its first k variants, averaged over the words with at least one in the "
             "output; MRR: the reciprocal rank of its first real one. Random order is the exact "
             "expectation.", "", HEAD]
    for name, kinds in (("combo", ["combo"]), ("all", all_kinds)):
        for order in ("random", "window", "score"):
            r = evaluate.rank_figures(vs, scores if order == "score" else None, kinds, order)
            label = {"random": "random order", "window": "window's order", "score": "model"}
            lines.append(figure_row(f"{name}, {label[order]}", r))
    lines += ["", "## What each kind gains (model order)", "", HEAD]
    kinds = []
    for name, more in KIND_STAGES:
        kinds += more
        lines.append(figure_row(name, evaluate.rank_figures(vs, scores, kinds)))
    lines += ["", "## What each feature gains (all, cross-validated)", "", HEAD]
    groups = []
    for name, more in STAGES:
        groups += more
        s = scores if groups == ALL_GROUPS else evaluate.cross_scores(vs, groups, PENALTY)
        lines.append(figure_row(name, evaluate.rank_figures(vs, s, all_kinds)))
        lines.append(figure_row(name + " (combo)", evaluate.rank_figures(vs, s, ["combo"])))
    for name, kinds in (("combo", ["combo"]), ("all", all_kinds)):
        r = evaluate.rank_figures(vs, scores, kinds, calibration=True)
        lines += ["", f"## Calibration, {name}", "",
                  "| score | variants | mean score | real share |", "|---|---|---|---|"]
        for i, (n, total, real) in enumerate(r["buckets"]):
            if n:
                lines.append(f"| {i / 10:.1f}–{(i + 1) / 10:.1f} | {n} | {total / n:.4f} | "
                             f"{real / n:.4f} |")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--typogen", default=os.path.join(ROOT, "build", "cli", "typogen"))
    ap.add_argument("--table", default=os.path.join(ROOT, "typo", "error_model.tsv"))
    ap.add_argument("--report", default=os.path.join(HERE, "dev_results.md"))
    ap.add_argument("--no-report", action="store_true")
    args = ap.parse_args()
    if not os.access(args.typogen, os.X_OK):
        sys.exit(f"{args.typogen}: no typogen there; build it first or give --typogen")
    vs = evaluate.Variants(args.typogen, data.dev_misspellings())
    _, (bias, weights) = evaluate.fit(vs, range(evaluate.FOLDS), ALL_GROUPS, PENALTY)
    rows = write_table(args.table, bias, weights)
    print(f"{args.table}: {rows} weights", file=sys.stderr)
    if not args.no_report:
        report(vs, args.report)
        print(f"{args.report} written", file=sys.stderr)


if __name__ == "__main__":
    main()

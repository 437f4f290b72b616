"""The error model: a logistic model over a variant's features, fitted on counts of cells.

A variant's score is 1 / (1 + exp(-(bias + the sum of one weight from each group that names its
features))); a group that has no weight for a variant's value adds nothing. Rare values are
smoothed towards nothing by an L2 penalty, so what few pairs show falls back on the coarser
groups (the kind, its place in the word).
"""
import math

# Feature groups: the value a variant's Features (variants.py) take in each, None where the
# group does not apply. A feature is (group, value...).
GROUPS = {
    "kind": lambda f: f.kind or "-",
    "kind.place": lambda f: (f.kind, f.place) if f.kind else None,
    "letter": lambda f: f.letter or None,
    "kind.letter": lambda f: (f.kind, f.letter) if f.kind else None,
    "kind.row": lambda f: (f.kind, f.row) if f.row else None,
    # The letter written for the letter: Kernighan, Church and Gale's substitution counts, one
    # table for the neighbours' keys and the others.
    "letter.key": lambda f: (f.letter, f.key) if f.kind in ("wrong-key", "other-key") else None,
    # The letter put in off the neighbours (their insertion counts, without the letter before).
    "kind.key": lambda f: (f.kind, f.key) if f.kind == "other-extra" else None,
    "side": lambda f: f.side or None,
    "step": lambda f: (f.step, f.part, f.marks) if f.step else None,
    "step.kind": lambda f: (f.step, f.kind) if f.step and f.kind else None,
    "length": lambda f: (f.length, f.step or "slip"),
}


def features(f, groups):
    out = []
    for g in groups:
        v = GROUPS[g](f)
        if v is not None:
            out.append((g,) + (v if isinstance(v, tuple) else (v,)))
    return out


def fit(cells, n, pos, penalty, sweeps=40):
    """Weights {feature: w} and bias of a logistic model on cells: cells[i] is the list of
    features of cell i, n[i] its variants, pos[i] the real misspellings among them."""
    total_n, total_pos = sum(n), sum(pos)
    bias = math.log(total_pos / (total_n - total_pos))
    by_feature = {}
    for i, feats in enumerate(cells):
        if n[i]:
            for ft in feats:
                by_feature.setdefault(ft, []).append(i)
    w = {ft: 0.0 for ft in by_feature}
    logit = [bias] * len(cells)
    order = sorted(by_feature)
    for _ in range(sweeps):
        change = 0.0
        # The bias: an unpenalised Newton step.
        g = h = 0.0
        for i in range(len(cells)):
            if n[i]:
                p = 1 / (1 + math.exp(-logit[i]))
                g += pos[i] - n[i] * p
                h += n[i] * p * (1 - p)
        step = g / h
        bias += step
        logit = [x + step for x in logit]
        for ft in order:
            g = -penalty * w[ft]
            h = penalty
            for i in by_feature[ft]:
                p = 1 / (1 + math.exp(-logit[i]))
                g += pos[i] - n[i] * p
                h += n[i] * p * (1 - p)
            step = max(-2.0, min(2.0, g / h))
            if step:
                w[ft] += step
                for i in by_feature[ft]:
                    logit[i] += step
                change = max(change, abs(step))
        if change < 1e-4:
            break
    return bias, w


def score(bias, w, feats):
    x = bias + sum(w.get(ft, 0.0) for ft in feats)
    return 1 / (1 + math.exp(-x))

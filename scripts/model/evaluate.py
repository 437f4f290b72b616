"""Coverage, ranking and calibration of the error model on one half of the data (dev unless
told), with the model fitted on other folds of the dev half than the words it ranks."""
import array
import math

import data
import model
import variants

FOLDS = 5
KS = (1, 3, 5, 10, 20)


class Variants:
    """Every dev word's variants as cell numbers in the window's order, with which are real."""

    def __init__(self, typogen, misspellings, keyboard=None):
        self.words = sorted(misspellings)
        self.pairs = sum(len(m) for m in misspellings.values())
        fold = variants.ascii_folding(typogen, "".join(self.words))
        typing = variants.typing_records(typogen, self.words, keyboard)
        near = variants.neighbours(typogen, keyboard)
        self.cells, index = [], {}
        self.cell_of, self.real, self.kind = [], [], []
        kind_no = {k: i for i, k in enumerate(variants.KINDS)}
        for word in self.words:
            cells, real, kinds = array.array("I"), bytearray(), bytearray()
            wrong = misspellings[word]
            for v, f, kind in variants.word_variants(word, typing.get(word, ()), fold, near):
                if f not in index:
                    index[f] = len(self.cells)
                    self.cells.append(f)
                cells.append(index[f])
                real.append(v in wrong)
                kinds.append(kind_no[kind])
            self.cell_of.append(cells)
            self.real.append(real)
            self.kind.append(kinds)

    def counts(self, fold):
        """Variants and real misspellings per cell in each fold's words (computed once)."""
        if not hasattr(self, "_counts"):
            self._counts = [([0] * len(self.cells), [0] * len(self.cells)) for _ in range(FOLDS)]
            for w, word in enumerate(self.words):
                n, pos = self._counts[data.fold_of(word, FOLDS)]
                for c, r in zip(self.cell_of[w], self.real[w]):
                    n[c] += 1
                    pos[c] += r
        return self._counts[fold]


def fit(vs, folds, groups, penalty):
    """Scores of every cell, and the model, fitted on the words of the given folds."""
    n, pos = [0] * len(vs.cells), [0] * len(vs.cells)
    for k in folds:
        fn, fp = vs.counts(k)
        n = [a + b for a, b in zip(n, fn)]
        pos = [a + b for a, b in zip(pos, fp)]
    feats = [model.features(f, groups) for f in vs.cells]
    bias, w = model.fit(feats, n, pos, penalty)
    return [model.score(bias, w, fs) for fs in feats], (bias, w)


def cross_scores(vs, groups, penalty):
    """Each cell's score for each word, fitted on the other folds: [word] -> cell scores."""
    fold_of = [data.fold_of(w, FOLDS) for w in vs.words]
    by_fold = [fit(vs, [f for f in range(FOLDS) if f != k], groups, penalty)[0]
               for k in range(FOLDS)]
    return [by_fold[f] for f in fold_of]


def random_expectation(n, r, k):
    """Expected recall@k and reciprocal rank of the first real one, r real among n in random
    order (exact, so that the figures need no random numbers)."""
    recall = {x: min(x, n) / n for x in k}
    p, rr = r / n, 0.0
    for i in range(1, n - r + 2):
        rr += p / i
        p *= (n - i - r + 1) / (n - i) if n - i else 0
    return recall, rr


class Figures:
    """Coverage, variants per word, recall@k, MRR and the calibration buckets, summed word by
    word: word() takes where a word's real misspellings stand in its ranked variants, score() one
    variant's score; result() averages. What ranks the variants is the caller's, so that the
    dev half's cells and the output of typogen are counted alike."""

    def __init__(self):
        self.words = self.variants = self.found = self.ranked = 0
        self.recall = {k: 0.0 for k in KS}
        self.rr = 0.0
        self.buckets = [[0, 0.0, 0] for _ in range(10)]

    def score(self, s, real):
        b = self.buckets[min(int(s * 10), 9)]
        b[0] += 1
        b[1] += s
        b[2] += real

    def word(self, n, ranks, order="ranked"):
        """A word of n variants whose real misspellings stand at ranks (from 1, ascending) in
        the order given; in random order only how many there are counts."""
        self.words += 1
        self.variants += n
        r = len(ranks)
        if not r:
            return
        self.found += r
        self.ranked += 1
        if order == "random":
            rec, rr = random_expectation(n, r, KS)
            for k in KS:
                self.recall[k] += rec[k]
            self.rr += rr
            return
        for k in KS:
            self.recall[k] += sum(1 for x in ranks if x <= k) / r
        self.rr += 1 / ranks[0]

    def merge(self, other):
        """Adds the sums of other words (counted apart, say in another process)."""
        self.words += other.words
        self.variants += other.variants
        self.found += other.found
        self.ranked += other.ranked
        for k in KS:
            self.recall[k] += other.recall[k]
        self.rr += other.rr
        for b, o in zip(self.buckets, other.buckets):
            for i in range(3):
                b[i] += o[i]

    def result(self, pairs):
        """The figures, coverage out of the half's pairs."""
        ranked = self.ranked or 1
        return {
            "coverage": self.found / pairs,
            "per_word": self.variants / self.words,
            "recall": {k: self.recall[k] / ranked for k in KS},
            "mrr": self.rr / ranked,
            "buckets": self.buckets,
        }


def rank_figures(vs, score_of, kinds, order="score", calibration=False):
    """Coverage, variants per word, recall@k and MRR over the variants of `kinds`, ranked by
    score (ties in the window's order), in the window's order, or in random order; and, when
    asked, the calibration buckets."""
    wanted = {variants.KINDS.index(k) for k in kinds}
    every = len(wanted) == len(variants.KINDS)
    figures = Figures()
    for w in range(len(vs.words)):
        cells, real, kind = vs.cell_of[w], vs.real[w], vs.kind[w]
        keep = list(range(len(cells))) if every else \
            [i for i in range(len(cells)) if kind[i] in wanted]
        scores = score_of[w] if score_of else None
        if calibration:
            for i in keep:
                figures.score(scores[cells[i]], real[i])
        if order == "score":
            of = [scores[c] for c in cells]
            keep.sort(key=of.__getitem__, reverse=True)  # stable: ties stay in window order
        figures.word(len(keep), [j + 1 for j, i in enumerate(keep) if real[i]],
                     "random" if order == "random" else "ranked")
    return figures.result(vs.pairs)

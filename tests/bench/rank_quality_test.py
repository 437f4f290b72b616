#!/usr/bin/python3
"""bench/rank_quality.py's arithmetic on a hand-made fixture: four words, their records as
typogen writes them (kind after kind unranked; word by word, most likely first, with a score,
ranked), and figures worked out by hand. Also what it refuses in ranked output, that chunks and
processes do not change a figure, and that a typogen refusing a command or failing stops it. No
network, no real typogen: a fake one writes the fixture.

usage: rank_quality_test.py
"""
import csv
import io
import json
import math
import os
import stat
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "bench"))
import rank_quality as rq  # noqa: E402

# The real misspellings: 7 pairs; x has no variant at all, su none of its real ones.
REAL = {"ab": {"ba", "a"}, "kedi": {"kdi", "kedı", "kedii"}, "su": {"sü"}, "x": {"xx"}}

# Unranked, kind after kind as typogen writes them: every missing variant of every word, then
# swapped, ... A variant may repeat (kdi) or hold a comma (a,), which CSV quotes.
UNRANKED = [
    ("b", "ab"), ("a", "ab"), ("edi", "kedi"), ("kdi", "kedi"), ("kei", "kedi"), ("ked", "kedi"),
    ("u", "su"), ("s", "su"),
    ("ba", "ab"), ("ekdi", "kedi"), ("kdei", "kedi"), ("keid", "kedi"), ("us", "su"),
    ("a,", "ab"), ("kdi", "kedi"),
    ("aab", "ab"), ("abb", "ab"), ("kkedi", "kedi"), ("keedi", "kedi"), ("keddi", "kedi"),
    ("kedii", "kedi"),
]
# Window's order: ab b a ba a, aab abb (6; real at 2, 3); kedi edi kdi kei ked ekdi kdei keid
# kkedi keedi keddi kedii (11; real at 2, 11); su u s us (3; none real); x none.

# Ranked: each word's distinct variants, most likely first.
RANKED = {
    "ab": [("a", 0.9), ("ba", 0.4), ("b", 0.1), ("aab", 0.05), ("abb", 0.05), ("a,", 0.0001)],
    "kedi": [("kdi", 0.95), ("keid", 0.3), ("kedii", 0.25), ("edi", 0.2), ("kei", 0.15),
             ("ked", 0.12), ("ekdi", 0.05), ("kdei", 0.05), ("kkedi", 0.01), ("keedi", 0.01),
             ("keddi", 0.01)],
    "su": [("us", 0.35), ("u", 0.2), ("s", 0.2)],
}
# Model's order: ab real at 1, 2; kedi at 1, 3.


def comb_rr(n, r):
    """Expected 1/rank of the first of r real among n in random order: the first is at i with
    probability C(n - i, r - 1) / C(n, r)."""
    return sum(math.comb(n - i, r - 1) / i for i in range(1, n - r + 2)) / math.comb(n, r)


def random_recall(k, n):
    return min(k, n) / n


EXPECTED = {
    "window": {"coverage": 4 / 7, "per_word": 20 / 4,
               "recall": {"1": 0.0, "3": 0.75, "5": 0.75, "10": 0.75, "20": 1.0}, "mrr": 0.5},
    "random": {"coverage": 4 / 7, "per_word": 20 / 4,
               "recall": {str(k): (random_recall(k, 6) + random_recall(k, 11)) / 2
                          for k in (1, 3, 5, 10, 20)},
               "mrr": (comb_rr(6, 2) + comb_rr(11, 2)) / 2},
    "model": {"coverage": 4 / 7, "per_word": 20 / 4,
              "recall": {"1": 0.5, "3": 1.0, "5": 1.0, "10": 1.0, "20": 1.0}, "mrr": 1.0},
}
# Calibration of the ranked scores: (variants, summed score, real) by bucket of 0.1.
BUCKETS = [[8, 0.2301, 0], [3, 0.37, 0], [4, 0.85, 1], [2, 0.65, 0], [1, 0.4, 1],
           [0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0], [2, 1.85, 2]]


def unranked_csv(words=None):
    out = io.StringIO()
    w = csv.writer(out, lineterminator="\r\n")
    w.writerow(["variant", "word", "kind", "position", "key"])
    for v, word in UNRANKED:
        if words is None or word in words:
            w.writerow([v, word, "missing", "1", ""])
    return out.getvalue()


def ranked_csv(ranked, words):
    out = io.StringIO()
    w = csv.writer(out, lineterminator="\r\n")
    w.writerow(["variant", "word", "kind", "position", "key", "score"])
    for word in words:
        for v, s in ranked.get(word, ()):
            w.writerow([v, word, "missing", "1", "", f"{s:.6f}"])
    return out.getvalue()


FAKE_TYPOGEN = r'''#!{python}
# Writes the fixture's records of the words it is given, as typogen would; FAKE_REFUSE makes it
# refuse --order as a bad argument (exit 2), FAKE_FAIL fail otherwise.
import json, os, sys
fixture = json.load(open({fixture!r}))
args = sys.argv[1:]
if os.environ.get("FAKE_FAIL"):
    sys.exit(70)
if os.environ.get("FAKE_REFUSE") and "--order=likely" in args:
    print("typogen: unrecognized option '--order'", file=sys.stderr)
    sys.exit(2)
path = args[-1]
text = sys.stdin.read() if path == "-" else open(path, encoding="utf-8").read()
words = text.split()
sys.stdout.reconfigure(newline="")
key = "ranked" if "--order=likely" in args else "unranked"
sys.stdout.write(fixture[key][" ".join(words)] if " ".join(words) in fixture[key] else
                 fixture[key + "_header"])
'''


def check_figures(got, failures, where):
    for order, want in EXPECTED.items():
        r = got[order]
        for name in ("coverage", "per_word", "mrr"):
            if not math.isclose(r[name], want[name], abs_tol=1e-12):
                failures.append(f"{where} {order} {name}: {r[name]}, want {want[name]}")
        for k, v in want["recall"].items():
            if not math.isclose(r["recall"][k], v, abs_tol=1e-12):
                failures.append(f"{where} {order} R@{k}: {r['recall'][k]}, want {v}")
    for i, (b, want) in enumerate(zip(got["model"]["buckets"], BUCKETS)):
        if b[0] != want[0] or b[2] != want[2] or not math.isclose(b[1], want[1], abs_tol=1e-9):
            failures.append(f"{where} calibration bucket {i}: {b}, want {want}")


def rows(text):
    return csv.reader(io.StringIO(text, newline=""))


def count_directly():
    """The counting functions on the whole fixture at once."""
    figures = {o: rq.evaluate.Figures() for o in rq.ORDERS}
    window = rq.window_order(rows(unranked_csv()), REAL)
    for w in REAL:
        seen, ranks = window.get(w, (set(), []))
        figures["window"].word(len(seen), ranks)
        figures["random"].word(len(seen), ranks, "random")
    rq.model_order(rows(ranked_csv(RANKED, list(REAL))), REAL, window, figures["model"])
    return {o: f.result(7) | {"recall": {str(k): v for k, v in f.result(7)["recall"].items()}}
            for o, f in figures.items()}


def refused_cases():
    """Ranked output the figures cannot be counted on: (what, ranked, words' order)."""
    def change(word, f):
        r = {w: list(v) for w, v in RANKED.items()}
        r[word] = f(r[word])
        return r
    return [
        ("a variant twice", change("ab", lambda v: v + [("a", 0.0)]), list(REAL)),
        ("a score rising", change("su", lambda v: [v[1], v[0], v[2]]), list(REAL)),
        ("a variant left out", change("kedi", lambda v: v[:-1]), list(REAL)),
        ("a variant the unranked output lacks", change("su", lambda v: v + [("zz", 0.0)]),
         list(REAL)),
        ("the words out of the input's order", RANKED, ["kedi", "ab", "su", "x"]),
        ("a word's records twice, apart", RANKED, ["ab", "kedi", "su", "x", "ab"]),
        ("a word left out", {w: v for w, v in RANKED.items() if w != "kedi"}, list(REAL)),
    ]


def main():
    failures = []
    check_figures(count_directly(), failures, "direct")

    window = rq.window_order(rows(unranked_csv()), REAL)
    for what, ranked, order in refused_cases():
        try:
            rq.model_order(rows(ranked_csv(ranked, order)), REAL, window, rq.evaluate.Figures())
            failures.append(f"ranked output with {what} was counted")
        except rq.RankError:
            pass
    try:
        rq.model_order(rows(unranked_csv()), REAL, window, rq.evaluate.Figures())
        failures.append("ranked output without a score column was counted")
    except rq.RankError:
        pass

    with tempfile.TemporaryDirectory() as tmp:
        # The fake typogen answers for each chunk of words it may be given, in the input's
        # order: the chunks of 1 and 2 words, and all four.
        words = list(REAL)
        fixture = {"unranked": {}, "ranked": {},
                   "unranked_header": unranked_csv(set()), "ranked_header": ranked_csv({}, [])}
        for size in (1, 2, 4):
            for i in range(0, len(words), size):
                part = words[i:i + size]
                fixture["unranked"][" ".join(part)] = unranked_csv(set(part))
                fixture["ranked"][" ".join(part)] = ranked_csv(RANKED, part)
        fixture_path = os.path.join(tmp, "fixture.json")
        with open(fixture_path, "w") as f:
            json.dump(fixture, f)
        typogen = os.path.join(tmp, "typogen")
        with open(typogen, "w") as f:
            f.write(FAKE_TYPOGEN.format(python=sys.executable, fixture=fixture_path))
        os.chmod(typogen, stat.S_IRWXU)

        # The same figures whatever the chunks and the processes counting them.
        for chunk, jobs in ((4, 1), (1, 2), (2, 3)):
            fig = rq.measure(typogen, REAL, jobs=jobs, chunk=chunk, log=lambda *a: None)
            for kinds in rq.KIND_SETS:
                s = fig["sets"][kinds]
                check_figures(s["figures"], failures, f"chunks of {chunk}, {jobs} jobs, {kinds}")
        rows_ = rq.summary_rows(fig)
        want = [("rank_coverage", 100 * 4 / 7), ("rank_r10_all", 100.0), ("rank_r10_combo", 100.0)]
        if [(r[3], round(r[4], 9)) for r in rows_] != [(k, round(v, 9)) for k, v in want]:
            failures.append(f"summary rows {rows_}")
        if not any("| all, model (`--order=likely`) | 57.1 % | 5.0 |" in line
                   for line in rq.section(fig)):
            failures.append("section: no row for all's model order as measured")

        # A typogen that refuses a command or fails stops the step, saying which and why.
        for env, want in (("FAKE_REFUSE", ["typogen refuses `combo --order=likely -f csv` "
                                           "(exit 2)", "unrecognized option '--order'"]),
                          ("FAKE_FAIL", ["typogen combo -f csv: exit 70"])):
            os.environ[env] = "1"
            try:
                rq.measure(typogen, REAL, jobs=2, chunk=2, log=lambda *a: None)
                failures.append(f"{env}: the figures were counted")
            except rq.RankError as e:
                if not all(w in str(e) for w in want):
                    failures.append(f"{env}: {e!r}, want {want}")
            del os.environ[env]

    for failure in failures:
        print(failure)
    if failures:
        sys.exit(1)
    print("rank_quality: figures, refusals, chunking and typogen's errors agree with the "
          "hand-made fixture")


if __name__ == "__main__":
    main()

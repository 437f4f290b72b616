#!/usr/bin/python3
"""How well typogen's order finds the misspellings people really make, on the test half of the
real Turkish misspellings (scripts/model/data.py): `make bench`'s step `rank`.

usage: rank_quality.py --typogen PATH [--quick] [--jobs N]

The test half's correct words, lower-cased, one per line, go to typogen; for the typing kinds
(`combo`) and for `all`, its records are read as they stream: the window's order is the unranked
output (each distinct variant of a word where it first appears), the model's order is
`--order=likely`, and random order is the exact expectation for the window's variants. Coverage,
recall@k, MRR and the calibration buckets are counted as scripts/model/evaluate.py counts the
dev half (evaluate.Figures). Nothing here chooses or fits anything: the test half is only
reported. Every record comes from typogen: a typogen that refuses a command or fails, or whose
ranked output is not each word's unranked variants, each once, scores not rising, the words in
the input's order, stops the step (RankError).

The words go in chunks, each its own typogen run and its own process here, so that memory holds
one chunk's variants, not the 20 million of `all`.
"""
import argparse
import csv
import io
import multiprocessing
import os
import random
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "scripts", "model"))
import data  # noqa: E402
import evaluate  # noqa: E402

KIND_SETS = ("combo", "all")
ORDERS = ("random", "window", "model")
ORDER_NAMES = {"random": "random order", "window": "window's order",
               "model": "model (`--order=likely`)"}
QUICK_WORDS = 3000
SEED = 1  # --quick samples the same words every run
CHUNK = 1000


class RankError(Exception):
    """typogen's output is not what the figures can be counted on."""


def test_half(quick, path=None):
    """{word: its real misspellings} of the test half, or of a fixed sample of it."""
    misspellings = data.dev_misspellings(path, half="test")
    words = sorted(misspellings)
    if quick and len(words) > QUICK_WORDS:
        words = sorted(random.Random(SEED).sample(words, QUICK_WORDS))
    return {w: misspellings[w] for w in words}


def command(typogen, kinds, ranked, path):
    return [typogen, kinds] + (["--order=likely"] if ranked else []) + ["-f", "csv", path]


def typogen_rows(cmd):
    """typogen's CSV records, read as they stream (the csv module: quoted fields, CRLF). A
    typogen that refuses the command (exit status 2: a kind or option it lacks) or fails stops
    the step: every figure comes from typogen itself."""
    with tempfile.TemporaryFile() as err:
        proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=err)
        try:
            yield from csv.reader(io.TextIOWrapper(proc.stdout, encoding="utf-8", newline=""))
        finally:
            proc.stdout.close()
            rc = proc.wait()
        if rc != 0:
            err.seek(0)
            why = err.read().decode(errors="replace").strip() or "no message"
            args = " ".join(cmd[1:-1])  # the kinds and options; the last is the words' file
            if rc == 2:
                raise RankError(f"typogen refuses `{args}` (exit 2): {why}")
            raise RankError(f"typogen {args}: exit {rc}: {why}")


def columns(header, *names):
    try:
        return [header.index(n) for n in names]
    except ValueError:
        raise RankError(f"the records' header {header} lacks one of {names}") from None


def window_order(rows, misspellings):
    """{word: (its distinct variants, the ranks of the real ones)} in the order of first
    appearance; typogen writes kind after kind, so a word's records are spread out."""
    iv, iw = columns(next(rows), "variant", "word")
    state = {}
    for row in rows:
        v, w = row[iv], row[iw]
        st = state.get(w)
        if st is None:
            if w not in misspellings:
                raise RankError(f"a record of {w!r}, which is no input word")
            st = state[w] = (set(), [])
        seen, ranks = st
        if v not in seen:
            seen.add(v)
            if v in misspellings[w]:
                ranks.append(len(seen))
    return state


def model_order(rows, misspellings, window, figures):
    """Counts the ranked records into figures, after checking them: each word's variants
    together, each once, the words in the order of the input, scores not rising, and the same
    variants as the unranked output."""
    iv, iw, isc = columns(next(rows), "variant", "word", "score")
    words = list(misspellings)
    at = 0  # the next input word

    def unranked(w):
        return window.get(w, (set(), []))[0]

    def finish(word, seen, ranks):
        got = unranked(word)
        if seen != got and seen ^ got != {word}:  # the word itself may be in one only
            raise RankError(f"{word!r}: --order=likely writes {len(seen)} variants, "
                            f"unranked {len(got)}, not the same ones "
                            f"(e.g. {sorted(seen ^ got)[:3]})")
        figures.word(len(seen), ranks)

    def start(w):
        # Words before w (None: the end) have no ranked record: right only when they have no
        # variant at all.
        nonlocal at
        while at < len(words) and words[at] != w:
            if unranked(words[at]) - {words[at]}:
                raise RankError(f"{words[at]!r}: no ranked record where the input has it, "
                                "though unranked it has variants")
            figures.word(0, [])
            at += 1
        if w is None:
            return
        if at == len(words):
            raise RankError(f"{w!r}: ranked records out of the input's order, apart, or of "
                            "no input word")
        at += 1

    word, seen, ranks, last = None, set(), [], 1.0
    for row in rows:
        v, w, s = row[iv], row[iw], float(row[isc])
        if w != word:
            if word is not None:
                finish(word, seen, ranks)
            start(w)
            word, seen, ranks, last = w, set(), [], 1.0
        if v in seen:
            raise RankError(f"{w!r}: --order=likely writes {v!r} twice")
        if s > last:
            raise RankError(f"{w!r}: --order=likely writes {v!r} ({s}) after a score of {last}")
        last = s
        seen.add(v)
        real = v in misspellings[w]
        figures.score(s, real)
        if real:
            ranks.append(len(seen))
    if word is not None:
        finish(word, seen, ranks)
    start(None)  # the words after the last one written


def count_chunk(job):
    """Figures of one chunk of words for one kind set: {order: evaluate.Figures}, and how many
    variants equal to their word the unranked output held."""
    typogen, kinds, misspellings = job
    words = list(misspellings)
    figures = {o: evaluate.Figures() for o in ORDERS}
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt") as f:
        f.write("".join(w + "\n" for w in words))
        f.flush()
        window = window_order(typogen_rows(command(typogen, kinds, False, f.name)), misspellings)
        for w in words:
            seen, ranks = window.get(w, (set(), []))
            figures["window"].word(len(seen), ranks)
            figures["random"].word(len(seen), ranks, "random")
        model_order(typogen_rows(command(typogen, kinds, True, f.name)), misspellings, window,
                    figures["model"])
    itself = sum(1 for w, (seen, _) in window.items() if w in seen)
    return figures, itself


def chunks(misspellings, size):
    words = list(misspellings)
    for i in range(0, len(words), size):
        yield {w: misspellings[w] for w in words[i:i + size]}


def measure(typogen, misspellings, quick=False, jobs=None, chunk=CHUNK, log=print):
    """The figures of every kind set and order, JSON-ready; quick says the words are a sample."""
    start = time.perf_counter()
    pairs = sum(len(m) for m in misspellings.values())
    out = {"words": len(misspellings), "pairs": pairs, "ks": list(evaluate.KS), "quick": quick,
           "sets": {}}
    jobs = jobs or min(4, len(os.sched_getaffinity(0)))
    with multiprocessing.get_context("fork").Pool(jobs) as pool:
        for kinds in KIND_SETS:
            t0 = time.perf_counter()
            total = {o: evaluate.Figures() for o in ORDERS}
            itself = 0
            work = [(typogen, kinds, m) for m in chunks(misspellings, chunk)]
            # In order: the same sums every run.
            for figures, n in pool.imap(count_chunk, work):
                for o in ORDERS:
                    total[o].merge(figures[o])
                itself += n
            result = {}
            for o in ORDERS:
                r = total[o].result(pairs)
                r["recall"] = {str(k): v for k, v in r["recall"].items()}
                result[o] = r
            out["sets"][kinds] = {"figures": result, "itself": itself,
                                  "seconds": time.perf_counter() - t0}
            log(f"rank: {kinds}: {time.perf_counter() - t0:.1f} s")
    out["seconds"] = time.perf_counter() - start
    return out


# Reporting: the rows of the summary table and a section of their own for the rest.

def pct(x):
    return f"{100 * x:.1f} %"


def summary_rows(fig):
    """(measure, figure, reference, goal key, value in %) for run_bench's table."""
    sets = fig["sets"]
    rows = []
    words = f"test half, {fig['words']:,} words"
    if "all" in sets:
        a = sets["all"]["figures"]
        rows.append((f"coverage of all ({words}, {fig['pairs']:,} pairs)",
                     pct(a["window"]["coverage"]),
                     f"combo {pct(sets['combo']['figures']['window']['coverage'])}"
                     if "combo" in sets else "", "rank_coverage",
                     100 * a["window"]["coverage"]))
    for kinds, key in (("all", "rank_r10_all"), ("combo", "rank_r10_combo")):
        if kinds in sets:
            f = sets[kinds]["figures"]
            rows.append((f"recall@10 of {kinds} --order=likely ({words})",
                         pct(f["model"]["recall"]["10"]),
                         f"window's order {pct(f['window']['recall']['10'])}, random "
                         f"{pct(f['random']['recall']['10'])}", key,
                         100 * f["model"]["recall"]["10"]))
    return rows


def section(fig):
    """The markdown section with every figure: the orders side by side, then calibration."""
    ks = fig["ks"]
    sample = (f"a fixed sample (seed {SEED}) of {fig['words']:,} words of the test half"
              if fig["quick"] else f"the {fig['words']:,} words of the test half")
    lines = ["## Ranking on the test half", "",
             f"{sample[0].upper() + sample[1:]} ({fig['pairs']:,} distinct real misspellings), "
             "lower-cased, one per line, into typogen (`bench/rank_quality.py`, "
             f"{fig['seconds']:.0f} s). Coverage: the real misspellings that are among their "
             "word's variants; recall@k: a word's real misspellings among its first k variants "
             "over those in its output, averaged over the words with at least one; MRR: the "
             "reciprocal rank of the first real one. The window's order is each distinct "
             "variant where it first appears in the unranked output; random order is the exact "
             "expectation.", "",
             "| kinds, order | coverage | variants per word | "
             + " | ".join(f"R@{k}" for k in ks) + " | MRR |",
             "|---|" + "---|" * (3 + len(ks))]
    for kinds, s in fig["sets"].items():
        for order in ORDERS:
            r = s["figures"][order]
            lines.append(f"| {kinds}, {ORDER_NAMES[order]} | {pct(r['coverage'])} | "
                         f"{r['per_word']:.1f} | "
                         + " | ".join(pct(r["recall"][str(k)]) for k in ks)
                         + f" | {r['mrr']:.3f} |")
    for kinds, s in fig["sets"].items():
        lines += ["", f"Calibration, {kinds} `--order=likely`: of the variants "
                  "scored in each bucket, the share that are real misspellings of their word.",
                  "", "| score | variants | mean score | real share |", "|---|---|---|---|"]
        for i, (n, total, real) in enumerate(s["figures"]["model"]["buckets"]):
            if n:
                lines.append(f"| {i / 10:.1f}–{(i + 1) / 10:.1f} | {n:,} | {total / n:.4f} | "
                             f"{real / n:.4f} |")
    lines.append("")
    for kinds, s in fig["sets"].items():
        extra = [f"{kinds}: {s['seconds']:.0f} s"]
        if s["itself"]:
            extra.append(f"{s['itself']:,} variants equal to their word in the unranked "
                         "output (never real; they keep their place)")
        lines.append("- " + "; ".join(extra) + ".")
    return lines


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--typogen", required=True)
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--jobs", type=int)
    args = ap.parse_args()
    fig = measure(args.typogen, test_half(args.quick), args.quick, args.jobs,
                  log=lambda *a: print(*a, file=sys.stderr, flush=True))
    print("\n".join(section(fig)))


if __name__ == "__main__":
    try:
        main()
    except RankError as e:
        sys.exit(f"rank_quality: {e}")

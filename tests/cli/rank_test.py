#!/usr/bin/python3
"""typogen's ranking (--top, --min-score, --order) checked against itself, whatever the model's
weights: --order=window is every record once a word, the first of each variant in the window's
order, the word itself left out; --order=likely the same records most likely first, ties in that
order; --top N each word's first N of those; --min-score those at least so likely; with
--drop-words, -u, synonyms and -k tr as without ranking, on the ranked records. Without the
options nothing of this applies (no score anywhere).

usage: rank_test.py TYPOGEN
"""
import csv
import io
import itertools
import json
import os
import re
import subprocess
import sys
import tempfile

TYPOGEN = sys.argv[1]
# Words with twins (two slips giving one variant: ayakkabı's two k, book's two o), with a slip
# that gives the word back (book's oo swapped), capitals, marks, one letter, and "ababa", whose
# two b's are the same slip in the same place of the word: as likely as each other.
WORDS = ["kitap", "ayakkabı", "book", "KİTAP", "Kitap", "çiçek", "ı", "x", "ababa", "kalem",
         "aaaa", "iphone", "vantilatör"]
INPUT = ("\n".join(WORDS) + "\n").encode()
SCORE = re.compile(r"(0\.\d{6}|1\.000000)")


def check(condition, message):
    if not condition:
        sys.exit("rank_test: " + message)


def typogen(*args, data=INPUT, rc=0):
    env = dict(os.environ, LC_ALL="C.UTF-8")
    proc = subprocess.run([TYPOGEN, *args], input=data, env=env, capture_output=True)
    check(proc.returncode == rc, f"{args}: exit {proc.returncode}: {proc.stderr.decode()}")
    return proc.stdout


def records(*args, data=INPUT):
    """The jsonl records of a run, as dicts."""
    return [json.loads(line) for line in typogen(*args, "-f", "jsonl", data=data).splitlines()]


def by_word(recs):
    return [list(g) for _, g in itertools.groupby(recs, key=lambda r: r["word"])]


def key(r):
    return (r["variant"], r["word"], r["kind"], r["position"], r["key"])


def check_window_order(kinds, extra):
    """--order=window: the unranked records, the first of each variant of a word, not the word."""
    plain = records(kinds, *extra)
    expected = []
    # Unranked, the kinds come one after the other over all the words; ranked, word by word.
    for word in WORDS:
        group = [r for r in plain if r["word"] == word]
        seen = set()
        for r in group:
            if r["variant"] != r["word"] and r["variant"] not in seen:
                expected.append(key(r))
            seen.add(r["variant"])
    window = records(kinds, *extra, "--order=window")
    check([key(r) for r in window] == expected, f"{kinds} {extra}: --order=window")
    check(all(SCORE.fullmatch(f"{r['score']:.6f}") for r in window), "scores")
    check(len(expected) < len(plain), f"{kinds} {extra}: no twin nor the word itself left out")
    return window


def check_likely(window, kinds, extra):
    """--order=likely: the same records, most likely first; ties in the window's order."""
    likely = records(kinds, *extra, "--order=likely")
    for w, l in zip(by_word(window), by_word(likely)):
        check(sorted(map(key, w)) == sorted(map(key, l)), f"{w[0]['word']}: likely's records")
        check(all(a["score"] >= b["score"] for a, b in zip(l, l[1:])),
              f"{w[0]['word']}: not most likely first")
    check(len(by_word(window)) == len(by_word(likely)), "words")
    return likely


def main():
    for kinds, extra in [("combo", []), ("combo", ["-k", "tr"]),
                         ("ascii,missing,doubled", []), ("wrong-key,extra-key", ["-k", "us"])]:
        window = check_window_order(kinds, extra)
        likely = check_likely(window, kinds, extra)
        groups = by_word(likely)
        for n in (1, 3, 10, 100):
            top = records(kinds, *extra, f"--top={n}")
            check(top == [r for g in groups for r in g[:n]], f"{kinds} {extra} --top {n}")
            check(records(kinds, *extra, "--top", str(n), "--order", "likely") == top,
                  "--order=likely with --top")
        for p in ("0.001", "0.05", ".5", "1", "0"):
            at_least = records(kinds, *extra, "--min-score", p)
            kept = [r for r in window if r["score"] >= float(p)]
            # A probability just below p is written as p: six decimals say no more.
            check([key(r) for r in at_least if r["score"] > float(p)] ==
                  [key(r) for r in kept if r["score"] > float(p)] and
                  all(r["score"] >= float(p) for r in at_least), f"{kinds} --min-score {p}")
            both = records(kinds, *extra, "--top=2", f"--min-score={p}")
            check(both == [r for g in by_word(records(kinds, *extra, "--order=likely",
                                                      "--min-score", p)) for r in g[:2]],
                  f"--top 2 --min-score {p}")

    # Ties: ababa's two b's, the same slip in the middle of the word, in the window's order.
    ababa = [r for r in records("wrong-key", "--order=likely") if r["word"] == "ababa"]
    for k in {r["key"] for r in ababa if r["position"] in (2, 4)}:
        twins = [r for r in ababa if r["key"] == k and r["position"] in (2, 4)]
        check(len(twins) == 2 and twins[0]["score"] == twins[1]["score"] and
              twins[0]["position"] == 2, f"ababa's ties for key {k}: {twins}")

    # The lines format: the variants of the records, in their order, without a score.
    lines = typogen("combo", "--top", "5").decode().splitlines()
    check(lines == [r["variant"] for r in records("combo", "--top", "5")], "lines of --top")
    check(typogen("combo", "--order=window").decode().splitlines() ==
          [r["variant"] for r in records("combo", "--order=window")], "lines of --order")

    # -u: the union of each word's top N, sorted and kept once as -u keeps any lines; each record
    # is one of the ranked ones, with its score.
    ranked = records("combo", "--top", "3")
    unique = records("combo", "--top", "3", "-u")
    sorted_lines = typogen("dedupe", data=typogen("combo", "--top", "3")).decode().splitlines()
    check([r["variant"] for r in unique] == sorted_lines, "-u is not the sorted ranked lines")
    check(all(r in ranked for r in unique), "-u's records are not the ranked ones")
    # Sorted in runs on files (records far beyond -S 1M), the scores come back as in memory.
    letters = "abcçdefgğhıijklmnoöprsştuüvyz"
    many = "".join(a + b + c + "ar\n" for a in letters[:12] for b in letters for c in "aeıioöuü")
    with tempfile.TemporaryDirectory() as folder:
        in_runs = typogen("combo", "--order=likely", "-u", "-S", "1M", "-T", folder, "-f", "csv",
                          data=many.encode())
        check(len(in_runs) > 4 << 20, f"the records take {len(in_runs)} bytes")
        check(in_runs == typogen("combo", "--order=likely", "-u", "-S", "1G", "-f", "csv",
                                 data=many.encode()), "-u in runs")

    # Synonyms: the groups of each word's top N (the empty variant maps nothing).
    expected = {}
    for r in ranked:
        if r["variant"] != "":
            words = expected.setdefault(r["variant"], [])
            if r["word"] not in words:
                words.append(r["word"])
    got = {}
    for line in typogen("combo", "--top", "3", "-f", "synonyms").decode().splitlines():
        variant, words = line.split(" => ")
        got[variant] = words.split(", ")
    check(list(got.items()) == list(expected.items()), "synonyms of --top")

    # --drop-words: N that are not words, the cut after the filter. A tiny dictionary holds the
    # most likely variants of kitap and kalem (lower case: Hunspell takes the capitals of a word
    # for the word too).
    plain_words = b"kitap\nkalem\nbook\n"
    likely = by_word(records("combo", "--order=likely", data=plain_words))
    dictionary = [r["variant"] for g in likely if g[0]["word"] in ("kitap", "kalem")
                  for r in g[:4]]
    with tempfile.TemporaryDirectory() as folder:
        dic = os.path.join(folder, "tiny.dic")
        with open(os.path.join(folder, "tiny.aff"), "w", encoding="utf-8") as f:
            f.write("SET UTF-8\n")
        with open(dic, "w", encoding="utf-8") as f:
            f.write(f"{len(dictionary)}\n" + "".join(w + "\n" for w in dictionary))
        for n in (1, 3, 10):
            kept = records("combo", f"--top={n}", f"--drop-words={dic}", data=plain_words)
            check(kept == [r for g in likely for r in
                           [r for r in g if r["variant"] not in dictionary and
                            r["variant"] not in ("kitap", "kalem", "book")][:n]],
                  f"--top {n} --drop-words: not the {n} most likely that are not words")
            check(sum(r["word"] == "kitap" for r in kept) == n, f"--top {n}: kitap's")

    # Without the options, no record says a score.
    for fmt in ("csv", "csv-excel", "jsonl"):
        check(b"score" not in typogen("combo", "-f", fmt), f"{fmt} has a score unranked")
    print(f"ranked {len(WORDS)} words in every order and cut")


main()

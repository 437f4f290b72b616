#!/usr/bin/python3
"""Variants per second of dnstwist's permutation engine on the same words, in-process.

usage: dnstwist_peer.py WORDS [COUNT] [RUNS]
Runs dnstwist's five fuzzers that match typogen's kinds (omission, transposition, replacement,
repetition, insertion) on the first COUNT words (default 2,000), lower-cased, as
Fuzzer(word + '.com').generate(fuzzers=[...]), RUNS times (default 3); dnstwist takes a
domain in its ASCII form, so Turkish words go in as punycode ("xn--..."), which it decodes
first. Prints one line: "<variants> <median seconds>". The variants are what dnstwist keeps:
unique, valid domains.
"""
import statistics
import sys
import time

sys.path.insert(0, "/usr/lib/python3/dist-packages")  # Debian's dnstwist, whatever python runs
import dnstwist  # noqa: E402

FUZZERS = ["omission", "transposition", "replacement", "repetition", "insertion"]


def main():
    path = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    with open(path, encoding="utf-8") as f:
        words = [w.strip().lower() for w in f.read().split("\n") if w.strip()][:count]
    domains = [(w + ".com").encode("idna").decode("ascii") for w in words]
    times, variants = [], 0
    for _ in range(runs):
        start = time.perf_counter()
        total = 0
        for domain in domains:
            fuzzer = dnstwist.Fuzzer(domain)
            fuzzer.generate(fuzzers=FUZZERS)
            total += len(fuzzer.domains)
        times.append(time.perf_counter() - start)
        variants = total
    print(variants, statistics.median(times))


if __name__ == "__main__":
    main()

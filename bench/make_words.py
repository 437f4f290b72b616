#!/usr/bin/python3
"""Writes a fixed, seeded sample of the stems in Debian's hunspell-tr dictionary, one per line.

usage: make_words.py N OUT [DIC]
The first line of the .dic file is the stem count; every other line is a stem, optionally
followed by /flags, which are dropped. The same N always gives the same words in the same order.
"""
import random
import sys

SEED = 20000


def main():
    n, out = int(sys.argv[1]), sys.argv[2]
    dic = sys.argv[3] if len(sys.argv) > 3 else "/usr/share/hunspell/tr_TR.dic"
    with open(dic, encoding="utf-8") as f:
        lines = f.read().split("\n")[1:]
    stems = [line.split("/", 1)[0].strip() for line in lines]
    stems = [s for s in stems if s]
    if n > len(stems):
        sys.exit(f"make_words.py: only {len(stems)} stems in {dic}")
    words = random.Random(SEED).sample(stems, n)
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(w + "\n" for w in words))


if __name__ == "__main__":
    main()

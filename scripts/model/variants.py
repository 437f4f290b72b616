"""Every variant of each word that the kinds make, in the window's order, with what scores it.

The typing kinds come from typogen itself (`-f csv`); the kinds it does not make yet are built
here: ascii in every combination of the marked letters, dotless (every i as ı, and every i but
one), the two-step kinds A+B, where A is applied to each variant of B, and the slips off the
neighbours (other-key, other-extra).
"""
import collections
import csv
import itertools
import subprocess
import tempfile

TYPING = ("missing", "swapped", "wrong-key", "doubled", "extra-key")

# The kinds of `all` in the window's order: typogen's kinds today, then the new ones.
KINDS = ("combo", "ascii", "ascii-part", "dotless", "dotless-part", "ascii+combo", "dotless+combo",
         "dotless+ascii", "other-key", "other-extra")

# The letters other-key and other-extra write: the Turkish alphabet and the Q board's q, w, x.
ALPHABET = "abcçdefgğhıijklmnoöpqrsştuüvwxyz"
VOWELS = "aeıioöuü"

# Rows of the Turkish Q keyboard, for whether a struck key is in the letter's row.
ROWS = ("1234567890*-", "qwertyuıopğü", "asdfghjklşi,", "<zxcvbnmöç.")
ROW_OF = {c: r for r, keys in enumerate(ROWS) for c in keys}


def ascii_folding(typogen, letters):
    """{letter: its letter without marks}, as typogen's ascii writes them."""
    marked = sorted(c for c in set(letters) if ord(c) > 127)
    out = subprocess.run([typogen, "ascii", "-f", "csv"], input="".join(c + "\n" for c in marked),
                         capture_output=True, text=True, check=True).stdout
    return {row[1]: row[0] for row in csv.reader(out.splitlines()[1:]) if row[0] != row[1]}


def ascii_subsets(word, fold):
    """(variant, letters stripped, marked letters) for each non-empty set of marked letters: one
    at a time first, then all at once (typogen's ascii today), then the other combinations."""
    marks = [i for i, c in enumerate(word) if c in fold]
    n = len(marks)
    sizes = [1] + ([n] if n > 1 else []) + list(range(2, n))
    for size in sizes:
        for chosen in itertools.combinations(marks, size):
            chars = list(word)
            for i in chosen:
                chars[i] = fold[chars[i]]
            yield "".join(chars), size, n


def dotless(word):
    return word.replace("i", "ı")


def dotless_part(word):
    """(variant, position of the i left as it is, i's of the word): every i but one as ı, for a
    word with two i's or more, the one left going from the first i to the last. People who leave
    some i's dotted leave one: of the dev pairs with several of a word's i's as ı but not all,
    all but three leave exactly one."""
    places = [p for p, c in enumerate(word) if c == "i"]
    if len(places) < 2:
        return
    for keep in places:
        yield "".join("ı" if c == "i" and p != keep else c for p, c in enumerate(word)), \
            keep + 1, len(places)


def neighbours(typogen, keyboard=None):
    """{letter of ALPHABET: the keys wrong-key strikes for it}: what other-key and other-extra
    leave to wrong-key, extra-key and doubled."""
    cmd = [typogen, "wrong-key", "-f", "csv"] + (["-k", keyboard] if keyboard else [])
    out = subprocess.run(cmd, input="".join(c + "\n" for c in ALPHABET), capture_output=True,
                         text=True, check=True).stdout
    table = {c: set() for c in ALPHABET}
    for row in csv.reader(out.splitlines()[1:]):
        table[row[1]].add(row[4])
    return table


def other_keys(word, near):
    """(variant, position, key) of other-key: each letter of ALPHABET in the word replaced by
    each other letter of ALPHABET of its kind (a vowel by a vowel, a consonant by a consonant)
    that is not one of its neighbours, in the order of the word and then of ALPHABET. Vowels for
    consonants and back are left out: on dev they are 134 variants a word for 271 real ones."""
    for p, c in enumerate(word):
        if c not in near:
            continue
        for x in ALPHABET:
            if x != c and (x in VOWELS) == (c in VOWELS) and x not in near[c]:
                yield word[:p] + x + word[p + 1:], p + 1, x


def other_extras(word, near):
    """(variant, position, key) of other-extra: each letter of ALPHABET put into each gap of the
    word, from before its first letter to after its last, in ALPHABET's order, unless doubled
    or extra-key make it (the letter of either side, or one of its neighbours). The position is
    that of the letter before the gap, 1 for the gap before the first letter; a gap is used when
    that letter is one of ALPHABET."""
    n = len(word)
    for g in range(n + 1):
        p = max(g, 1)
        if n == 0 or word[p - 1] not in near:
            continue
        sides = word[max(g - 1, 0):g + 1]
        made = set(sides).union(*(near.get(c, ()) for c in sides))
        for x in ALPHABET:
            if x not in made:
                yield word[:g] + x + word[g:], p, x


def typing_records(typogen, words, keyboard=None):
    """{word: [(variant, kind, position, key)]} of the typing kinds, in typogen's order."""
    cmd = [typogen, ",".join(TYPING), "-f", "csv"] + (["-k", keyboard] if keyboard else [])
    records = {}
    # The words go in through a file: a pipe both ways could fill up and stall both sides.
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt") as f:
        f.write("".join(w + "\n" for w in words))
        f.flush()
        proc = subprocess.Popen(cmd + [f.name], stdout=subprocess.PIPE, text=True,
                                encoding="utf-8")
        reader = csv.reader(proc.stdout)
        next(reader)
        for variant, word, kind, position, key in reader:
            records.setdefault(word, []).append((variant, kind, int(position), key))
        if proc.wait() != 0:
            raise RuntimeError("typogen failed")
    return records


def length_class(n):
    return "1-4" if n <= 4 else "5-6" if n <= 6 else "7-8" if n <= 8 else "9-11" if n <= 11 \
        else "12+"


# What a variant is scored by. kind: the slip's kind ('' without one); place: first, middle or
# last letter; letter: the letter slipped on; key: the key struck (wrong-key, extra-key) or the
# letter written (other-key, other-extra); row: 'same' when that key is in the letter's row,
# 'other' when not, 'sign' when it is not a letter; side: whether an extra key came 'before' or
# 'after' the letter; step: '', 'ascii', 'dotless' or 'dotless+ascii'; part: 'all' when ascii
# stripped every marked letter, 'part' when not, and dotless-part's 'part'; marks: the marked
# letters ascii could strip ('1', '2', '3', '4+'); length: the word's length class.
Features = collections.namedtuple(
    "Features", "kind place letter key row side step part marks length")


def typing_features(word, kind, position, key, variant):
    """(kind, place, letter, key, row, side) of a typing slip."""
    n = len(word)
    end = position + 1 if kind == "swapped" else position
    place = "first" if position == 1 else "last" if end == n else "middle"
    letter = word[position - 1]
    row = side = ""
    if key:
        row = "sign" if not key.isalpha() else \
            "same" if ROW_OF.get(key, -1) == ROW_OF.get(letter, -2) else "other"
    if kind == "extra-key":
        side = "after" if variant[position:position + len(key)] == key else "before"
    return (kind, place, letter, key, row, side)


NO_SLIP = ("", "", "", "", "", "")


def marks_class(n):
    return str(min(n, 4)) + "+" * (n >= 4)


def word_variants(word, typing, fold, near):
    """[(variant, Features, kind)] of one word for every kind of `all`: distinct variants, each
    with its first record's Features; kind is 'combo' for the typing kinds, 'ascii' for typogen's
    ascii today (one letter at a time, then all), 'ascii-part' for the other combinations, or one
    of the other KINDS. near: neighbours()."""
    seen = {word}
    out = []
    length = length_class(len(word))

    def add(variant, slip, step, kind, part=("", "")):
        if variant not in seen:
            seen.add(variant)
            out.append((variant, Features(*slip, step, *part, length), kind))

    def asc(v, every=True):
        # (variant, (part, marks), today): today for what typogen's ascii makes now.
        for a, size, total in ascii_subsets(v, fold):
            if every or size == total:
                yield a, ("all" if size == total else "part", marks_class(total)), \
                    size in (1, total)

    slips = [(v, typing_features(word, k, p, key, v)) for v, k, p, key in typing]
    for v, slip in slips:
        add(v, slip, "", "combo")
    for a, part, today in asc(word):
        add(a, NO_SLIP, "ascii", "ascii" if today else "ascii-part", part)
    if "i" in word:
        add(dotless(word), NO_SLIP, "dotless", "dotless")
    for v, _, _ in dotless_part(word):
        # The count of i's is left out: it changes the rate little, and a board where the one
        # i of two is no neighbour's would score them by a row the fit never saw.
        add(v, NO_SLIP, "dotless", "dotless-part", ("part", ""))
    # A typist who leaves marks out mostly leaves them all out: after a slip, only that.
    for v, slip in slips:
        for a, part, _ in asc(v, every=False):
            add(a, slip, "ascii", "ascii+combo", part)
    for v, slip in slips:
        if "i" in v:
            add(dotless(v), slip, "dotless", "dotless+combo")
    for a, part, _ in asc(word):
        if "i" in a:
            add(dotless(a), NO_SLIP, "dotless+ascii", "dotless+ascii", part)
    for kind, make in (("other-key", other_keys), ("other-extra", other_extras)):
        for v, p, x in make(word, near):
            add(v, typing_features(word, kind, p, x, v), "", kind)
    return out

#!/usr/bin/python3
"""Reads typogen's csv, csv-excel, jsonl and synonyms output back with real parsers (Python's csv
and json modules, and a split on unescaped "=>" and "," as the synonym-file parsers do), on words
that hold every reserved character and white space, and checks each record against the word it
names: the variant must be the word with the named error at the named position. Every kind is
read back, ascii (whose letters may be characters the word did not hold: U+02BA is written ")
and the keyboard kinds of real layouts (whose keys include ", \, ; and ,) included; so are
ascii-part, dotless and the two-step kinds of `all`, each record the step applied to a variant
of its slip (B of A+B) with the slip's position and key, also through -u.

usage: read_back_test.py TYPOGEN
"""
import csv
import io
import itertools
import json
import os
import re
import subprocess
import sys

TYPOGEN = sys.argv[1]
WORDS = ["kitap", "kitab", "a,b", 'say "hi"', "back\\slash", "#hash", "a=b", "tab\there",
         "\U0001F600ç", "çiş", "Ali", "ALİ", "Kitap", "a b", "ı", "aa", "x", "a;b", "X Box",
         "kalem ", "\u3000", "\u3000a", "\u00a0",
         # What a spreadsheet would take for a number or a formula.
         "0532", "üzüm", "=1+2", "+90", "-5", "@x", "\tt",
         # Letters that ascii writes as characters of CSV and JSON: ʺ as ", ʹ as '.
         "obʺekt", "ʺ", "ʹaʺ;b,ç", "çiş\\ʺ", "STRAßE", "ğ\"ü",
         # Every i typed as ı and marks left out in part, of a field that needs quotes too.
         "İğne,çiçekçi", "değişecek"]
INPUT = ("\n".join(WORDS) + "\n").encode()
KEYBOARD = {"wrong-key", "extra-key", "other-key", "other-extra"}
TYPING = {"missing", "swapped", "wrong-key", "doubled", "extra-key"}
# The other kinds whose records say all that makes their variants.
REBUILT = {"dotless-part", "other-key", "other-extra"}
# The runs read back, each in every record format: the kinds with the window's keyboard, ascii
# with both rules, and the keyboard kinds on real layouts.
RUNS = [["combo"], ["ascii"], ["ascii", "--ascii=de"], ["wrong-key,extra-key", "-k", "tr"],
        ["wrong-key,extra-key", "-k", "us"], ["combo", "-k", "de"], ["all"], ["all", "-k", "tr"]]
# What a spreadsheet takes for the start of a formula (OWASP): csv-excel marks such a field.
FORMULA_STARTS = "=+-@\t\r"
FIELDS = ["variant", "word", "kind", "position", "key"]
# Ranked runs: each record ends with its score, six decimals in every format.
RANKED = [["combo", "--order=likely"], ["combo", "--top=3", "-k", "tr"], ["ascii", "--top", "2"],
          ["combo", "--min-score=0.01", "-u"]]
SCORE = re.compile(r"0\.\d{6}|1\.000000")


def typogen(*args, data=None):
    # The root order (no language's rules) and its case pairs, which Python's lower() shares
    # for these words.
    env = dict(os.environ, LC_ALL="C.UTF-8")
    return subprocess.run([TYPOGEN, *args], input=INPUT if data is None else data.encode(),
                          env=env, capture_output=True, check=True).stdout


def check(condition, message):
    if not condition:
        sys.exit("read_back_test: " + message)


def rebuilt(word, kind, position, key):
    """What the named error at the named position makes of the word."""
    i = position - 1
    if kind == "missing":
        return {word[:i] + word[i + 1:]}
    if kind == "swapped":
        return {word[:i] + word[i + 1] + word[i] + word[i + 2:]}
    if kind == "doubled":
        return {word[:i] + word[i] + word[i:]}
    if kind == "wrong-key":
        return {word[:i] + key + word[i + 1:]}
    if kind == "extra-key":
        return {word[:i + 1] + key + word[i + 1:], word[:i] + key + word[i:]}
    if kind == "other-key":
        return {word[:i] + key + word[i + 1:]}
    if kind == "other-extra":
        # After the letter at the position; the letter put in before the first is at 1 too.
        return {word[:i + 1] + key + word[i + 1:]} | ({key + word} if position == 1 else set())
    if kind == "dotless-part":
        # Every i and İ as ı and I but the one at the position.
        def every(s):
            return s.replace("i", "ı").replace("İ", "I")
        return {every(word[:i]) + word[i] + every(word[i + 1:])} if word[i] in "iİ" else set()
    sys.exit(f"read_back_test: unknown kind {kind!r}")


def check_ascii(records):
    """ascii: each variant is the word with one letter written in ASCII, at its position; the
    variant without a position is the word with all of them at once."""
    changed = {}
    for variant, word, kind, position, key in records:
        if kind != "ascii" or position is None:
            continue
        i = position - 1
        tail = word[i + 1:]
        check(variant.startswith(word[:i]) and variant.endswith(tail),
              f"{variant!r} is not ascii of {word!r} at {position}")
        middle = variant[i:len(variant) - len(tail)]
        check(middle.isascii() and middle != word[i], f"ascii of {word!r} at {position}")
        changed.setdefault(word, {})[i] = middle
    for variant, word, kind, position, key in records:
        if kind == "ascii" and position is None:
            letters = changed.get(word, {})
            check(len(letters) > 1, f"{variant!r}: all of {word!r} at once, of one letter")
            check(variant == "".join(letters.get(i, c) for i, c in enumerate(word)),
                  f"{variant!r} is not every letter of {word!r} in ASCII")
    return changed


def dotless(s):
    """Every i as ı and every İ as I, or None without them."""
    return s.replace("i", "ı").replace("İ", "I") if "i" in s or "İ" in s else None


def all_stripped(strings):
    """{string: typogen's ascii variant of it with every letter without its marks} for those
    `strings` that have such letters: its last variant."""
    lines = sorted({x for x in strings if x and "\n" not in x})
    rows = read_csv(typogen("ascii", "-f", "csv", data="".join(x + "\n" for x in lines)))
    return {word: variant for variant, word, *_ in rows}


def check_steps(records, changed):
    """ascii-part, dotless and the two-step kinds: each variant is what its kind makes of the
    word, or of a variant of its slip (B of A+B) at the record's position and with its key.
    `changed`: the letters ascii writes without marks, by word and index (check_ascii)."""
    made = {}  # (word, kind, position): the variants, in order
    for variant, word, kind, position, key in records:
        made.setdefault((word, kind, position), []).append(variant)
    for word in {r[1] for r in records}:
        # ascii-part: the sets of 2 .. n-1 of the letters, by size, each from left to right.
        letters = changed.get(word, {})
        want = []
        if 3 <= len(letters) <= 10:
            for size in range(2, len(letters)):
                for chosen in itertools.combinations(sorted(letters), size):
                    want.append("".join(letters[i] if i in chosen else c
                                        for i, c in enumerate(word)))
        check(made.get((word, "ascii-part", None), []) == want, f"ascii-part of {word!r}")
        check(made.get((word, "dotless", None), []) == ([dotless(word)] if dotless(word) else []),
              f"dotless of {word!r}")
    slips = {}
    for record in records:
        variant, word, kind, position, key = record
        step, _, slip = kind.partition("+")
        if not slip:
            continue
        slips[record] = (rebuilt(word, slip, position, key or "") if slip in TYPING
                         else set(made.get((word, slip, position), [])))
    stripped = all_stripped({s for candidates in slips.values() for s in candidates})

    for (variant, word, kind, position, key), candidates in slips.items():
        step = dotless if kind.startswith("dotless+") else stripped.get
        check(variant in {step(c) for c in candidates},
              f"{variant!r} is not {kind} of {word!r} at {position}")
    return len(slips)


def csv_field(field, separator, text):
    """A field as RFC 4180 writes it with minimal quoting; an empty text field quoted, as
    PostgreSQL's COPY reads an unquoted empty field as NULL."""
    if (text and field == "") or any(c in field for c in separator + '"\r\n'):
        return '"' + field.replace('"', '""') + '"'
    return field


def read_csv(data, scored=False):
    text = data.decode("utf-8")
    rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=","))
    check(rows[0] == FIELDS + ["score"] * scored, f"header {rows[0]}")
    # Written back field by field (the key is the one field that may hold no value), the rows
    # give back the very same bytes.
    written = "".join(",".join(csv_field(f, ",", i < 3) for i, f in enumerate(row)) + "\r\n"
                      for row in rows)
    check(written == text, "csv is not written as RFC 4180 writes it")
    check(all(SCORE.fullmatch(row[5]) for row in rows[1:]) if scored else True, "csv scores")
    return [(v, w, k, int(p) if p else None, key or None, *score)
            for v, w, k, p, key, *score in rows[1:]]


def excel_field(field):
    """A field of csv-excel: as in csv with ';', and one that starts like a formula quoted after
    a single quote, which keeps it text in a spreadsheet."""
    if field is None:
        return ""
    if field[:1] and field[0] in FORMULA_STARTS:
        return "\"'" + field.replace('"', '""') + '"'
    return csv_field(field, ";", True)


def check_csv_excel(data, records):
    """csv-excel is the records of csv as the Excel dialect writes them, byte for byte; Python's
    csv module reads it as the same fields, the marked ones with their single quote."""
    text = data.decode("utf-8")
    check(text.startswith("\ufeff"), "csv-excel has no byte order mark")
    scored = records and len(records[0]) == 6
    expected = ";".join(FIELDS + ["score"] * scored) + "\r\n" + "".join(
        ";".join([excel_field(v), excel_field(w), k, str(p or ""), excel_field(key), *score]) +
        "\r\n" for v, w, k, p, key, *score in records)
    check(text[1:] == expected, "csv-excel is not the records of csv in the Excel dialect")
    rows = list(csv.reader(io.StringIO(text[1:], newline=""), delimiter=";"))[1:]
    marked = [f for row in rows for f in row if f[:1] == "'" and f[1:2] in FORMULA_STARTS]
    check(rows and all(len(row) == 5 + scored for row in rows), "csv-excel rows")
    return marked


def read_jsonl(data, scored=False):
    records = []
    for line in data.decode("utf-8").split("\n")[:-1]:
        o = json.loads(line)
        check(list(o) == FIELDS + ["score"] * scored, f"fields of {line}")
        record = (o["variant"], o["word"], o["kind"], o["position"], o["key"])
        if scored:
            # A number, written as csv writes it.
            text = re.search(r',"score":([^}]*)}$', line).group(1)
            check(SCORE.fullmatch(text) and isinstance(o["score"], float), f"score of {line}")
            record += (text,)
        records.append(record)
    return records


def unescape(term):
    out, i = [], 0
    while i < len(term):
        if term[i] == "\\" and i + 1 < len(term):
            i += 1
        out.append(term[i])
        i += 1
    return "".join(out)


def split_unescaped(s, sep):
    parts, start, i = [], 0, 0
    while i < len(s):
        if s[i] == "\\":
            i += 2
        elif s.startswith(sep, i):
            parts.append(s[start:i])
            i += len(sep)
            start = i
        else:
            i += 1
    parts.append(s[start:])
    return parts


def read_synonyms(data):
    mapping = {}
    for line in data.decode("utf-8").split("\n")[:-1]:
        sides = split_unescaped(line, "=>")
        check(len(sides) == 2 and not line.startswith("#"), f"synonym line {line!r}")
        left = split_unescaped(sides[0], ",")
        check(len(left) == 1 and left[0].endswith(" "), f"left side of {line!r}")
        words = [unescape(w[1:]) for w in split_unescaped(sides[1], ",")]
        variant = unescape(left[0][:-1])
        check(variant not in mapping, f"variant {variant!r} twice")
        mapping[variant] = words
    return mapping


# What Java's String.trim() takes from the ends of a term, and the white space Solr's whitespace
# tokenizer splits at beyond it (Character.isWhitespace).
TRIMMED = "".join(chr(c) for c in range(0x21))
JAVA_WHITESPACE = "\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2008\u2009\u200a" \
    "\u2028\u2029\u205f\u3000"


def mapped(variant, word):
    """Whether the synonym parsers read "variant => word" as written."""
    space = TRIMMED + JAVA_WHITESPACE
    def words(term):
        # Not str.split(): Python counts the no-break spaces as white space, Java does not.
        return [w for w in "".join(" " if c in space else c for c in term).split(" ") if w]
    return (variant != "" and variant == variant.strip(space) and words(variant) != words(word)
            and words(word) != [])


def read_back(*args):
    """The records of one run, the same in csv, csv-excel and jsonl and true to their words."""
    records = read_csv(typogen(*args, "-f", "csv"))
    check(records == read_jsonl(typogen(*args, "--format=jsonl")), f"{args}: csv and jsonl differ")
    marked = check_csv_excel(typogen(*args, "-f", "csv-excel"), records)
    lines = typogen(*args).decode("utf-8").split("\n")[:-1]
    check([r[0] for r in records] == lines, f"{args}: the records' variants are not the lines")
    for variant, word, kind, position, key in records:
        # A two-step kind's key is its slip's.
        check((key is not None) == (kind.rpartition("+")[2] in KEYBOARD), f"key of {variant!r}")
        if kind in TYPING or kind in REBUILT:
            check(variant in rebuilt(word, kind, position, key or ""),
                  f"{variant!r} is not {kind} of {word!r} at {position} with {key!r}")
    return records, marked


def read_back_ranked(*args):
    """A ranked run: the same records in csv, csv-excel and jsonl, each with its score last; the
    lines are their variants; each variant true to its word, once a word, never the word."""
    records = read_csv(typogen(*args, "-f", "csv"), scored=True)
    check(records, f"{args}: no records")
    check(records == read_jsonl(typogen(*args, "-f", "jsonl"), scored=True),
          f"{args}: csv and jsonl differ")
    check_csv_excel(typogen(*args, "-f", "csv-excel"), records)
    lines = typogen(*args).decode("utf-8").split("\n")[:-1]
    check([r[0] for r in records] == lines, f"{args}: the records' variants are not the lines")
    pairs = [(v, w) for v, w, *_ in records]
    check(len(set(pairs)) == len(pairs) and all(v != w for v, w in pairs),
          f"{args}: a variant twice for a word, or the word itself")
    for variant, word, kind, position, key, score in records:
        if kind != "ascii":
            check(variant in rebuilt(word, kind, position, key or ""),
                  f"{variant!r} is not {kind} of {word!r} at {position} with {key!r}")
    return records


def main():
    for run in RANKED:
        read_back_ranked(*run)
    records, marked = read_back("combo")
    check(any(r[0] == "" for r in records), "no empty variant")
    check(any(m.startswith("'-") for m in marked) and any(m.startswith("'=") for m in marked),
          "no field marked as text in csv-excel")
    for run in RUNS[1:]:
        more, _ = read_back(*run)
        check(more, f"{run}: no records")
        if run[0] == "ascii":
            changed = check_ascii(more)
            check('"' in changed.get("obʺekt", {}).values(), f"{run}: no \" from ʺ")
        elif run[0] == "all":
            kinds = {r[2] for r in more}
            check(len(kinds) == 23, f"{run}: the kinds of all are {sorted(kinds)}")
            check(check_steps(more, check_ascii(more)) > 0, f"{run}: no two-step records")
            # -u keeps one record of each group, with its kind's name and its slip's origin.
            unique = read_csv(typogen(*run, "-u", "-f", "csv"))
            check(set(unique) <= set(more), f"{run}: -u records that the run does not make")
            check([r[0] for r in unique] == typogen(*run, "-u").decode("utf-8").split("\n")[:-1],
                  f"{run}: csv -u is not the lines of -u")
        else:
            key_chars = {key for *_, key in more}
            check(key_chars & set('",;\\'), f"{run}: no key that needs escaping")

    expected = {}
    for variant, word, *_ in records:
        if mapped(variant, word):
            words = expected.setdefault(variant, [])
            if word not in words:
                words.append(word)
    synonyms = read_synonyms(typogen("combo", "-f", "synonyms"))
    check(list(synonyms.items()) == list(expected.items()), "synonyms differ from the records")

    unique = typogen("combo", "-u").decode("utf-8").split("\n")[:-1]
    unique_records = read_csv(typogen("combo", "-u", "-f", "csv"))
    check([r[0] for r in unique_records] == unique, "csv -u is not the lines of -u")
    check(unique_records == read_jsonl(typogen("combo", "-u", "-f", "jsonl")),
          "csv -u and jsonl -u differ")
    # -u: one line per group of variants that differ only in case, under the first of the
    # group, with the union of the group's words in order of first appearance; in the order of
    # the sorted lines.
    groups = {}
    for variant, word, *_ in records:
        if mapped(variant, word):
            first, words = groups.setdefault(variant.lower(), (variant, []))
            if word not in words:
                words.append(word)
    check(len(groups) < len(expected), "no variants that differ only in case")
    merged = read_synonyms(typogen("combo", "-u", "-f", "synonyms"))
    check(sorted(merged.items()) == sorted(groups.values()), "synonyms -u groups")
    order = [v.lower() for v in unique]
    positions = [order.index(v.lower()) for v in merged]
    check(positions == sorted(positions), "synonyms -u is not in the order of -u")
    print(f"read back {len(records)} records, {len(synonyms)} synonym lines")


main()

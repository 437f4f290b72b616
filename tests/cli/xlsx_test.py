#!/usr/bin/python3
"""typogen -f xlsx, read as a spreadsheet reads it: LibreOffice (soffice --headless, a profile of
its own) converts the workbooks to CSV, which must give back every field of typogen's csv byte for
byte, on words that a spreadsheet would otherwise take for numbers or formulas (0532, -5, =1+2),
control characters, a NUL and text that looks like the file's own escapes (_x0041_). The files
themselves hold a text cell for every field (no number, no formula); -u sorted in runs on files
gives the workbook sorted in memory; a sheet holds 1,048,576 rows, its header included, and the
records go on in the next.

usage: xlsx_test.py TYPOGEN
Exits 77 (skipped) without soffice (Debian package libreoffice-calc-nogui).
"""
import csv
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

TYPOGEN = sys.argv[1]
WORDS = ["kitap", "0532", "üzüm", "=1+2", "+90", "-5", "@x", "\tt", "1e5", "TRUE", "1/2",
         "a_x0041_b", "_X00e7_", "n\0l", "t\x01x", "a,b", 'say "hi"', "a;b", "ı", "x", "ALİ",
         "obʺekt", "STRAßE", "\U0001F600ç", "kalem "]
INPUT = ("\n".join(WORDS) + "\n").encode()
# The runs compared, each to its own csv: every kind (all: the two-step kinds too), with the
# window's keyboard and a real layout, sorted, and ranked (a last column of scores, number cells).
RUNS = [["combo"], ["ascii"], ["wrong-key,extra-key", "-k", "tr"], ["combo", "-u"], ["all", "-u"],
        ["combo", "--top=3"], ["combo", "--order=likely", "-u"], ["all", "--top=5"]]
SHEET_ROWS = 1048576
CELL = re.compile(rb"<c [^>]*?(/>|>.*?</c>)", re.S)


def check(condition, message):
    if not condition:
        sys.exit("xlsx_test: " + message)


def typogen(args, data=INPUT):
    env = dict(os.environ, LC_ALL="C.UTF-8")
    return subprocess.run([TYPOGEN, *args], input=data, env=env, capture_output=True,
                          check=True).stdout


def csv_records(args):
    text = typogen([*args, "-f", "csv"]).decode("utf-8")
    return list(csv.reader(io.StringIO(text, newline="")))[1:]


def sheets(path):
    """The worksheets' XML names, in order."""
    with zipfile.ZipFile(path) as book:
        names = [n for n in book.namelist() if re.fullmatch(r"xl/worksheets/sheet\d+\.xml", n)]
    return sorted(names, key=lambda n: int(re.search(r"\d+", n).group()))


def ranked(args):
    return any(a.startswith(("--top", "--order", "--min-score")) for a in args)


def check_cells_are_text(path, scored):
    """Every cell is an inline string or holds nothing: no number, no formula, no boolean; but
    for the score of a ranked record, below the header in column F, a number and nothing else."""
    numbers = 0
    with zipfile.ZipFile(path) as book:
        for name in sheets(path):
            for m in CELL.finditer(book.read(name)):
                cell = m.group(0)
                if scored and re.match(rb'<c r="F(\d+)"', cell) and not cell.startswith(b'<c r="F1"'):
                    check(re.fullmatch(rb'<c r="F\d+" s="\d+"><v>[0-9.E+-]+</v></c>', cell),
                          f"{path}: a score that is not a number: {cell[:120]!r}")
                    numbers += 1
                    continue
                check(b't="inlineStr"' in cell or cell.endswith(b"/>"),
                      f"{path}: a cell that is not text: {cell[:120]!r}")
    check(numbers > 0 if scored else numbers == 0, f"{path}: {numbers} scores")


def libreoffice_csv(field):
    """A field as LibreOffice writes it with every text cell quoted: an empty cell bare."""
    return "" if field == "" else '"' + field.replace('"', '""') + '"'


def compare_runs(folder):
    books = []
    for i, args in enumerate(RUNS):
        path = os.path.join(folder, f"run{i}.xlsx")
        if i % 2:
            typogen([*args, "-f", "xlsx", "-o", path])
        else:  # through a pipe
            with open(path, "wb") as f:
                f.write(typogen([*args, "--format=xlsx"]))
        check(sheets(path) == ["xl/worksheets/sheet1.xml"], f"{path}: sheets")
        check_cells_are_text(path, ranked(args))
        books.append(path)
    profile = os.path.join(folder, "profile")
    out = os.path.join(folder, "csv")
    # 44 comma, 34 double quote, 76 UTF-8, every text cell quoted, the cells as they are (not as
    # shown), every sheet to a file of its own.
    subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless",
                    "--convert-to",
                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,false,false,false,false,-1",
                    "--outdir", out, *books], check=True, capture_output=True,
                   env=dict(os.environ, HOME=folder))
    for i, args in enumerate(RUNS):
        records = csv_records(args)
        check(records, f"{args}: no records")
        header = '"variant","word","kind","position","key"' + ',"score"' * ranked(args)
        with open(os.path.join(out, f"run{i}-Sheet1.csv"), encoding="utf-8", newline="") as f:
            got = f.read()
        if ranked(args):
            # The score is a number cell (the cells above say so): LibreOffice writes its value,
            # which is the one csv writes to the 16 digits the library writes a number with
            # (0.00007 as 6.999999999999999E-05), so the same to its six decimals.
            rows = got.split("\n")
            for n, record in enumerate(records, 1):
                text, _, number = rows[n].rpartition(",")
                number = number.strip('"')
                check(f"{float(number):.6f}" == record[-1] and
                      abs(float(number) - float(record[-1])) < 1e-15,
                      f"{args}: LibreOffice reads the score {number!r} for {record[-1]!r}")
                rows[n] = text
            got = "\n".join(rows)
            records = [record[:-1] for record in records]
        expected = header + "\n" + "".join(
            ",".join(libreoffice_csv(f) for f in record) + "\n" for record in records)
        if got != expected:
            for g, e in zip(got.split("\n"), expected.split("\n")):
                if g != e:
                    sys.exit(f"xlsx_test: {args}: LibreOffice reads {g!r} for {e!r}")
            sys.exit(f"xlsx_test: {args}: LibreOffice reads other rows")


def last_row_and_count(book, name):
    """How many rows a sheet has and its last row's XML, read as a stream."""
    count, tail = 0, b""
    with book.open(name) as f:
        while chunk := f.read(1 << 20):
            data = tail + chunk
            count += data.count(b"<row ") - tail.count(b"<row ")
            tail = data[-4096:]
    return count, tail[tail.rfind(b"<row "):]


def check_sheets(folder):
    """One record more than a sheet holds: the last goes under a header of its own in a second
    sheet. The words are all different four-letter ones, four variants each."""
    letters = "abcdefghijklmnopqrstuvwxyz"
    words = [a + b + c + d for a in letters for b in letters for c in letters for d in letters]
    words = words[:SHEET_ROWS // 4]
    path = os.path.join(folder, "big.xlsx")
    typogen(["missing", "-f", "xlsx", "-o", path], data=("\n".join(words) + "\n").encode())
    names = sheets(path)
    check(len(names) == 2, f"{len(names)} sheets for {4 * len(words)} records")
    with zipfile.ZipFile(path) as book:
        rows, last = last_row_and_count(book, names[0])
        check(rows == SHEET_ROWS, f"the first sheet has {rows} rows")
        # The record before the last: the third variant of the last word.
        check(f"<t>{words[-1][:2] + words[-1][3]}</t>".encode() in last,
              f"the first sheet ends with {last[:200]!r}")
        second = book.read(names[1])
        cells = re.findall(rb"<t[^>]*>([^<]*)</t>", second)
        check(cells == [b"variant", b"word", b"kind", b"position", b"key",
                        words[-1][:3].encode(), words[-1].encode(), b"missing", b"4"],
              f"the second sheet holds {cells}")


def sheet_xml(path):
    with zipfile.ZipFile(path) as book:
        return [book.read(name) for name in sheets(path)]


def check_sorted_in_runs(folder):
    """-u in a sort memory far smaller than the records (so they are sorted in runs on files and
    merged) gives the workbook that sorting them in memory gives."""
    letters = "abcçdefgğhıijklmnoöprsştuüvyz"
    words = ("\n".join(a + b + c + "ar" for a in letters[:12] for b in letters for c in "aeıioöuü")
             + "\n").encode()
    records = typogen(["combo", "-u", "-f", "csv"], data=words)
    check(len(records) > 4 << 20, f"the records take {len(records)} bytes, not more than -S 1M")
    paths = [os.path.join(folder, name) for name in ("runs.xlsx", "memory.xlsx")]
    typogen(["combo", "-u", "-S", "1M", "-T", folder, "-f", "xlsx", "-o", paths[0]], data=words)
    typogen(["combo", "-u", "-S", "1G", "-f", "xlsx", "-o", paths[1]], data=words)
    check(sheet_xml(paths[0]) == sheet_xml(paths[1]), "-u in runs gives another workbook")


def main():
    if not shutil.which("soffice"):
        print("soffice is not installed")
        return 77
    with tempfile.TemporaryDirectory() as folder:
        compare_runs(folder)
        check_sorted_in_runs(folder)
        check_sheets(folder)
    print(f"xlsx read back through LibreOffice for {len(RUNS)} runs")
    return 0


if __name__ == "__main__":
    sys.exit(main())

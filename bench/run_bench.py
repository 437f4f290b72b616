#!/usr/bin/python3
"""`make bench`: every benchmark side by side with its reference, one table, bench/RESULTS.md.

usage: run_bench.py --build DIR [--runs N] [--quick] [--json FILE] [--before FILE]
                    [--only typogen,keyboard,ascii,top,dnstwist,dedupe,bounded,dropwords,window,
                            xvfb,micro,rank]
                    [--no-write]

Each figure is a median of several runs; each comparison is measured in the same run as its
reference, and reported as a ratio against its goal. The step top times --top 10 against the
same kinds unranked. --json saves the figures; --before names a
saved set (from an older build) to show next to them in RESULTS.md. The step rank
(bench/rank_quality.py) measures how well typogen's order finds real misspellings, on the test
half of scripts/model's data; --quick takes a fixed sample of its words.
"""
import argparse
import datetime
import json
import os
import platform
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

import rank_quality

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
TR_LOCALE = "tr_TR.UTF-8"

GOALS = {
    "pipe": ("typogen combo into a pipe / cat of the same bytes", "<=", 2.0),
    "csv_pipe": ("typogen combo --format csv into a pipe / cat of the same bytes", "<=", 2.0),
    "variants": ("typogen variants per second / dnstwist's", ">=", 500.0),
    "dedupe": ("typogen dedupe / sort -f -u (20,000 words)", "<=", 0.25),
    "bounded": ("typogen dedupe -S 16M / sort -f -u -S 16M (20,000 words)", "<=", 0.25),
    "bounded_memory": ("peak memory with -S 16M (MB)", "<=", 40.0),
    "dropwords": ("typogen combo --drop-words / typogen combo | hunspell -d tr_TR -G", "<=", 0.5),
    "keyboard": ("typogen combo -k tr / typogen combo, time per variant", "<=", 1.1),
    "keyboard_build": ("building the tr layout from XKB (ms)", "<=", 50.0),
    "ascii": ("typogen ascii / typogen missing, time per variant", "<=", 3.0),
    "top": ("typogen KINDS --top 10 / typogen KINDS, time per input word, into a pipe", "<=", 2.0),
    "combo": ("window Combo / bare box load", "<=", 1.3),
    "memory": ("window memory growth / output size", "<=", 3.0),
    "window_dedupe": ("window Remove duplicates / bare box load", "<=", 1.2),
    "window_dedupe_memory": ("window Remove duplicates memory growth / result size", "<=", 3.0),
    "xvfb": ("Xvfb click to xclip -o done (s)", "<=", 1.0),
    "rank_coverage": ("coverage of all on the test half (%)", ">=", 90.0),
    "rank_r10_all": ("recall@10 of all --order=likely on the test half (%)", ">=", 85.0),
    "rank_r10_combo": ("recall@10 of combo --order=likely on the test half (%)", ">=", 65.0),
}


def log(*args):
    print(*args, file=sys.stderr, flush=True)


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def median(values):
    return statistics.median(values)


def hyperfine(commands, runs, warmup, env=None):
    """Median seconds of each shell command, measured side by side by hyperfine."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        cmd = ["hyperfine", "--style", "none", "--export-json", out.name, "-w", str(warmup),
               "-r", str(runs)] + commands
        run(cmd, stdout=subprocess.DEVNULL, env=env)
        results = json.load(open(out.name))["results"]
    return [r["median"] for r in results]


def peak_kb(cmd, env=None):
    """Peak resident memory of one run of a shell command, in kB (GNU time)."""
    res = subprocess.run(["/usr/bin/time", "-f", "%M", "sh", "-c", cmd], env=env, check=True,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(res.stderr.strip().splitlines()[-1])


def timed_run(cmd, env=None):
    """Wall seconds and processor seconds (user plus system, the command's children included)
    of one run of a shell command."""
    start = time.perf_counter()
    proc = subprocess.Popen(["sh", "-c", cmd], env=env)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise SystemExit(f"run_bench: '{cmd}' exited with {proc.returncode}")
    return wall, usage.ru_utime + usage.ru_stime


def line_count(path):
    with open(path, "rb") as f:
        return sum(chunk.count(b"\n") for chunk in iter(lambda: f.read(1 << 20), b""))


class Bench:
    def __init__(self, args):
        self.args = args
        self.build = os.path.abspath(args.build)
        self.typogen = os.path.join(self.build, "cli", "typogen")
        self.data = os.path.join(self.build, "bench-data")
        os.makedirs(self.data, exist_ok=True)
        self.env_tr = dict(os.environ, LC_ALL=TR_LOCALE)
        self.figures = {}
        self.words = {}
        self.combo = {}

    def runs(self, normal, quick):
        return quick if self.args.quick else (self.args.runs or normal)

    # Input: a fixed sample of Turkish stems, and what combo makes of it.
    def prepare(self):
        for n in (10_000, 20_000, 100_000):
            path = os.path.join(self.data, f"words-{n}.txt")
            if not os.path.exists(path):
                run([sys.executable, os.path.join(HERE, "make_words.py"), str(n), path])
            self.words[n] = path
        for n in (20_000, 100_000):
            path = os.path.join(self.data, f"combo-{n}.txt")
            with open(path, "wb") as out:
                run([self.typogen, "combo", self.words[n]], stdout=out)
            self.combo[n] = path
        self.combo_csv = os.path.join(self.data, "combo-20000.csv")
        with open(self.combo_csv, "wb") as out:
            run([self.typogen, "combo", "--format", "csv", self.words[20_000]], stdout=out)

    def bench_typogen(self):
        for n in (20_000, 100_000):
            runs = self.runs(15 if n == 20_000 else 7, 3)
            log(f"typogen combo into a pipe, {n} words, {runs} runs")
            t_gen, t_cat = hyperfine(
                [f"{self.typogen} combo {self.words[n]} | cat > /dev/null",
                 f"cat {self.combo[n]} | cat > /dev/null"], runs, 2)
            lines = line_count(self.combo[n])
            self.figures[f"pipe_{n}"] = {
                "typogen_s": t_gen, "cat_s": t_cat, "ratio": t_gen / t_cat, "lines": lines,
                "bytes": os.path.getsize(self.combo[n]), "variants_per_s": lines / t_gen}
        # The records say more than the lines, so there are more bytes to pass: the reference
        # is cat with those same bytes.
        runs = self.runs(15, 3)
        log(f"typogen combo --format csv into a pipe, 20000 words, {runs} runs")
        t_gen, t_cat = hyperfine(
            [f"{self.typogen} combo --format csv {self.words[20_000]} | cat > /dev/null",
             f"cat {self.combo_csv} | cat > /dev/null"], runs, 2)
        self.figures["csv_pipe_20000"] = {
            "typogen_s": t_gen, "cat_s": t_cat, "ratio": t_gen / t_cat,
            "bytes": os.path.getsize(self.combo_csv)}

    def bench_keyboard(self):
        """combo on the Turkish Q board read from XKB against the window's table, per variant
        (the board gives more variants: capitals, the key left of Z), and the time to build the
        board, which every -k run pays once."""
        runs = self.runs(15, 5)
        words = self.words[20_000]
        log(f"typogen combo -k tr against typogen combo, 20000 words, {runs} runs")
        t_k, t_plain = hyperfine(
            [f"{self.typogen} combo -k tr {words} | cat > /dev/null",
             f"{self.typogen} combo {words} | cat > /dev/null"], runs, 2)
        lines_k = int(subprocess.run(f"{self.typogen} combo -k tr {words} | wc -l", shell=True,
                                     check=True, capture_output=True, text=True).stdout)
        lines = line_count(self.combo[20_000])
        fig = {"k_tr_s": t_k, "plain_s": t_plain, "k_tr_lines": lines_k, "lines": lines,
               "ratio": (t_k / lines_k) / (t_plain / lines)}
        log("building the tr layout (typo_bench MakeKeyboard/tr)")
        with tempfile.NamedTemporaryFile(suffix=".json") as out:
            run([os.path.join(self.build, "bench", "typo_bench"), f"--words={words}",
                 "--benchmark_filter=^MakeKeyboard/tr$", f"--benchmark_out={out.name}",
                 "--benchmark_out_format=json", f"--benchmark_repetitions={self.runs(5, 3)}",
                 "--benchmark_report_aggregates_only=true"], stdout=subprocess.DEVNULL)
            for r in json.load(open(out.name))["benchmarks"]:
                if r.get("aggregate_name") == "median":
                    fig["build_ms"] = r["per_build"] * 1e3
        self.figures["keyboard"] = fig

    def bench_ascii(self):
        """ascii against missing, per variant, on the same words: ascii looks up the spelling of
        each letter outside ASCII, missing only cuts."""
        # A million words (the 100,000 ten times over), so that what a run costs once weighs as
        # little as in the lists users give it.
        words = os.path.join(self.data, "words-100000x10.txt")
        if not os.path.exists(words):
            with open(self.words[100_000], "rb") as f:
                sample = f.read()
            with open(words, "wb") as out:
                out.write(sample * 10)
        runs = self.runs(10, 3)
        log(f"typogen ascii against typogen missing, 1000000 words, {runs} runs")
        t_ascii, t_missing, t_ascii_u = hyperfine(
            [f"{self.typogen} ascii {words} | cat > /dev/null",
             f"{self.typogen} missing {words} | cat > /dev/null",
             f"{self.typogen} ascii -u {words} | cat > /dev/null"], runs, 2, env=self.env_tr)

        def count(kind):
            return int(subprocess.run(f"{self.typogen} {kind} {words} | wc -l", shell=True,
                                      check=True, capture_output=True, text=True).stdout)
        lines_ascii, lines_missing = count("ascii"), count("missing")
        self.figures["ascii"] = {
            "ascii_s": t_ascii, "missing_s": t_missing, "ascii_u_s": t_ascii_u,
            "ascii_lines": lines_ascii, "missing_lines": lines_missing,
            "ratio": (t_ascii / lines_ascii) / (t_missing / lines_missing)}

    def bench_top(self):
        """Each word's ten most likely variants against all of them, the same kinds on the same
        words into a pipe: what ranking adds per input word (every variant is still made and
        scored; a tenth or so is written). In alternating runs, as the two differ by a factor
        that the load of a shared machine could fake; the ratio is the median of the pairs'.
        The kinds: combo and all."""
        for kind in ("combo", "all"):
            for n in (20_000, 100_000):
                runs = self.runs(11 if n == 20_000 else 5, 3)
                log(f"typogen {kind} --top 10 against typogen {kind}, {n} words, {runs} runs each, "
                    "alternating")
                # The note of capitals that the window's keyboard leaves alone, on standard error,
                # is no part of either.
                top = f"{self.typogen} {kind} --top 10 {self.words[n]} 2>/dev/null | cat > /dev/null"
                plain = f"{self.typogen} {kind} {self.words[n]} 2>/dev/null | cat > /dev/null"
                # Also the warm-up (the words and the program into the page cache), outside a
                # pipe: a pipe's status is cat's, which would time a refused command as fast.
                res = subprocess.run([self.typogen, kind, "--top", "10", self.words[n]],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                if res.returncode != 0:
                    raise SystemExit(f"run_bench: top: typogen {kind} --top 10: exit "
                                     f"{res.returncode}: {res.stderr.decode(errors='replace')}")
                lines = res.stdout.count(b"\n")
                pairs = []
                for _ in range(runs):
                    pairs.append((timed_run(top), timed_run(plain)))
                self.figures[f"top_{kind}_{n}"] = {
                    "kind": kind, "words": n, "lines": lines,
                    "top_s": median(t[0] for t, _ in pairs), "plain_s": median(p[0] for _, p in pairs),
                    "top_cpu_s": median(t[1] for t, _ in pairs),
                    "plain_cpu_s": median(p[1] for _, p in pairs),
                    "ratio": median(t[0] / p[0] for t, p in pairs),
                    "cpu_ratio": median(t[1] / p[1] for t, p in pairs)}

    def bench_dnstwist(self):
        count = 300 if self.args.quick else 1000
        log(f"dnstwist's fuzzers on {count} words")
        out = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "dnstwist_peer.py"),
                              self.words[20_000], str(count), str(self.runs(3, 1))],
                             check=True, capture_output=True, text=True).stdout.split()
        variants, seconds = int(out[0]), float(out[1])
        # typogen's rate measured now too, next to it.
        t_gen = hyperfine([f"{self.typogen} combo {self.words[20_000]} | cat > /dev/null"],
                          self.runs(9, 3), 1)[0]
        rate = line_count(self.combo[20_000]) / t_gen
        self.figures["variants"] = {
            "dnstwist_variants": variants, "dnstwist_s": seconds,
            "dnstwist_per_s": variants / seconds, "typogen_per_s": rate,
            "ratio": rate / (variants / seconds)}

    def bench_dedupe(self):
        runs = self.runs(5, 1)
        log(f"dedupe of the 20,000-word combo output against sort -f -u, {runs} runs")
        t_dedupe, t_sort = hyperfine(
            [f"{self.typogen} dedupe {self.combo[20_000]} > /dev/null",
             f"sort -f -u {self.combo[20_000]} > /dev/null"], runs, 1, env=self.env_tr)
        fig = {"typogen_s": t_dedupe, "sort_s": t_sort, "ratio": t_dedupe / t_sort,
               "typogen_peak_kb": peak_kb(f"{self.typogen} dedupe {self.combo[20_000]}",
                                          self.env_tr)}
        log("dedupe of the 100,000-word combo output")
        fig["typogen_100k_s"] = hyperfine(
            [f"{self.typogen} dedupe {self.combo[100_000]} > /dev/null"], self.runs(3, 1), 0,
            env=self.env_tr)[0]
        fig["typogen_100k_peak_kb"] = peak_kb(f"{self.typogen} dedupe {self.combo[100_000]}",
                                              self.env_tr)
        self.figures["dedupe"] = fig

    def bench_bounded(self):
        """Sorting in 16 MB, runs in temporary files: typogen against sort with the same folder."""
        runs = self.runs(3, 1)
        tmp = tempfile.mkdtemp(prefix="bench-sort-", dir=self.data)
        log(f"dedupe -S 16M of the 20,000-word combo output against sort -S 16M, {runs} runs")
        dedupe = f"{self.typogen} dedupe -S 16M -T {tmp} {self.combo[20_000]}"
        combo_u = f"{self.typogen} combo -u -S 16M -T {tmp} {self.words[20_000]}"
        t_dedupe, t_sort = hyperfine(
            [f"{dedupe} > /dev/null", f"sort -f -u -S 16M -T {tmp} {self.combo[20_000]} > /dev/null"],
            runs, 1, env=self.env_tr)
        self.figures["bounded"] = {
            "typogen_s": t_dedupe, "sort_s": t_sort, "ratio": t_dedupe / t_sort,
            "typogen_peak_kb": peak_kb(dedupe, self.env_tr),
            "sort_peak_kb": peak_kb(f"sort -f -u -S 16M -T {tmp} {self.combo[20_000]}",
                                    self.env_tr),
            "combo_u_peak_kb": peak_kb(combo_u, self.env_tr),
            "combo_u_s": hyperfine([f"{combo_u} > /dev/null"], runs, 0, env=self.env_tr)[0],
        }
        os.rmdir(tmp)  # the runs have no names: nothing may be left in it
    def bench_dropwords(self):
        runs = self.runs(5, 2)
        log(f"combo --drop-words on 20,000 words against combo | hunspell -d tr_TR -G, "
            f"{runs} runs each, alternating")
        words = self.words[20_000]
        drop = f"{self.typogen} combo --drop-words {words} > /dev/null"
        pipe = f"{self.typogen} combo {words} | hunspell -d tr_TR -G > /dev/null"
        # Alternating runs, so that a change in the machine's load falls on both alike (the two
        # take tens of seconds; the machine may be shared).
        drop_runs, pipe_runs = [], []
        timed_run(drop, self.env_tr)  # warm-up: the dictionary into the page cache
        for _ in range(runs):
            drop_runs.append(timed_run(drop, self.env_tr))
            pipe_runs.append(timed_run(pipe, self.env_tr))
        t_drop = median(w for w, _ in drop_runs)
        t_pipe = median(w for w, _ in pipe_runs)
        ratio = median(d[0] / p[0] for d, p in zip(drop_runs, pipe_runs))
        cpu_drop = median(c for _, c in drop_runs)
        cpu_pipe = median(c for _, c in pipe_runs)
        variants = line_count(self.combo[20_000])
        kept_path = os.path.join(self.data, "combo-drop-words-20000.txt")
        with open(kept_path, "wb") as out:
            run([self.typogen, "combo", "--drop-words", words], stdout=out, env=self.env_tr)
        cores = len(os.sched_getaffinity(0))
        self.figures["dropwords"] = {
            "typogen_s": t_drop, "hunspell_s": t_pipe, "ratio": ratio,
            "variants": variants, "kept": line_count(kept_path), "cores": cores,
            "per_core_per_s": variants / (t_drop * cores), "cpu_s": cpu_drop,
            "hunspell_cpu_s": cpu_pipe, "per_cpu_s": variants / cpu_drop,
            "peak_kb": peak_kb(drop, self.env_tr)}

    def window_once(self, mode, words):
        env = dict(self.env_tr, QT_QPA_PLATFORM="offscreen")
        env.setdefault("XDG_RUNTIME_DIR", tempfile.mkdtemp(prefix="runtime-"))
        out = subprocess.run([os.path.join(self.build, "bench", "window_bench"),
                              f"--words={words}", f"--mode={mode}"], env=env, check=True,
                             capture_output=True, text=True, timeout=1800).stdout
        return json.loads(out.strip().splitlines()[-1])

    def bench_window(self):
        for n in (int(x) for x in self.args.window_sizes.split(",")):
            runs = self.runs(5 if n == 10_000 else 3, 1)
            log(f"window (offscreen), {n} words, {runs} runs")
            bare, window = [], []
            for _ in range(runs):  # alternating, each in a fresh process
                bare.append(self.window_once("bare", self.words[n]))
                window.append(self.window_once("window", self.words[n]))
            fig = {k: median(r[k] for r in bare) for k in ("load", "growth", "growth_peak")}
            fig = {"bare_" + k: v for k, v in fig.items()}
            for k in ("combo", "copy", "dedupe", "growth", "growth_peak", "dedupe_growth_peak"):
                fig[k] = median(r[k] for r in window)
            fig["lines"], fig["bytes"] = window[0]["lines"], window[0]["bytes"]
            fig["deduped_bytes"] = window[0]["deduped_bytes"]
            if any(r["copied_bytes"] != r["bytes"] for r in window):
                raise SystemExit("window_bench: the copy did not hold the whole output")
            fig["ratio"] = fig["combo"] / fig["bare_load"]
            fig["memory_ratio"] = fig["growth"] / fig["bytes"]
            fig["memory_peak_ratio"] = fig["growth_peak"] / fig["bytes"]
            fig["dedupe_ratio"] = fig["dedupe"] / fig["bare_load"]
            fig["dedupe_memory_ratio"] = fig["dedupe_growth_peak"] / fig["deduped_bytes"]
            self.figures[f"window_{n}"] = fig

    def bench_xvfb(self):
        runs = self.runs(5, 2)
        log(f"Xvfb: paste 10,000 words, extra-key, Ctrl+A, Ctrl+C, xclip -o; {runs} runs")
        output = os.path.join(self.data, "extra-key-10000.txt")
        with open(output, "wb") as out:
            run([self.typogen, "extra-key", self.words[10_000]], stdout=out)
        expected = line_count(output)
        times, transfer = [], []
        for _ in range(runs):
            t, x = xvfb_once(os.path.join(self.build, "app", "brisvane-typo-generator"),
                             self.words[10_000], output, expected, self.env_tr)
            times.append(t)
            transfer.append(x)
        self.figures["xvfb"] = {"seconds": median(times), "xclip_to_xclip_s": median(transfer),
                                "lines": expected}

    def bench_rank(self):
        """Coverage, recall@k, MRR and calibration of typogen's orders on the test half of the
        real misspellings: figures of quality, not of time."""
        log("ranking on the test half" + (" (a sample)" if self.args.quick else ""))
        try:
            self.figures["rank"] = rank_quality.measure(
                self.typogen, rank_quality.test_half(self.args.quick), self.args.quick, log=log)
        except rank_quality.RankError as e:
            raise SystemExit(f"run_bench: rank: {e}")

    def bench_micro(self):
        log("micro-benchmarks")
        with tempfile.NamedTemporaryFile(suffix=".json") as out:
            run([os.path.join(self.build, "bench", "typo_bench"), f"--words={self.words[20_000]}",
                 f"--benchmark_out={out.name}", "--benchmark_out_format=json",
                 f"--benchmark_repetitions={self.runs(5, 1)}",
                 "--benchmark_report_aggregates_only=true"],
                stdout=subprocess.DEVNULL, env=self.env_tr)
            results = json.load(open(out.name))["benchmarks"]
        micro = {}
        for r in results:
            if r.get("aggregate_name", "median") != "median":
                continue
            name = r.get("run_name", r["name"])
            for counter in ("per_variant", "per_line", "per_build"):
                if counter in r:
                    micro[name] = {"ns": r[counter] * 1e9, "unit": counter}
            if name == "SortKey":
                micro[name] = {"ns": 1e9 / r["items_per_second"], "unit": "per_line"}
        self.figures["micro"] = micro


def free_display():
    for n in range(90, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return f":{n}"
    raise SystemExit("no free X display number")


def xvfb_once(app, words, output, expected, env):
    """Seconds from the extra-key click to xclip -o having read every line, and the seconds of
    the same transfer between two xclips."""
    display = free_display()
    env = dict(env, DISPLAY=display)
    env.pop("QT_QPA_PLATFORM", None)
    env.setdefault("XDG_RUNTIME_DIR", tempfile.mkdtemp(prefix="runtime-"))
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-dpi", "96",
                             "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    procs = [xvfb]

    def xdo(*args):
        return subprocess.run(["xdotool", *args], env=env, check=True, capture_output=True,
                              text=True).stdout

    def clip(*target):
        return subprocess.run(["xclip", "-o", "-selection", "clipboard", *target], env=env,
                               capture_output=True).stdout

    def clip_lines():
        return clip().count(b"\n")

    try:
        for _ in range(100):
            if subprocess.run(["xdotool", "getdisplaygeometry"], env=env,
                              capture_output=True).returncode == 0:
                break
            time.sleep(0.05)
        app_proc = subprocess.Popen([app], env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        procs.append(app_proc)
        window = xdo("search", "--sync", "--name", "Brisvane Typo Generator").split()[0]
        time.sleep(0.5)
        # The words go in through the clipboard, as a user pastes them.
        subprocess.run(["xclip", "-i", "-selection", "clipboard", words], env=env, check=True,
                       stderr=subprocess.DEVNULL)
        xdo("windowfocus", "--sync", window)
        xdo("mousemove", "--window", window, "100", "200", "click", "--delay", "0", "1",
            "key", "ctrl+v")
        time.sleep(1.0)
        if clip_lines() == expected:
            raise SystemExit("xvfb: the clipboard already holds the output")
        before = clip("-t", "TARGETS")
        # The output box, at (320, 200) in the window; the extra-key button at (543, 127).
        start = time.perf_counter()
        xdo("mousemove", "--window", window, "543", "127", "click", "--delay", "0", "1",
            "mousemove", "--window", window, "320", "200", "click", "--delay", "0", "1",
            "key", "--delay", "0", "ctrl+a", "ctrl+c")
        # Light polling, so as not to take the processor from the program: the clipboard's list
        # of formats changes when the program takes it over; then the text is read.
        while clip("-t", "TARGETS") == before or clip_lines() != expected:
            if time.perf_counter() - start > 60:
                raise SystemExit("xvfb: the output never reached the clipboard")
            time.sleep(0.01)
        seconds = time.perf_counter() - start
        # The X transfer alone: the same bytes from one xclip to another.
        app_proc.terminate()
        app_proc.wait()
        subprocess.run(["xclip", "-i", "-selection", "clipboard", output], env=env, check=True,
                       stderr=subprocess.DEVNULL)
        t0 = time.perf_counter()
        if clip_lines() != expected:
            raise SystemExit("xvfb: xclip did not pass every line")
        return seconds, time.perf_counter() - t0
    finally:
        for p in reversed(procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()
        # xclip -i keeps serving in the background until the server goes.


def fmt_s(s):
    return f"{s * 1000:.0f} ms" if s < 1 else f"{s:.2f} s"


def verdict(key, value):
    _, op, goal = GOALS[key]
    ok = value <= goal if op == "<=" else value >= goal
    return f"{op} {goal:g}", "met" if ok else "NOT met"


def summary_rows(f):
    """(measure, figure, reference, ratio key, ratio) for every compared figure."""
    rows = []
    for n in (20_000, 100_000):
        p = f.get(f"pipe_{n}")
        if p:
            rows.append((f"combo into a pipe, {n:,} words ({p['lines']:,} lines)",
                         fmt_s(p["typogen_s"]), f"cat {fmt_s(p['cat_s'])}", "pipe", p["ratio"]))
    c = f.get("csv_pipe_20000")
    if c:
        rows.append((f"combo --format csv into a pipe, 20,000 words ({c['bytes'] / 1e6:.0f} MB)",
                     fmt_s(c["typogen_s"]), f"cat {fmt_s(c['cat_s'])}", "csv_pipe", c["ratio"]))
    v = f.get("variants")
    if v:
        rows.append(("variants per second", f"{v['typogen_per_s'] / 1e6:.1f} M/s",
                     f"dnstwist {v['dnstwist_per_s'] / 1e3:.1f} k/s", "variants", v["ratio"]))
    d = f.get("dedupe")
    if d:
        rows.append(("dedupe, 20,000-word combo output", fmt_s(d["typogen_s"]),
                     f"sort -f -u {fmt_s(d['sort_s'])}", "dedupe", d["ratio"]))
    b = f.get("bounded")
    if b:
        rows.append(("dedupe -S 16M, 20,000-word combo output", fmt_s(b["typogen_s"]),
                     f"sort -f -u -S 16M {fmt_s(b['sort_s'])}", "bounded", b["ratio"]))
        rows.append(("peak memory, dedupe -S 16M", f"{b['typogen_peak_kb'] / 1024:.0f} MB",
                     f"sort {b['sort_peak_kb'] / 1024:.0f} MB", "bounded_memory",
                     b["typogen_peak_kb"] / 1024))
        rows.append(("peak memory, combo -u -S 16M (20,000 words)",
                     f"{b['combo_u_peak_kb'] / 1024:.0f} MB ({fmt_s(b['combo_u_s'])})",
                     "16 MB + 24 MB", "bounded_memory", b["combo_u_peak_kb"] / 1024))
    k = f.get("keyboard")
    if k:
        rows.append((f"combo -k tr, 20,000 words ({k['k_tr_lines']:,} lines)",
                     fmt_s(k["k_tr_s"]), f"combo {fmt_s(k['plain_s'])} ({k['lines']:,} lines)",
                     "keyboard", k["ratio"]))
        if "build_ms" in k:
            rows.append(("building the tr layout from XKB (once a run)",
                         f"{k['build_ms']:.1f} ms", "", "keyboard_build", k["build_ms"]))
    a = f.get("ascii")
    if a:
        rows.append((f"ascii, 1,000,000 words ({a['ascii_lines']:,} variants)", fmt_s(a["ascii_s"]),
                     f"missing {fmt_s(a['missing_s'])} ({a['missing_lines']:,} variants)",
                     "ascii", a["ratio"]))
    for kind in ("combo", "all"):
        for n in (20_000, 100_000):
            r = f.get(f"top_{kind}_{n}")
            if r:
                rows.append((f"{kind} --top 10 into a pipe, {n:,} words ({r['lines']:,} lines)",
                             fmt_s(r["top_s"]), f"{kind} {fmt_s(r['plain_s'])}", "top",
                             r["ratio"]))
    w = f.get("dropwords")
    if w:
        rows.append((f"combo --drop-words, 20,000 words ({w['variants']:,} variants)",
                     fmt_s(w["typogen_s"]),
                     f"combo piped to hunspell -G {fmt_s(w['hunspell_s'])}",
                     "dropwords", w["ratio"]))
    for n in (10_000, 100_000):
        w = f.get(f"window_{n}")
        if w:
            rows.append((f"window Combo, {n:,} words ({w['lines']:,} lines)", fmt_s(w["combo"]),
                         f"bare load {fmt_s(w['bare_load'])}", "combo", w["ratio"]))
            rows.append((f"window memory growth at its peak, {n:,} words",
                         f"{w['growth'] / 1e6:.0f} MB (peak {w['growth_peak'] / 1e6:.0f} MB)",
                         f"output {w['bytes'] / 1e6:.0f} MB", "memory", w["memory_peak_ratio"]))
            if "dedupe_ratio" in w:
                rows.append((f"window Remove duplicates, {n:,} words", fmt_s(w["dedupe"]),
                             f"bare load {fmt_s(w['bare_load'])}", "window_dedupe",
                             w["dedupe_ratio"]))
                rows.append((f"window Remove duplicates memory growth at its peak, {n:,} words",
                             f"{w['dedupe_growth_peak'] / 1e6:.0f} MB",
                             f"result {w['deduped_bytes'] / 1e6:.0f} MB", "window_dedupe_memory",
                             w["dedupe_memory_ratio"]))
    r = f.get("rank")
    if r:
        rows += rank_quality.summary_rows(r)
    x = f.get("xvfb")
    if x:
        rows.append((f"Xvfb: extra-key, Ctrl+A, Ctrl+C, xclip -o ({x['lines']:,} lines)",
                     fmt_s(x["seconds"]), f"xclip to xclip {fmt_s(x['xclip_to_xclip_s'])}",
                     "xvfb", x["seconds"]))
    return rows


def table(f):
    lines = ["| Measure | Figure | Reference | Ratio | Goal | |", "|---|---|---|---|---|---|"]
    for measure, figure, ref, key, ratio in summary_rows(f):
        goal, ok = verdict(key, ratio)
        if key == "xvfb":
            shown = f"{ratio:.2f} s"
        elif key == "bounded_memory":
            shown = f"{ratio:.0f} MB"
        elif key == "keyboard_build":
            shown = f"{ratio:.1f} ms"
        elif key.startswith("rank_"):
            shown = f"{ratio:.1f} %"
        elif ratio >= 100:
            shown = f"{ratio:,.0f}×"
        else:
            shown = f"{ratio:.3g}×"
        lines.append(f"| {measure} | {figure} | {ref} | {shown} | {goal} | {ok} |")
    return lines


def other_figures(f):
    out = []
    d = f.get("dedupe")
    if d:
        out.append(f"- typogen dedupe: peak memory {d['typogen_peak_kb'] / 1024:.0f} MB on the "
                   f"20,000-word output; on the 100,000-word output {fmt_s(d['typogen_100k_s'])}"
                   f", peak {d['typogen_100k_peak_kb'] / 1024:.0f} MB.")
    a = f.get("ascii")
    if a:
        out.append(f"- typogen ascii -u (sorted, tr_TR): {fmt_s(a['ascii_u_s'])} on 1,000,000 words.")
    ranked = sorted((v for k, v in f.items() if k.startswith("top_") and isinstance(v, dict)),
                    key=lambda r: (r["kind"] != "combo", r["words"]))
    if ranked:
        out.append("- typogen --top 10 (ranked on every core): processor time (user plus system, "
                   "cat included) "
                   + "; ".join(f"{r['kind']}, {r['words']:,} words, {fmt_s(r['top_cpu_s'])} "
                               f"against {fmt_s(r['plain_cpu_s'])} ({r['cpu_ratio']:.2f}×)"
                               for r in ranked) + ".")
    w = f.get("dropwords")
    if w:
        out.append(f"- typogen combo --drop-words: {w['per_core_per_s'] / 1e3:.0f} k variants "
                   f"checked per second per core ({w['cores']} cores, wall time); "
                   f"{w['per_cpu_s'] / 1e3:.0f} k per second of processor time "
                   f"({fmt_s(w['cpu_s'])} of it, against {fmt_s(w['hunspell_cpu_s'])} for the "
                   f"pipe); "
                   f"{w['variants'] - w['kept']:,} of {w['variants']:,} variants left out; "
                   f"peak memory {w['peak_kb'] / 1024:.0f} MB.")
    for n in (10_000, 100_000):
        w = f.get(f"window_{n}")
        if w:
            out.append(f"- window, {n:,} words: Ctrl+A plus copy {fmt_s(w['copy'])}, Remove "
                       f"duplicates {fmt_s(w['dedupe'])}; memory growth after Combo "
                       f"{w['memory_ratio']:.2f}× the output (peak {w['memory_peak_ratio']:.2f}×)"
                       f"; bare box {w['bare_growth'] / 1e6:.0f} MB "
                       f"(peak {w['bare_growth_peak'] / 1e6:.0f} MB).")
    m = f.get("micro")
    if m:
        parts = [f"{k} {v['ns'] / 1e6:.1f} ms" if v["unit"] == "per_build"
                 else f"{k} {v['ns']:.1f} ns" for k, v in m.items()]
        out.append("- micro-benchmarks (median, per variant, per line or per layout built): "
                   + ", ".join(parts) + ".")
    return out


def machine():
    cpu = platform.processor() or "unknown"
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"],
                            capture_output=True, text=True).stdout.strip()
    dirty = subprocess.run(["git", "-C", ROOT, "status", "--porcelain", "--untracked-files=no"],
                           capture_output=True, text=True).stdout.strip()
    return {"cpu": cpu, "cores": os.cpu_count(),
            "date": datetime.datetime.now().astimezone().strftime("%Y-%m-%d %H:%M %Z"),
            "commit": commit + (" (with local changes)" if dirty else ""),
            "load": os.getloadavg()}


def write_results(path, figures, info, before):
    lines = ["# Benchmark results", "",
             f"Written by `make bench` on {info['date']}, commit {info['commit']}; "
             f"{info['cpu']}, {info['cores']} cores; load average "
             f"{info['load'][0]:.2f} at the start, {info['load_end'][0]:.2f} at the end.",
             "", "Medians of several runs; each ratio compares figures measured side by side in "
             "the same run. Input: a fixed seeded sample of the stems of Debian's hunspell-tr "
             "(bench/make_words.py).", "", "## Now", ""]
    lines += table(figures) + [""] + other_figures(figures)
    if "rank" in figures:
        lines += [""] + rank_quality.section(figures["rank"])
    if before:
        b = before["figures"]
        lines += ["", "## Before", "", before.get("note", ""), "",
                  f"Measured on {before['info']['date']}, {before['info']['commit']}.", ""]
        lines += table(b) + [""] + other_figures(b)
    notes = os.path.join(HERE, "notes.md")
    if os.path.exists(notes):
        lines += ["", open(notes).read().strip()]
    with open(path, "w") as out:
        out.write("\n".join(lines).rstrip() + "\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--runs", type=int, default=0)
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--json")
    ap.add_argument("--before", default=os.path.join(HERE, "before.json"))
    ap.add_argument("--only",
                    default="typogen,keyboard,ascii,top,dnstwist,dedupe,bounded,dropwords,window,"
                            "xvfb,micro,rank")
    ap.add_argument("--no-write", action="store_true")
    ap.add_argument("--window-sizes", default="10000,100000")
    args = ap.parse_args()

    if not subprocess.run(f"locale -a | grep -qi '^tr_TR.utf-\\?8$'", shell=True).returncode == 0:
        raise SystemExit(f"run_bench: the {TR_LOCALE} locale is missing (make bench makes it)")
    for tool in ("hyperfine", "Xvfb", "xdotool", "xclip", "/usr/bin/time", "hunspell"):
        if not shutil.which(tool):
            raise SystemExit(f"run_bench: {tool} is missing (make bench installs it)")

    bench = Bench(args)
    info = machine()
    log(f"machine: {info['cpu']}, load {info['load'][0]:.2f}")
    bench.prepare()
    only = args.only.split(",")
    steps = [("typogen", bench.bench_typogen), ("keyboard", bench.bench_keyboard),
             ("ascii", bench.bench_ascii), ("top", bench.bench_top),
             ("dnstwist", bench.bench_dnstwist),
             ("dedupe", bench.bench_dedupe), ("bounded", bench.bench_bounded),
             ("dropwords", bench.bench_dropwords),
             ("window", bench.bench_window),
             ("xvfb", bench.bench_xvfb), ("micro", bench.bench_micro),
             ("rank", bench.bench_rank)]
    for name, step in steps:
        if name in only:
            step()
    info["load_end"] = os.getloadavg()

    print()
    print("\n".join(table(bench.figures)))
    print()
    print("\n".join(other_figures(bench.figures)))
    if "rank" in bench.figures:
        print()
        print("\n".join(rank_quality.section(bench.figures["rank"])))
    saved = {"info": info, "figures": bench.figures}
    if args.json:
        with open(args.json, "w") as out:
            json.dump(saved, out, indent=1)
    if not args.no_write:
        before = json.load(open(args.before)) if os.path.exists(args.before) else None
        write_results(os.path.join(HERE, "RESULTS.md"), bench.figures, info, before)
        log(f"wrote {os.path.join(HERE, 'RESULTS.md')}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Runs each benchmark in Vorn, Lua and Python and compares time and memory.

Every benchmark exists in this folder as <name>.vn, <name>.lua and <name>.py,
each printing the same small result; a benchmark that a language cannot run
(Lua has no regular expressions) leaves its file out and shows "n/a" there. For each one this script runs
the three programs, checks that their outputs agree (Vorn's print ends every
piece with a space, so trailing spaces are ignored), and prints a table of wall
time and peak resident memory with the Vorn/Lua and Vorn/Python ratios of both and
their geometric means. A language that fails (missing program, crash, timeout,
wrong output) is reported in the table and left out of the means.

When LuaJIT is installed (or named with --luajit), the Lua programs also run
under `luajit -joff`, its interpreter without the compiler to machine code:
a column of its times and the Vorn/LuaJIT-interpreter ratio join the table.

All programs run on one processor (the first this script may use, or --cpu),
because the processors of a machine can differ in speed: a ratio of two times
taken on different ones says little. With --repeat the languages take turns.

Usage: python3 bench/compare.py [--vorn build/Vorn] [--luajit PATH|""] [--repeat N] [--cpu N] [name ...]
"""

import argparse
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

BENCH_DIR = os.path.dirname(os.path.abspath(__file__))
REPO_DIR = os.path.dirname(BENCH_DIR)
LANGUAGES = ("vorn", "lua", "python")
EXTENSIONS = {"vorn": ".vn", "lua": ".lua", "python": ".py", "luajit": ".lua"}
GNU_TIME = "/usr/bin/time"


class Outcome:
    """The result of running one program: its output, time and memory, or why it failed."""

    def __init__(self, output=b"", seconds=None, peak_kb=None, failure=None, absent=False):
        self.output = output
        self.seconds = seconds
        self.peak_kb = peak_kb
        self.failure = failure
        self.absent = absent  # no program for this language: not a failure

    @property
    def ok(self):
        return self.failure is None


def run_program(command, timeout):
    """Runs a command in the benchmark folder. Wall time is taken here; peak
    memory comes from GNU time when it is installed, because the child's own
    resource usage (wait4) also counts the pages of this Python process that
    the child carried until it started the program."""
    with tempfile.TemporaryDirectory(prefix="vorn-bench-") as temp_dir:
        usage_path = os.path.join(temp_dir, "usage")
        if os.access(GNU_TIME, os.X_OK):
            command = [GNU_TIME, "-f", "%M", "-o", usage_path] + command
        out_path = os.path.join(temp_dir, "stdout")
        err_path = os.path.join(temp_dir, "stderr")
        with open(out_path, "wb") as out_file, open(err_path, "wb") as err_file:
            try:
                start = time.perf_counter()
                process = subprocess.Popen(
                    command,
                    cwd=BENCH_DIR,
                    stdin=subprocess.DEVNULL,
                    stdout=out_file,
                    stderr=err_file,
                    start_new_session=True,
                )
            except OSError as error:
                return Outcome(failure=f"cannot start {command[0]}: {error.strerror}")
            timed_out = threading.Event()

            def stop():
                timed_out.set()
                os.killpg(process.pid, signal.SIGKILL)

            timer = threading.Timer(timeout, stop)
            timer.start()
            try:
                _, status, usage = os.wait4(process.pid, 0)
            finally:
                timer.cancel()
            seconds = time.perf_counter() - start
            process.returncode = os.waitstatus_to_exitcode(status)

        with open(out_path, "rb") as handle:
            output = handle.read()
        with open(err_path, "rb") as handle:
            errors = handle.read().decode("utf-8", "replace").strip()
        peak_kb = usage.ru_maxrss
        if os.path.exists(usage_path):
            with open(usage_path) as handle:
                usage_lines = handle.read().split()
            if usage_lines and usage_lines[-1].isdigit():
                peak_kb = int(usage_lines[-1])

    if timed_out.is_set():
        return Outcome(output, failure=f"timed out after {timeout:g} s")
    if process.returncode != 0:
        detail = f": {errors.splitlines()[-1]}" if errors else ""
        return Outcome(output, failure=f"exit status {process.returncode}{detail}")
    return Outcome(output, seconds, peak_kb)


def normalised(output):
    """Output lines without trailing spaces, without trailing empty lines."""
    lines = [line.rstrip() for line in output.decode("utf-8", "replace").splitlines()]
    while lines and not lines[-1]:
        lines.pop()
    return lines


def best_of_each(commands, repeat, timeout):
    """Runs each language's program `repeat` times, in turns (one run of each,
    then the next round), so that a machine whose speed drifts slows them all
    alike; keeps each one's fastest successful run, or its first failure."""
    best = {}
    for _ in range(repeat):
        for language, command in commands.items():
            kept = best.get(language)
            if kept is not None and not kept.ok:
                continue
            outcome = run_program(command, timeout)
            if kept is None or not outcome.ok or outcome.seconds < kept.seconds:
                best[language] = outcome
    return best


def check_agreement(outcomes):
    """Marks as failed every language whose output differs from the reference
    (Python's, or Lua's when Python failed)."""
    reference_language = next((lang for lang in ("python", "lua") if outcomes[lang].ok), None)
    if reference_language is None:
        return
    reference = normalised(outcomes[reference_language].output)
    for language in outcomes:
        outcome = outcomes[language]
        if outcome.ok and language != reference_language and normalised(outcome.output) != reference:
            outcome.failure = (
                f"output {normalised(outcome.output)!r} differs from "
                f"{reference_language}'s {reference!r}"
            )


def format_seconds(outcome):
    if outcome.absent:
        return f"{'n/a':>8}"
    return f"{outcome.seconds:8.2f}" if outcome.ok else f"{'FAIL':>8}"


def format_memory(outcome):
    return f"{outcome.peak_kb / 1024:8.1f}" if outcome.ok else f"{'-':>8}"


def format_ratio(value):
    return f"{value:8.2f}" if value is not None else f"{'-':>8}"


def ratio(outcomes, other, measure=lambda outcome: outcome.seconds):
    """Vorn's figure over another language's, or None when either failed."""
    vorn = outcomes["vorn"]
    if vorn.ok and outcomes[other].ok and measure(outcomes[other]) > 0:
        return measure(vorn) / measure(outcomes[other])
    return None


def memory(outcome):
    return outcome.peak_kb


def geometric_mean(values):
    values = [v for v in values if v is not None and v > 0]
    if not values:
        return None
    return math.exp(sum(math.log(v) for v in values) / len(values))


def benchmark_names(requested):
    available = sorted(name[:-3] for name in os.listdir(BENCH_DIR) if name.endswith(".vn"))
    if not requested:
        return available, []
    unknown = [name for name in requested if name not in available]
    return [name for name in requested if name in available], unknown


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("names", nargs="*", help="benchmarks to run (default: all)")
    parser.add_argument("--vorn", default=os.path.join(REPO_DIR, "build", "Vorn"))
    parser.add_argument("--lua", default="lua5.4")
    parser.add_argument("--python", default="python3.11")
    parser.add_argument(
        "--luajit",
        default=shutil.which("luajit") or "",
        help="LuaJIT, run with -joff (default: luajit when installed; \"\" leaves it out)",
    )
    parser.add_argument("--repeat", type=int, default=1, help="runs per program; the fastest counts")
    parser.add_argument("--timeout", type=float, default=600.0, help="seconds allowed per run")
    parser.add_argument("--cpu", type=int, help="the processor to run every program on")
    options = parser.parse_args()

    allowed = os.sched_getaffinity(0)
    cpu = min(allowed) if options.cpu is None else options.cpu
    if cpu not in allowed:
        print(f"processor {cpu} is not available; available: {sorted(allowed)}", file=sys.stderr)
        return 1
    os.sched_setaffinity(0, {cpu})  # the programs inherit it
    print(f"running on processor {cpu}", flush=True)

    names, unknown = benchmark_names(options.names)
    for name in unknown:
        print(f"unknown benchmark: {name}", file=sys.stderr)
    if not names:
        return 1

    languages = LANGUAGES + (("luajit",) if options.luajit else ())
    programs = {
        "vorn": [os.path.abspath(options.vorn)],
        "lua": [options.lua],
        "python": [options.python],
        "luajit": [options.luajit, "-joff"],
    }
    results = {}
    for name in names:
        outcomes = {}
        commands = {}
        for language in languages:
            script = name + EXTENSIONS[language]
            if not os.path.exists(os.path.join(BENCH_DIR, script)):
                if language == "vorn":
                    outcomes[language] = Outcome(failure=f"{script} is missing")
                else:
                    outcomes[language] = Outcome(failure=f"no {script}", absent=True)
                continue
            commands[language] = programs[language] + [script]
        outcomes.update(best_of_each(commands, options.repeat, options.timeout))
        outcomes = {language: outcomes[language] for language in languages}
        check_agreement(outcomes)
        results[name] = outcomes
        summary = "  ".join(
            f"{lang} {o.seconds:.2f}s" if o.ok else f"{lang} {'n/a' if o.absent else 'FAIL'}"
            for lang, o in outcomes.items()
        )
        print(f"{name}: {summary}", flush=True)

    with_luajit = "luajit" in languages
    time_ratios = ("lua", "python") + (("luajit",) if with_luajit else ())
    print()
    header = (
        f"{'benchmark':<12}{'Vorn s':>8}{'Lua s':>8}{'Py s':>8}"
        + (f"{'LJi s':>8}" if with_luajit else "")
        + f"{'V/Lua':>8}{'V/Py':>8}"
        + (f"{'V/LJi':>8}" if with_luajit else "")
        + f"{'Vorn MB':>8}{'Lua MB':>8}{'Py MB':>8}{'mV/Lua':>8}{'mV/Py':>8}"
    )
    print(header)
    print("-" * len(header))
    columns = {f"time {lang}": [] for lang in time_ratios}
    columns.update({"memory lua": [], "memory python": []})
    for name in names:
        outcomes = results[name]
        row = {f"time {lang}": ratio(outcomes, lang) for lang in time_ratios}
        row["memory lua"] = ratio(outcomes, "lua", memory)
        row["memory python"] = ratio(outcomes, "python", memory)
        for key, value in row.items():
            columns[key].append(value)
        print(
            f"{name:<12}"
            + "".join(format_seconds(outcomes[lang]) for lang in languages)
            + "".join(format_ratio(row[f"time {lang}"]) for lang in time_ratios)
            + "".join(format_memory(outcomes[lang]) for lang in LANGUAGES)
            + format_ratio(row["memory lua"])
            + format_ratio(row["memory python"])
        )
    print("-" * len(header))
    print(
        f"{'geo. mean':<12}{'':>{8 * (len(languages))}}"
        + "".join(format_ratio(geometric_mean(columns[f"time {lang}"])) for lang in time_ratios)
        + f"{'':>24}"
        + format_ratio(geometric_mean(columns["memory lua"]))
        + format_ratio(geometric_mean(columns["memory python"]))
    )

    failures = [
        (name, lang, results[name][lang].failure)
        for name in names
        for lang in languages
        if not results[name][lang].ok and not results[name][lang].absent
    ]
    if failures:
        print("\nfailures:")
        for name, lang, failure in failures:
            print(f"  {name} ({lang}): {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

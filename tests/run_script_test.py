#!/usr/bin/env python3
"""Runs one Vorn script test and compares its standard output byte for byte.

A test is tests/scripts/<area>/<name>.vn with the expected output in
<name>.out beside it. Optional companions:
  <name>.stdin  bytes fed to standard input (otherwise standard input is empty)
  <name>.args   extra command-line arguments, one per line

The script's directory (with its fixtures) is copied into a fresh temporary
directory and the interpreter runs there as `Vorn <name>.vn [args]`, so error
lines show the bare file name and files the script writes stay out of the
source tree.

A script may hold independent cases, each starting at a line
`//-- case <label>`. Text before the first marker is not run. Each case runs on
its own as <name>.vn, padded with blank lines in front so that its line
numbers are those of the original file. The .out file carries the same marker
lines; a case's expected output is every byte after its marker line up to the
next marker line or the end of the file.

The interpreter exits with 1 when it printed an error line and with 0
otherwise, so a case must exit with 1 exactly when its expected output holds an
error line (a syntax or run-time error line ending in
"(file: ... line: N, column: N)", or "Invalid character"). Where that inference
is wrong, as when a script prints the error line of a generated run that wrote
it to a file, a line `//-- exit-status <n>` states the status: inside a case
for that case, before the first case marker (or anywhere in a script without
cases) for all of them.

A script with a line `//-- memory-limit <MiB>` runs with its address space
limited to that size when the program runs directly; through a launcher (the
32-bit build under qemu-i386 or Wine) the 32-bit address space is the limit.
A sanitized build (--sanitized) cannot run it: the sanitizer's allocator ends
the process on a failed allocation instead of letting the program see it, and
the 64-bit Windows build under Wine has no limit to meet; there the test
reports itself skipped (exit status 77).

A Windows build (a program named *.exe) writes standard output in text mode:
each expected output is compared as text mode writes it, every line feed as
carriage return plus line feed. A script whose output is not all text mode
(putstdin switches standard output to binary) has its Windows output in
<name>.windows.out, compared as it is.

The interpreter checks at exit that no container storage is still alive when
VORN_CHECK_STORAGE=1 is set, and reports leftovers on standard error. A test
fails when anything is written to standard error, unless the script contains a
line `//-- allow-leak` (scripts that build reference cycles, which are never
freed by design).
"""

import argparse
import difflib
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile

from interpreter_command import (
    add_launcher_option,
    address_space_is_bounded,
    interpreter_command,
    is_windows_program,
    text_mode_output,
)

LINE = re.compile(rb"[^\n]*\n|[^\n]+\Z")
CASE_MARKER = re.compile(rb"^//-- case[ \t]+(\S+)[ \t]*\r?$")
ALLOW_LEAK_MARKER = re.compile(rb"^//-- allow-leak[ \t]*\r?$", re.MULTILINE)
MEMORY_LIMIT_MARKER = re.compile(rb"^//-- memory-limit[ \t]+([0-9]+)[ \t]*\r?$", re.MULTILINE)
EXIT_STATUS_MARKER = re.compile(rb"^//-- exit-status[ \t]+([0-9]+)[ \t]*\r?$", re.MULTILINE)
# An error line ends in "\r\n", which Windows text mode writes as "\r\r\n".
ERROR_LINE = re.compile(rb"\(file: [^\n]* line: -?[0-9]+, column: -?[0-9]+\)\r\r?\n|^Invalid character\r\r?\n",
                        re.MULTILINE)
DEFAULT_TIMEOUT_SECONDS = 60
SKIPPED = 77
MAX_REPORTED_DIFF_LINES = 40


class Case:
    """One independently run piece of a script and the output it must give."""

    def __init__(self, label, source, expected, exit_status):
        self.label = label
        self.source = source
        self.expected = expected
        self.exit_status = exit_status


def stated_exit_status(text):
    """The status a `//-- exit-status` line in text states, or None."""
    match = EXIT_STATUS_MARKER.search(text)
    return int(match.group(1)) if match else None


def expected_exit_status(source, expected, default):
    """The status a case must exit with: stated in its source, else stated for
    the whole script, else 1 exactly when its expected output holds an error line."""
    for stated in (stated_exit_status(source), default):
        if stated is not None:
            return stated
    return 1 if ERROR_LINE.search(expected) else 0


def split_lines(text):
    """Lines of text split at line feeds only, each keeping its line end."""
    return LINE.findall(text)


def split_marked(text):
    """Splits text at case marker lines.

    Returns (prelude, [(label, first_line_index, body)]), where the body is the
    bytes after the marker line up to the next marker line, and the line index
    (0-based) is that of the body's first line.
    """
    lines = split_lines(text)
    prelude = []
    sections = []
    for index, line in enumerate(lines):
        match = CASE_MARKER.match(line.rstrip(b"\n"))
        if match:
            sections.append([match.group(1).decode("utf-8", "replace"), index + 1, []])
        elif sections:
            sections[-1][2].append(line)
        else:
            prelude.append(line)
    return b"".join(prelude), [(label, first, b"".join(body)) for label, first, body in sections]


def load_cases(script_text, expected_text):
    """Pairs the script's cases with their expected outputs.

    Returns (cases, problems): problems lists case labels that are missing or
    repeated on either side.
    """
    prelude, script_sections = split_marked(script_text)
    if not script_sections:
        return [Case(None, script_text, expected_text, expected_exit_status(script_text, expected_text, None))], []
    default_status = stated_exit_status(prelude)

    _, expected_sections = split_marked(expected_text)
    problems = []
    expected_by_label = {}
    for label, _, body in expected_sections:
        if label in expected_by_label:
            problems.append(f"case '{label}' appears twice in the .out file")
        expected_by_label[label] = body

    cases = []
    seen = set()
    for label, first_line, body in script_sections:
        if label in seen:
            problems.append(f"case '{label}' appears twice in the .vn file")
        seen.add(label)
        if label not in expected_by_label:
            problems.append(f"case '{label}' has no expected output in the .out file")
            continue
        expected = expected_by_label[label]
        status = expected_exit_status(body, expected, default_status)
        cases.append(Case(label, b"\n" * first_line + body, expected, status))
    for label in expected_by_label:
        if label not in seen:
            problems.append(f"case '{label}' of the .out file is not in the .vn file")
    return cases, problems


def read_arguments(path):
    if not os.path.exists(path):
        return []
    with open(path, "rb") as handle:
        lines = handle.read().splitlines()
    return [os.fsdecode(line) for line in lines]


def read_optional(path):
    if not os.path.exists(path):
        return b""
    with open(path, "rb") as handle:
        return handle.read()


def child_environment(allow_leak):
    env = dict(os.environ)
    sanitizer_options = ["abort_on_error=0", "symbolize=1"]
    if allow_leak:
        # Reference cycles stay alive by design: neither the storage check nor
        # the leak sanitizer may report them, but other sanitizer errors still fail.
        env.pop("VORN_CHECK_STORAGE", None)
        sanitizer_options.append("detect_leaks=0")
    else:
        env["VORN_CHECK_STORAGE"] = "1"
    existing = env.get("ASAN_OPTIONS")
    env["ASAN_OPTIONS"] = ":".join(([existing] if existing else []) + sanitizer_options)
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")
    return env


def address_space_limit(mib):
    """A function that limits the child's address space to `mib` MiB before it starts."""

    def limit():
        size = mib * 1024 * 1024
        resource.setrlimit(resource.RLIMIT_AS, (size, size))

    return limit


def run_case(command, script_dir, script_name, case, arguments, stdin_bytes, env, timeout, before_start):
    """Runs one case in a fresh copy of the script's directory.

    Returns (stdout, stderr, exit status or None on timeout).
    """
    with tempfile.TemporaryDirectory(prefix="vorn-test-") as temp_root:
        work_dir = os.path.join(temp_root, "run")
        shutil.copytree(script_dir, work_dir, symlinks=True)
        with open(os.path.join(work_dir, script_name), "wb") as handle:
            handle.write(case.source)
        try:
            completed = subprocess.run(
                command + [script_name] + arguments,
                cwd=work_dir,
                input=stdin_bytes,
                stdout=subprocess.PIPE,
                stderr=subprocess.PIPE,
                env=env,
                timeout=timeout,
                preexec_fn=before_start,
            )
        except subprocess.TimeoutExpired as expired:
            return expired.stdout or b"", expired.stderr or b"", None
        return completed.stdout, completed.stderr, completed.returncode


def describe_difference(expected, actual):
    """A line diff of the two outputs, each line shown as a Python bytes repr
    so that trailing spaces, carriage returns and missing line ends are visible."""
    expected_lines = split_lines(expected)
    actual_lines = split_lines(actual)
    report = []
    matcher = difflib.SequenceMatcher(a=expected_lines, b=actual_lines, autojunk=False)
    for tag, e_start, e_end, a_start, a_end in matcher.get_opcodes():
        if tag == "equal":
            continue
        for number in range(e_start, e_end):
            report.append(f"  expected line {number + 1}: {expected_lines[number]!r}")
        for number in range(a_start, a_end):
            report.append(f"  actual   line {number + 1}: {actual_lines[number]!r}")
    if len(report) > MAX_REPORTED_DIFF_LINES:
        hidden = len(report) - MAX_REPORTED_DIFF_LINES
        report = report[:MAX_REPORTED_DIFF_LINES] + [f"  ... {hidden} more differing lines"]
    return "\n".join(report)


def check_case(label_text, stdout, stderr, status, case, timeout):
    """Returns the list of failure descriptions for one finished case."""
    failures = []
    if status is None:
        failures.append(f"{label_text}: timed out after {timeout} s")
    elif status != case.exit_status:
        failures.append(f"{label_text}: exit status {status}, expected {case.exit_status}")
    if stdout != case.expected:
        failures.append(f"{label_text}: output differs\n{describe_difference(case.expected, stdout)}")
    if stderr:
        text = stderr.decode("utf-8", "replace")
        if len(text) > 4000:
            text = text[:4000] + "\n... (cut)"
        failures.append(f"{label_text}: standard error is not empty:\n{text}")
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vorn", required=True, help="path of the Vorn or Vorn32 program")
    add_launcher_option(parser)
    parser.add_argument("--sanitized", action="store_true", help="the program is a sanitized build")
    parser.add_argument("--script", required=True, help="the test script (.vn)")
    parser.add_argument(
        "--timeout",
        type=float,
        default=float(os.environ.get("VORN_TEST_TIMEOUT", DEFAULT_TIMEOUT_SECONDS)),
        help="seconds allowed for each case",
    )
    options = parser.parse_args()

    vorn = os.path.abspath(options.vorn)
    command = interpreter_command(vorn, options.launcher)
    script_path = os.path.abspath(options.script)
    script_dir = os.path.dirname(script_path)
    script_name = os.path.basename(script_path)
    base_path = script_path[: -len(".vn")] if script_path.endswith(".vn") else script_path
    expected_path = base_path + ".out"
    windows = is_windows_program(vorn)
    text_mode = windows
    if windows and os.path.exists(base_path + ".windows.out"):
        expected_path = base_path + ".windows.out"
        text_mode = False

    if not os.access(vorn, os.X_OK):
        print(f"FAIL: interpreter not found or not executable: {vorn}")
        return 1
    if not os.path.exists(expected_path):
        print(f"FAIL: expected output file is missing: {expected_path}")
        return 1

    script_text = read_optional(script_path)
    expected_text = read_optional(expected_path)
    cases, problems = load_cases(script_text, expected_text)
    if text_mode:
        for case in cases:
            case.expected = text_mode_output(case.expected)
    arguments = read_arguments(base_path + ".args")
    stdin_bytes = read_optional(base_path + ".stdin")
    limit_match = MEMORY_LIMIT_MARKER.search(script_text)
    memory_limit_mib = int(limit_match.group(1)) if limit_match else 0
    if memory_limit_mib and options.sanitized:
        print(f"skipped: {script_name} needs a memory limit, which a sanitized build cannot run under")
        return SKIPPED
    if memory_limit_mib and not address_space_is_bounded(vorn, options.launcher):
        print(f"skipped: {script_name} needs a memory limit, which cannot be set on a 64-bit program under Wine")
        return SKIPPED
    env = child_environment(ALLOW_LEAK_MARKER.search(script_text) is not None)
    before_start = address_space_limit(memory_limit_mib) if memory_limit_mib and not options.launcher else None

    failures = list(problems)
    for case in cases:
        label_text = script_name if case.label is None else f"{script_name} case '{case.label}'"
        stdout, stderr, status = run_case(
            command, script_dir, script_name, case, arguments, stdin_bytes, env, options.timeout, before_start
        )
        failures += check_case(label_text, stdout, stderr, status, case, options.timeout)

    if failures:
        for failure in failures:
            print("FAIL: " + failure)
        return 1
    print(f"ok: {script_name} ({len(cases)} case{'s' if len(cases) != 1 else ''})")
    return 0


if __name__ == "__main__":
    sys.exit(main())

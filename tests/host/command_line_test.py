#!/usr/bin/env python3
"""The interpreter's command line: which script it runs, what it says when the
script cannot be read, the prompt of an interactive start, and the exit status:
1 when the script cannot be read or the run printed an error line (on any
thread), 0 otherwise. Each case runs the program in a fresh temporary folder
and compares standard output byte for byte and the exit status.

Usage: command_line_test.py --vorn <path of Vorn or Vorn32> [--launcher <command>]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from interpreter_command import (  # noqa: E402
    add_launcher_option,
    interpreter_command,
    is_windows_program,
    text_mode_output,
)

BANNER = (
    b"Vorn programming language version 1.0.0 (%s)\n"
    b"A small dynamically typed scripting language.\n\n"
    b"You can run Vorn followed by your script file (Vorn myscript.vn)\n"
    b"Or input your script file here to run:\n"
)
SHOW_ARGUMENTS = b"main() {\n    print(_getargv());\n}\n"
# Scripts that fail in different ways, with the output each must print.
FAILING_SCRIPTS = [
    ("syntax error", b"main() {\n    print(1;\n}\n",
     b"Invalid syntax: 1 (file: failing.vn line: 2, column: 12)\r\n"),
    ("runtime error", b"main() {\n    print(1);\n    print(nothing + 1);\n    print(2);\n}\n",
     b"1 \nnothing is undefined.\r\n: nothing (file: failing.vn line: 3, column: 18)\r\n"
     b"unsupported operand type: + (file: failing.vn line: 3, column: 20)\r\n<undefined> \n"),
    # The text ends at the invalid character, so the script is not run as written.
    ("invalid character", b"main() {\n    print(1);\n}\n@\n", b"Invalid character\r\n1 \n"),
    # The thread reports an error through a generated run, then tells main it is done.
    ("error on a script thread",
     b"lk = 0;\ndone = 0;\nfunc work() {\n    global done;\n    _fun(\"run\", \"main() { x = missing + 1; }\", \"\");\n"
     b"    _lock(lk);\n    done = 1;\n    _unlock(lk);\n}\n"
     b"main() {\n    lk = _createlock();\n    _createthread(work);\n    while (1) {\n"
     b"        _lock(lk);\n        d = done;\n        _unlock(lk);\n        if (d) break;\n    }\n"
     b"    print(\"main ends\");\n}\n",
     re.compile(rb"missing is undefined\.\r\n: missing \(file: (temp[0-9]+) line: 1, column: 21\)\r\n"
                rb"unsupported operand type: \+ \(file: \1 line: 1, column: 23\)\r\nmain ends \n\Z")),
    # A generated run gets a made-up file name, so its line is matched loosely.
    ("error in a generated run", b"main() {\n    _fun(\"run\", \"main() { print(1 +); }\", \"\");\n}\n",
     re.compile(rb"error factor\.: \+ \(file: temp[0-9]+ line: 1, column: 19\)\r\n\Z")),
]
# A thread that fails on its own ends at a moment main cannot wait for: main
# may end first, and the process with it. Either way the exit status must
# tell whether the error line was printed.
THREAD_ERROR = (b"lk = 0;\ndone = 0;\nfunc fail() {\n    global done;\n    _lock(lk);\n    done = 1;\n    _unlock(lk);\n"
                b"    x = missing + 1;\n}\n"
                b"main() {\n    lk = _createlock();\n    _createthread(fail);\n    while (1) {\n"
                b"        _lock(lk);\n        d = done;\n        _unlock(lk);\n        if (d) break;\n    }\n"
                b"    print(\"main ends\");\n}\n")
THREAD_ERROR_LINES = re.compile(rb"missing is undefined\.\r\n|[^\n]*\(file: failing\.vn line: 8, column: [0-9]+\)\r\n")
# Main ends while a thread waits for a line of input, inside the C library's
# read with the input stream locked: the process must still end at once.
THREAD_WAITING_FOR_INPUT = (b"func wait() {\n    line = _input();\n}\n"
                            b"main() {\n    _createthread(wait);\n    _fun(\"time_sleep\", 200);\n"
                            b"    print(\"main ends\");\n}\n")
# An error that a generated run writes into its output file is part of that
# file, not of the program's output: the run itself succeeds.
ERROR_INTO_FILE = b'main() {\n    _fun("run", "main() { print(1 +); }", "page.txt");\n}\n'


class Platform:
    """What the program's platform changes in these cases: the separator, the
    banner's word, the path of a folder as the program sees it (Wine shows the
    Linux root as drive Z:) and the text-mode line ends of Windows."""

    def __init__(self, vorn):
        self.windows = is_windows_program(vorn)
        self.separator = "\\" if self.windows else "/"
        self.banner = BANNER % (b"WIN32" if self.windows else b"LINUX")

    def path(self, linux_path):
        return ("Z:" + linux_path.replace("/", "\\")).encode() if self.windows else linux_path.encode()

    def output(self, text):
        return text_mode_output(text) if self.windows else text

    def expected(self, expected):
        """An expected output, bytes or a pattern, as this platform writes it:
        in a pattern's source every "\\n" stands for a written line feed."""
        if not isinstance(expected, re.Pattern):
            return self.output(expected)
        return re.compile(expected.pattern.replace(rb"\n", rb"\r\n")) if self.windows else expected


def run(command, arguments, folder, stdin=b""):
    completed = subprocess.run(command + arguments, cwd=folder, input=stdin,
                               capture_output=True, timeout=60)
    return completed.returncode, completed.stdout


def run_with_open_input(command, arguments, folder):
    """As run, with standard input a pipe that stays open and empty while the
    program runs, so that a read from it waits. The exit status is None when
    the program does not end in time."""
    reader, writer = os.pipe()
    try:
        completed = subprocess.run(command + arguments, cwd=folder, stdin=reader, capture_output=True, timeout=60)
    except subprocess.TimeoutExpired as expired:
        return None, expired.stdout or b""
    finally:
        os.close(reader)
        os.close(writer)
    return completed.returncode, completed.stdout


def cases(vorn, launcher, folder):
    """Yields (name, exit code, output, expected output, expected exit code)."""
    with open(os.path.join(folder, "empty.vn"), "wb"):
        pass
    with open(os.path.join(folder, "show.vn"), "wb") as script:
        script.write(SHOW_ARGUMENTS)
    os.mkdir(os.path.join(folder, "sub"))
    with open(os.path.join(folder, "sub", "show.vn"), "wb") as script:
        script.write(SHOW_ARGUMENTS)

    platform = Platform(vorn)
    banner = platform.banner
    direct = interpreter_command(vorn, launcher)
    code, out = run(direct, ["missing.vn"], folder)
    yield "missing script", code, out, b"cannot open file missing.vn.", 1
    code, out = run(direct, ["empty.vn"], folder)
    yield "empty script", code, out, b"cannot open file empty.vn.", 1
    code, out = run(direct, ["sub"], folder)
    yield "folder as script", code, out, b"cannot open file sub.", 1
    code, out = run(direct, ["sub/show.vn", "x", "5"], folder)
    yield "arguments", code, out, platform.output(b'["sub/show.vn" , "x" , "5" ] \n'), 0
    for name, script, expected in FAILING_SCRIPTS:
        with open(os.path.join(folder, "failing.vn"), "wb") as handle:
            handle.write(script)
        code, out = run(direct, ["failing.vn"], folder)
        yield name, code, out, platform.expected(expected), 1
    with open(os.path.join(folder, "failing.vn"), "wb") as handle:
        handle.write(THREAD_ERROR)
    code, out = run(direct, ["failing.vn"], folder)
    error_lines = platform.expected(THREAD_ERROR_LINES)
    printed = error_lines.search(out) is not None
    yield ("error on a thread that main does not wait for", code, error_lines.sub(b"", out),
           platform.output(b"main ends \n"), 1 if printed else 0)
    with open(os.path.join(folder, "waiting.vn"), "wb") as handle:
        handle.write(THREAD_WAITING_FOR_INPUT)
    code, out = run_with_open_input(direct, ["waiting.vn"], folder)
    yield "end while a thread waits for input", code, out, platform.output(b"main ends \n"), 0
    with open(os.path.join(folder, "into_file.vn"), "wb") as handle:
        handle.write(ERROR_INTO_FILE)
    code, out = run(direct, ["into_file.vn"], folder)
    yield "error written into a generated run's file", code, out, b"", 0

    # At the prompt a path with a separator is used as typed.
    typed = ("sub" + platform.separator + "show.vn").encode()
    code, out = run(direct, [], folder, typed + b"\n")
    yield "prompt with folder", code, out, platform.output(banner + b'["' + typed + b'" ] \n'), 0
    # A bare name is looked for beside the interpreter, not in the current folder.
    home = os.path.join(folder, "home")
    os.mkdir(home)
    copy = os.path.join(home, os.path.basename(vorn))
    shutil.copy2(vorn, copy)
    from_home = interpreter_command(copy, launcher)
    shutil.copy2(os.path.join(folder, "show.vn"), os.path.join(home, "show.vn"))
    home_seen = platform.path(home + "/")
    code, out = run(from_home, [], folder, b"show.vn\n")
    yield "prompt with bare name", code, out, platform.output(banner + b'["' + home_seen + b'show.vn" ] \n'), 0
    code, out = run(from_home, [], folder, b"")
    yield "prompt at end of input", code, out, platform.output(banner) + b"cannot open file .", 1
    code, out = run(from_home, [], folder, b"\n")
    yield "prompt with empty line", code, out, platform.output(banner) + b"cannot open file " + home_seen + b".", 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vorn", required=True)
    add_launcher_option(parser)
    options = parser.parse_args()
    vorn = os.path.abspath(options.vorn)
    failures = 0
    folder = tempfile.mkdtemp(prefix="vorn-command-line-")
    try:
        for name, code, out, expected, expected_code in cases(vorn, options.launcher, folder):
            matches = expected.match(out) if isinstance(expected, re.Pattern) else out == expected
            if code != expected_code or not matches:
                failures += 1
                print(f"FAIL {name}: exit {code}, expected {expected_code}\n"
                      f"  got      {out!r}\n  expected {expected!r}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

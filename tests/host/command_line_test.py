#!/usr/bin/env python3
"""The interpreter's command line: which script it runs, what it says when the
script cannot be read, and the prompt of an interactive start. Each case runs
the program in a fresh temporary folder and compares standard output byte for
byte; the exit code is always 0.

Usage: command_line_test.py --vorn <path of Vorn or Vorn32> [--launcher <command>]
"""

import argparse
import os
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


def run(command, arguments, folder, stdin=b""):
    completed = subprocess.run(command + arguments, cwd=folder, input=stdin,
                               capture_output=True, timeout=60)
    return completed.returncode, completed.stdout


def cases(vorn, launcher, folder):
    """Yields (name, exit code, output, expected output)."""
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
    yield "missing script", code, out, b"cannot open file missing.vn."
    code, out = run(direct, ["empty.vn"], folder)
    yield "empty script", code, out, b"cannot open file empty.vn."
    code, out = run(direct, ["sub/show.vn", "x", "5"], folder)
    yield "arguments", code, out, platform.output(b'["sub/show.vn" , "x" , "5" ] \n')

    # At the prompt a path with a separator is used as typed.
    typed = ("sub" + platform.separator + "show.vn").encode()
    code, out = run(direct, [], folder, typed + b"\n")
    yield "prompt with folder", code, out, platform.output(banner + b'["' + typed + b'" ] \n')
    # A bare name is looked for beside the interpreter, not in the current folder.
    home = os.path.join(folder, "home")
    os.mkdir(home)
    copy = os.path.join(home, os.path.basename(vorn))
    shutil.copy2(vorn, copy)
    from_home = interpreter_command(copy, launcher)
    shutil.copy2(os.path.join(folder, "show.vn"), os.path.join(home, "show.vn"))
    home_seen = platform.path(home + "/")
    code, out = run(from_home, [], folder, b"show.vn\n")
    yield "prompt with bare name", code, out, platform.output(banner + b'["' + home_seen + b'show.vn" ] \n')
    code, out = run(from_home, [], folder, b"")
    yield "prompt at end of input", code, out, platform.output(banner) + b"cannot open file ."
    code, out = run(from_home, [], folder, b"\n")
    yield "prompt with empty line", code, out, platform.output(banner) + b"cannot open file " + home_seen + b"."


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vorn", required=True)
    add_launcher_option(parser)
    options = parser.parse_args()
    vorn = os.path.abspath(options.vorn)
    failures = 0
    folder = tempfile.mkdtemp(prefix="vorn-command-line-")
    try:
        for name, code, out, expected in cases(vorn, options.launcher, folder):
            if code != 0 or out != expected:
                failures += 1
                print(f"FAIL {name}: exit {code}\n  got      {out!r}\n  expected {expected!r}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

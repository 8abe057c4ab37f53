#!/usr/bin/env python3
"""Runs every example program of the guide (docs/*.html) and compares its
output byte for byte with the output the guide shows, so that the guide cannot
drift from the language.

Marking in the HTML:
  <pre class="example" data-example="NAME">...</pre>   a whole program, saved as NAME.vn
  <pre class="output" data-output="NAME">...</pre>     its exact output
  <pre class="file" data-file="FILE">...</pre>         a file an example needs (a
                                                        template, a JSON document)
  <pre class="output" data-output="NAME" data-platform="windows">...</pre>
                                                        the output on Windows, where it
                                                        differs by more than line ends
Optional attributes of an example block:
  data-files="FILE ..."   file blocks (of the same page) written beside the script
  data-args="A B ..."     command-line arguments after the script
  data-needs="commonlib"  runs only where VornCommonLib64 is built (64-bit)

Block texts are HTML: the test unescapes them (so a carriage return in the
output is written &#13;). Each example runs in a fresh temporary folder, with
the time zone set to UTC so that time conversions show fixed values. Every
example needs exactly one output block and every output block an example.

The guide shows the output of the Linux programs. A Windows program (Vorn.exe,
Vorn32.exe) writes standard output in text mode, every line feed as carriage
return plus line feed; its output is compared with the guide's as text mode
writes it, so a missing or extra carriage return still fails. Where Windows
gives other output by its own rules (file names, the path separator), the
example's Windows output block holds it; a Linux program ignores that block.

Usage: guide_examples_test.py --vorn <Vorn or Vorn32> --docs <docs folder>
       [--launcher <command>] [--without-commonlib]
"""

import argparse
import difflib
import html
import html.parser
import os
import shlex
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

TIMEOUT_SECONDS = 60


class Block:
    """One marked <pre> block: its kind (example, output or file), name, attributes and text."""

    def __init__(self, kind, name, attributes, line):
        self.kind = kind
        self.name = name
        self.platform = attributes.get("data-platform", "")
        self.attributes = attributes
        self.line = line
        self.text = ""


class MarkedBlocks(html.parser.HTMLParser):
    """Collects the marked <pre> blocks of one page, their text unescaped."""

    KINDS = {"data-example": "example", "data-output": "output", "data-file": "file"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.blocks = []
        self.open = None

    def handle_starttag(self, tag, attrs):
        if tag != "pre":
            return
        attributes = dict(attrs)
        for attribute, kind in self.KINDS.items():
            if attribute in attributes:
                self.open = Block(kind, attributes[attribute], attributes, self.getpos()[0])
                self.blocks.append(self.open)

    def handle_endtag(self, tag):
        if tag == "pre":
            self.open = None

    def handle_data(self, data):
        if self.open is not None:
            self.open.text += data


def page_blocks(path):
    parser = MarkedBlocks()
    with open(path, encoding="utf-8") as handle:
        parser.feed(handle.read())
    parser.close()
    return parser.blocks


def difference(expected, actual):
    lines = difflib.unified_diff(expected.splitlines(keepends=True), actual.splitlines(keepends=True),
                                 "guide", "interpreter", lineterm="")
    return "\n".join("    " + repr(line) for line in lines)


def run_example(command, example, files):
    """(output bytes, problem or None) of one example run in a fresh folder."""
    with tempfile.TemporaryDirectory(prefix="vorn-guide-") as folder:
        script = example.name + ".vn"
        with open(os.path.join(folder, script), "wb") as handle:
            handle.write(example.text.encode("utf-8"))
        for name in example.attributes.get("data-files", "").split():
            if name not in files:
                return b"", f"needs the file block '{name}', which the page does not have"
            with open(os.path.join(folder, name), "wb") as handle:
                handle.write(files[name].text.encode("utf-8"))
        arguments = shlex.split(example.attributes.get("data-args", ""))
        env = dict(os.environ, TZ="UTC")
        try:
            completed = subprocess.run(command + [script] + arguments, cwd=folder, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                                       timeout=TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            return b"", f"did not end within {TIMEOUT_SECONDS} s"
        if completed.stderr:
            return completed.stdout, "wrote to standard error: " + completed.stderr.decode("utf-8", "replace")
        return completed.stdout, None


def check_page(path, command, with_commonlib, windows):
    """(failures, examples run, examples skipped) of one page."""
    page = os.path.basename(path)
    blocks = page_blocks(path)
    examples = [block for block in blocks if block.kind == "example"]
    outputs = {}
    windows_outputs = {}
    files = {}
    failures = []
    for block in blocks:
        if block.kind == "output" and block.platform not in ("", "windows"):
            failures.append(f"{page} line {block.line}: unknown platform '{block.platform}'")
            continue
        if block.kind == "output":
            table = windows_outputs if block.platform else outputs
        elif block.kind == "file":
            table = files
        else:
            continue
        if block.name in table:
            failures.append(f"{page} line {block.line}: a second {block.kind} block named '{block.name}'")
        table[block.name] = block
    names = set()
    ran = skipped = 0
    for example in examples:
        label = f"{page} example '{example.name}' (line {example.line})"
        if example.name in names:
            failures.append(f"{label}: the name is used twice")
        names.add(example.name)
        if example.name not in outputs:
            failures.append(f"{label}: no output block shows its output")
            continue
        if example.attributes.get("data-needs") == "commonlib" and not with_commonlib:
            skipped += 1
            continue
        actual, problem = run_example(command, example, files)
        ran += 1
        if problem:
            failures.append(f"{label}: {problem}")
        shown = windows_outputs.get(example.name, outputs[example.name]) if windows else outputs[example.name]
        expected = shown.text.encode("utf-8")
        if windows:
            expected = text_mode_output(expected)
        if actual != expected:
            failures.append(f"{label}: the output differs from the guide's\n"
                            f"{difference(expected.decode('utf-8', 'replace'), actual.decode('utf-8', 'replace'))}")
    for name, block in list(outputs.items()) + list(windows_outputs.items()):
        if name not in names:
            failures.append(f"{page} line {block.line}: output block '{name}' belongs to no example")
    return failures, ran, skipped


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vorn", required=True)
    parser.add_argument("--docs", required=True, help="the folder of the guide's HTML pages")
    parser.add_argument("--without-commonlib", action="store_true",
                        help="skip the examples of VornCommonLib64 (not built for 32-bit)")
    add_launcher_option(parser)
    options = parser.parse_args()
    vorn = os.path.abspath(options.vorn)
    command = interpreter_command(vorn, options.launcher)

    failures = []
    ran = skipped = 0
    pages = sorted(name for name in os.listdir(options.docs) if name.endswith(".html"))
    for name in pages:
        page_failures, page_ran, page_skipped = check_page(os.path.join(options.docs, name), command,
                                                           not options.without_commonlib, is_windows_program(vorn))
        failures += page_failures
        ran += page_ran
        skipped += page_skipped
    for failure in failures:
        print("FAIL: " + failure)
    if not ran:
        print("FAIL: the guide has no examples to run")
        return 1
    if failures:
        return 1
    print(f"ok: {ran} examples of the guide give the output it shows" +
          (f" ({skipped} helper-library examples skipped)" if skipped else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())

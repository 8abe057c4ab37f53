#!/usr/bin/env python3
"""Measures what single operations of the interpreter cost, beside their budgets.

Instructions come from callgrind. Each operation is measured with two small
generated programs: a loop that does the operation once per pass, and the
same loop doing a plain assignment instead. Each program runs with N and 2N
passes; the difference of the two runs is the cost of N passes without the
start-up and the end, and the difference between the two programs is the
cost of the operation without the loop:

    per operation = ((I(op, 2N) - I(op, N)) - (I(base, 2N) - I(base, N))) / N

Memory per element of an array of INTs comes the same way from the peak
resident memory of a program that fills an array of N and of 2N INTs.

Usage: python3 bench/instructions.py [--vorn build/Vorn] [--passes N]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

BENCH_DIR = os.path.dirname(os.path.abspath(__file__))
REPO_DIR = os.path.dirname(BENCH_DIR)
GNU_TIME = "/usr/bin/time"

# The definitions every measured program has: functions of one parameter,
# and a class of two fields and two methods. A body that is only `return
# <expression>` may be compiled into its caller, so `called` has an empty
# statement first: it measures a real call (the empty statement costs a few
# instructions of it).
DEFINITIONS = """
func same(a)
{
	return a;
}

func called(a)
{
	;
	return a;
}

class Pair(x, y)
{
	self.x = x;
	self.y = y;

	func same(a)
	{
		return a;
	}

	func sum()
	{
		return self.x + self.y;
	}
}
"""

# main's body around each operation: `pair` exists before the loop.
LOOP = """
main()
{{
	pair = Pair(1, 2);
	x = 0;
	for (i = 0; i < {passes}; i++) {{
		{statement}
	}}
	print(x);
}}
"""

BASELINE = "x = i;"

# (what is measured, the statement of one pass, the budget in instructions)
OPERATIONS = (
    ("script call", "x = called(i);", 200),
    ("call of `return a` (inlined)", "x = same(i);", None),
    ("object built (2 fields, 2 methods)", "x = Pair(i, i);", 1000),
    ("method call", "x = pair.same(i);", 250),
)

ARRAY_PROGRAM = """
main()
{{
	a = [];
	a.resize({count}, 0);
	for (i = 0; i < {count}; i++) a[i] = i;
	print(a.size());
}}
"""

ARRAY_BUDGET = 16  # bytes per element


def write_program(directory, name, text):
    path = os.path.join(directory, name + ".vn")
    with open(path, "w") as handle:
        handle.write(text)
    return path


def instructions(vorn, script):
    """The instructions callgrind counts for one run of the script."""
    with tempfile.NamedTemporaryFile(prefix="vorn-callgrind-") as out_file:
        completed = subprocess.run(
            ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out_file.name}", vorn, script],
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE,
            check=False,
        )
        if completed.returncode != 0:
            raise RuntimeError(f"{script}: exit status {completed.returncode}")
        with open(out_file.name) as handle:
            for line in handle:
                found = re.match(r"(?:summary|totals):\s+(\d+)", line)
                if found:
                    return int(found.group(1))
    raise RuntimeError(f"{script}: callgrind gave no total")


def peak_kb(vorn, script):
    """The peak resident memory of one run, in kilobytes."""
    with tempfile.NamedTemporaryFile(prefix="vorn-usage-", mode="r") as usage:
        command = [vorn, script]
        if os.access(GNU_TIME, os.X_OK):
            command = [GNU_TIME, "-f", "%M", "-o", usage.name] + command
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        _, status, resources = os.wait4(process.pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            raise RuntimeError(f"{script}: exit status {os.waitstatus_to_exitcode(status)}")
        text = usage.read().split()
        return int(text[-1]) if text and text[-1].isdigit() else resources.ru_maxrss


def cost_of_passes(vorn, directory, name, statement, passes):
    """Instructions of `passes` passes of a loop doing `statement`."""
    runs = []
    for count in (passes, 2 * passes):
        text = DEFINITIONS + LOOP.format(passes=count, statement=statement)
        runs.append(instructions(vorn, write_program(directory, f"{name}_{count}", text)))
    return runs[1] - runs[0]


def verdict(value, budget):
    return "within" if value <= budget else "over"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vorn", default=os.path.join(REPO_DIR, "build", "Vorn"))
    parser.add_argument("--passes", type=int, default=20000, help="N: loop passes of the shorter run")
    parser.add_argument("--elements", type=int, default=2000000, help="N: INTs of the smaller array")
    options = parser.parse_args()
    if not shutil.which("valgrind"):
        print("valgrind is not installed", file=sys.stderr)
        return 1
    vorn = os.path.abspath(options.vorn)

    print(f"{'operation':<38}{'measured':>12}{'budget':>10}")
    print("-" * 70)
    with tempfile.TemporaryDirectory(prefix="vorn-instructions-") as directory:
        base = cost_of_passes(vorn, directory, "baseline", BASELINE, options.passes)
        for index, (label, statement, budget) in enumerate(OPERATIONS):
            cost = cost_of_passes(vorn, directory, f"operation{index}", statement, options.passes)
            per_operation = (cost - base) / options.passes
            limit = f"<= {budget}" if budget else ""
            outcome = f", {verdict(per_operation, budget)}" if budget else ""
            print(f"{label:<38}{per_operation:>12.0f}{limit:>10}  instructions{outcome}", flush=True)
        print(f"{'(the loop pass around each)':<38}{base / options.passes:>12.0f}{'':>10}  instructions")

        sizes = (options.elements, 2 * options.elements)
        peaks = [
            peak_kb(vorn, write_program(directory, f"array_{count}", ARRAY_PROGRAM.format(count=count)))
            for count in sizes
        ]
        per_element = (peaks[1] - peaks[0]) * 1024 / options.elements
        print(
            f"{'array of INTs, per element':<38}{per_element:>12.1f}{'<= ' + str(ARRAY_BUDGET):>10}  "
            f"bytes, {verdict(per_element, ARRAY_BUDGET)}"
        )
    return 0


if __name__ == "__main__":
    sys.exit(main())

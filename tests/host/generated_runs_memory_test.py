#!/usr/bin/env python3
"""Generated programs give their memory back: one process renders a page, runs
the same source and runs sources of their own (each parsed afresh) 10 000
times, another 100 000 times, and the second may peak only a little higher
than the first. Each render and run must free what it took, whatever ran
before it.

Peak memory is the resident set of the program alone (as GNU time reports
it), which a sanitized build
(its allocator keeps freed memory aside) or an emulator does not show: the
test then reports itself skipped (exit status 77).

Usage: generated_runs_memory_test.py --vorn <path> [--launcher <command>] [--sanitized]
"""

import argparse
import os
import subprocess
import sys
import tempfile

SKIPPED = 77
TIME = "/usr/bin/time"  # GNU time, installed by tools/setup.sh
# Room for what does not grow with the count but varies between runs.
ALLOWED_GROWTH_KB = 4096

PAGE = b"""<p><?vorn response.write(args["name"]); ?> #<?vorn response.write(_str(args["n"])); ?></p>
<?vorn for (i = 1; i <= 3; i++) response.write("<b>" + _str(i) + "</b>"); ?>
"""

SCRIPT = b"""main() {
    total = _int(_getargv()[1]);
    source = "class Counter(start) { self.n = start; func add(k) { self.n = self.n + k; return self; } }\\n";
    good = 0;
    for (n = 0; n < total; n++) {
        page = {"name": "x"};
        page["n"] = n;
        if (_fun("runfile_tag", "page.vsp", "", page) == "<p>x #" + _str(n) + "</p>\\n<b>1</b><b>2</b><b>3</b>\\n") good++;
        if (_fun("run", source + "main() { return Counter(_getargv()[0]).add(1).n; }", "", n) == n + 1) good++;
        if (n % 20 == 0) {
            unique = source + "main() { return Counter(" + _str(n) + ").add(2).n; }";
            if (_fun("run", unique, "") == n + 2) good++;
        }
    }
    print(good);
}
"""


def measure(command, folder, count):
    """Runs the script for `count` rounds: (peak resident KB, output)."""
    peak_path = os.path.join(folder, f"peak{count}")
    # GNU time reports the peak of the program it starts alone (a process
    # forked from this one would count this one's memory too).
    completed = subprocess.run([TIME, "-f", "%M", "-o", peak_path] + command + ["runs.vn", str(count)],
                               cwd=folder, capture_output=True, timeout=600)
    with open(peak_path, "rb") as peak:
        return int(peak.read().split()[-1]), completed.stdout + completed.stderr


def expected_output(count):
    return b"%d \n" % (2 * count + (count + 19) // 20)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vorn", required=True)
    parser.add_argument("--launcher", default="")
    parser.add_argument("--sanitized", action="store_true")
    options = parser.parse_args()
    if options.sanitized or options.launcher:
        print("skipped: peak memory is not the program's own here")
        return SKIPPED

    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "page.vsp"), "wb") as page:
            page.write(PAGE)
        with open(os.path.join(folder, "runs.vn"), "wb") as script:
            script.write(SCRIPT)
        command = [os.path.abspath(options.vorn)]
        results = {count: measure(command, folder, count) for count in (10000, 100000)}

    failures = []
    for count, (peak, output) in results.items():
        if output != expected_output(count):
            failures.append(f"{count} rounds: output {output!r}, expected {expected_output(count)!r}")
    small, large = results[10000][0], results[100000][0]
    print(f"peak resident memory: {small} KB after 10000 rounds, {large} KB after 100000")
    if large > small + ALLOWED_GROWTH_KB:
        failures.append(f"peak memory grew from {small} KB to {large} KB (allowed: {ALLOWED_GROWTH_KB} KB more)")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

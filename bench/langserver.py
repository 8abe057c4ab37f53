#!/usr/bin/env python3
"""How fast VornLanguageServer publishes diagnostics after a change of a
large document, and how much memory an open document costs.

    python3 bench/langserver.py --server build/VornLanguageServer [--lines 10000] [--cpu 1]

Prints the median and the slowest of the times from sending a didChange to
receiving its diagnostics, the server's processor time per change (which a
busy machine does not inflate), the time of the first hover after a change
(which makes the document's analysis), and the server's resident memory
growth per open document, before and after its analysis. The changes replace
one character, alternately in the first global's value and in a function in
the middle of the text, as ranges (or, with --whole, as whole texts)."""

import argparse
import os
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / 'tests' / 'langserver'))
from lsp_client import LanguageServer  # noqa: E402


def program(lines):
    """A script of about `lines` lines: functions, a class, globals and a main."""
    parts = ['total = 0;', 'names = ["a", "b"];']
    index = 0
    while len(parts) < lines - 12:
        parts += ['func work%d(a, b = 2) {' % index,
                  '    s = "text %d\\n";' % index,
                  '    for (i = 0; i < a; i++) { b += i * 2; s = s + _str(b); }',
                  '    if (b > 10 && a != 3) { return s.size(); } else { return names.size(); }',
                  '}']
        index += 1
    parts += ['class Counter(start) {', '    value = start;',
              '    func add(n) { value += n; return value; }', '}',
              'main() {', '    c = Counter(1);']
    parts += ['    total = work%d(3) + c.add(2);' % i for i in range(0, index, max(1, index // 4))]
    parts += ['    print(total);', '}']
    return '\n'.join(parts) + '\n'


def cpu_seconds(pid):
    """User and system time the process has used so far."""
    fields = Path('/proc/%d/stat' % pid).read_text().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


def resident_kib(pid):
    for line in Path('/proc/%d/status' % pid).read_text().splitlines():
        if line.startswith('VmRSS:'):
            return int(line.split()[1])
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--server', required=True)
    parser.add_argument('--lines', type=int, default=10000)
    parser.add_argument('--rounds', type=int, default=30)
    parser.add_argument('--documents', type=int, default=20)
    parser.add_argument('--whole', action='store_true', help='send every change as the whole text')
    parser.add_argument('--cpu', type=int, help='pin the server to this processor (taskset)')
    options = parser.parse_args()

    text = program(options.lines)
    command = [os.path.abspath(options.server)]
    if options.cpu is not None:
        command = ['taskset', '-c', str(options.cpu)] + command
    server = LanguageServer(command)
    server.initialize()
    uri = 'file:///tmp/vorn-bench/big.vn'
    server.open(uri, text)
    if server.diagnostics(uri):
        raise SystemExit('the generated program has syntax errors')
    lines = text.split('\n')
    middle = next(n for n in range(len(lines) // 2, len(lines)) if 'b += i * 2;' in lines[n])
    places = [(0, lines[0].index('0')), (middle, lines[middle].index('b += i * 2;') + 9)]

    def change(version):
        line, character = places[version % 2]
        digit = str(version % 10)
        lines[line] = lines[line][:character] + digit + lines[line][character + 1:]
        if options.whole:
            server.change(uri, '\n'.join(lines), version)
        else:
            server.edit(uri, (line, character), (line, character + 1), digit, version)
        if server.diagnostics(uri):
            raise SystemExit('the changed program has syntax errors')

    times = []
    cpu_before = cpu_seconds(server.process.pid)
    for version in range(2, options.rounds + 2):
        start = time.perf_counter()
        change(version)
        times.append((time.perf_counter() - start) * 1000)
    cpu = (cpu_seconds(server.process.pid) - cpu_before) / options.rounds * 1000

    hovers = []
    for version in range(options.rounds + 2, options.rounds + 7):
        change(version)
        start = time.perf_counter()
        server.at('textDocument/hover', uri, middle, 4)
        hovers.append((time.perf_counter() - start) * 1000)
    before = resident_kib(server.process.pid)
    for n in range(options.documents):
        other = 'file:///tmp/vorn-bench/copy%d.vn' % n
        server.open(other, text)
        server.diagnostics(other)
    after = resident_kib(server.process.pid)
    for n in range(options.documents):
        server.request('textDocument/documentSymbol', {'textDocument': {'uri': 'file:///tmp/vorn-bench/copy%d.vn' % n}})
    analysed = resident_kib(server.process.pid)
    server.stop()

    print('%d lines, %d bytes' % (text.count('\n'), len(text)))
    print('change to diagnostics: median %.1f ms, slowest %.1f ms (%d changes)'
          % (statistics.median(times), max(times), len(times)))
    print('server processor time per change: %.1f ms' % cpu)
    print('first hover after a change: median %.1f ms' % statistics.median(hovers))
    print('memory per open document: %.0f KiB, %.0f KiB once a request made its analysis'
          % ((after - before) / options.documents, (analysed - before) / options.documents))


if __name__ == '__main__':
    main()

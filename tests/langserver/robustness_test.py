#!/usr/bin/env python3
"""Feeds VornLanguageServer every script of the test suite, the parse
fuzzer's dictionary words, and malformed text made from them (cut at every
few bytes, bytes flipped, deep nesting, invalid UTF-8, zero bytes, broken
framing), and asks every feature at many positions of each; then changes
ranges of each text, some past its end, and asks again. The server must
answer each request and never end or hang before the final shutdown."""

import argparse
import os
import random
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from interpreter_command import add_launcher_option, interpreter_command  # noqa: E402
from lsp_client import LanguageServer  # noqa: E402

FEATURES = ('textDocument/hover', 'textDocument/completion', 'textDocument/definition',
            'textDocument/references', 'textDocument/documentSymbol', 'textDocument/semanticTokens/full')
WHOLE_DOCUMENT = ('textDocument/documentSymbol', 'textDocument/semanticTokens/full')
PIECES = ('{', '}', '"', '/*', '\n', 'x', 'func f() {}', '\u00fc', '\U0001F600', '#include "', ';', '')


def dictionary_words(path):
    words = []
    for line in Path(path).read_text().splitlines():
        match = re.match(r'^\w+="(.*)"$', line)
        if match:
            words.append(match.group(1).encode().decode('unicode_escape').encode('latin-1'))
    return words


def handmade_inputs():
    return [
        b'', b'main', b'main(', b'main() {', b'"', b'/*', b'#', b'#include', b'#include "',
        b'#include "/dev/zero"\nmain() {}', b'#include "."\nmain() {}',
        b'main() { x = ' + b'(' * 5000 + b'1' + b')' * 5000 + b'; }',
        b'main() { x = ' + b'[' * 5000 + b'}',
        b'main() { ' + b'{' * 5000 + b'}',
        b'main() { x = 1' + b' + 1' * 20000 + b'; }',
        b'func f() { return f.a.b.c' + b'.d' * 5000 + b'; }\nmain() {}',
        b'main() { s = "\xff\xfe\xc3\x28\xe2\x82"; x = 1 +; }',
        b'main() { s = "a\x00b"; y = ; }',
        b'main() { x = 1; } ? @ ` \\ ~ ^ & |',
        b'class A() { func m() { self.m(); } }\nclass A() {}\nmain() { a = A(); a.m(); }',
        b'static x = 1; static func x() {}\nfunc x() {}\nmain() { x(); }',
        b'x = 1;\nx = 2;\nfunc f(x = 1, y) { global x; x = 3; }\nmain() {}',
        b'\r\n\r\r\nmain()\r{\r\n  print(1)\r}\r',
    ]


def mutations(text, rng, count):
    out = []
    for _ in range(count):
        data = bytearray(text)
        for _ in range(rng.randint(1, 4)):
            if not data:
                break
            at = rng.randrange(len(data))
            choice = rng.randrange(3)
            if choice == 0:
                data[at] = rng.randrange(256)
            elif choice == 1:
                del data[at:at + rng.randint(1, 8)]
            else:
                data[at:at] = bytes([rng.choice(b'{}()[]";.#/*=+-,:!')])
        out.append(bytes(data))
    return out


def positions(text):
    """Protocol positions spread over the text, some past its end."""
    lines = text.split('\n')
    picks = [(0, 0), (len(lines) - 1, len(lines[-1])), (len(lines) + 3, 0), (0, 10 ** 6)]
    step = max(1, len(lines) // 6)
    for line in range(0, len(lines), step):
        length = len(lines[line])
        picks += [(line, 0), (line, length // 2), (line, length)]
    return picks


def ask_everything(server, uri, text):
    for line, character in positions(text)[:24]:
        for method in FEATURES:
            if method in WHOLE_DOCUMENT:
                response = server.request(method, {'textDocument': {'uri': uri}})
            else:
                response = server.at(method, uri, line, character, context={'includeDeclaration': True})
            if 'result' not in response:
                raise AssertionError('%s at %d:%d failed: %r' % (method, line, character, response))


def exercise(server, uri, data, version, rng):
    text = data.decode('utf-8', errors='surrogateescape').encode('utf-8', errors='replace').decode('utf-8')
    server.change(uri, text, version)
    server.diagnostics(uri)
    ask_everything(server, uri, text)
    picks = positions(text)
    for _ in range(3):
        start, end = sorted([rng.choice(picks), rng.choice(picks)])
        server.edit(uri, start, end, rng.choice(PIECES), version)
        server.diagnostics(uri)
    # A malformed change after a good one: the good one stays, and is checked.
    server.notify('textDocument/didChange', {
        'textDocument': {'uri': uri, 'version': version},
        'contentChanges': [{'range': {'start': {'line': 0, 'character': 0}, 'end': {'line': 0, 'character': 0}},
                            'text': 'x'},
                           {'range': {'start': 'x'}, 'text': 'y'}]})
    server.diagnostics(uri)
    response = server.request('textDocument/semanticTokens/full', {'textDocument': {'uri': uri}})
    if 'result' not in response:
        raise AssertionError('semantic tokens after edits failed: %r' % response)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--server', required=True)
    parser.add_argument('--scripts', required=True, help='tests/scripts')
    parser.add_argument('--dictionary', required=True, help='fuzz/vorn.dict')
    add_launcher_option(parser)
    options = parser.parse_args()

    scripts = sorted(Path(options.scripts).rglob('*.vn'))
    inputs = [path.read_bytes() for path in scripts]
    words = dictionary_words(options.dictionary)
    rng = random.Random(27)
    inputs += [b' '.join(rng.choice(words) for _ in range(rng.randint(1, 60))) for _ in range(40)]
    inputs += handmade_inputs()
    for script in inputs[:len(scripts)]:
        inputs += mutations(script, rng, 3)
        inputs += [script[:cut] for cut in range(0, len(script), max(1, len(script) // 5))]

    # Included files are looked up beside the document, in the scripts' folder.
    uri = (Path(options.scripts).resolve() / 'syntax' / 'robustness-input.vn').as_uri()
    server = LanguageServer(interpreter_command(os.path.abspath(options.server), options.launcher), cwd=options.scripts)
    server.initialize()
    # Broken framing first: none of it may end the session.
    server.send_raw(b'Content-Length: 5\r\n\r\n{"a":')
    server.send_raw(b'Content-Length: 2\r\n\r\n[]')
    server.send_raw(b'X-Nothing: 1\r\n\r\n')
    server.send_raw(b'Content-Length: 39\r\n\r\n{"jsonrpc":"2.0","id":"x","method":7}  ')
    server.open(uri, '')
    server.diagnostics(uri)
    for version, data in enumerate(inputs, start=2):
        exercise(server, uri, data, version, rng)
    exit_code = server.stop()
    if exit_code != 0:
        raise AssertionError('exit code %d' % exit_code)
    print('%d texts served' % len(inputs))


if __name__ == '__main__':
    sys.exit(main())

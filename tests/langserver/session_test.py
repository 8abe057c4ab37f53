#!/usr/bin/env python3
"""Drives VornLanguageServer through one editing session over standard input
and output: a syntax error and its fix, a definition in an included file,
hover on a built-in and on a library function, completion after a dot on an
array, references, the outline, changes of ranges, semantic tokens,
parameters and local variables, and shutdown/exit. Diagnostics are compared
with the error line the interpreter prints for the same file."""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from interpreter_command import add_launcher_option, interpreter_command  # noqa: E402
from lsp_client import LanguageServer  # noqa: E402

LIBRARY = '''total = 0;
static hidden = 1;
func add(a, b) {
    return a + b;
}
class Point(x, y) {
    func norm() {
        return x * x + y * y;
    }
}
'''

# Line 2 holds the error, "+" without an operand, after two characters that
# take two bytes each in UTF-8 and one unit each in UTF-16.
BROKEN = '''#include "lib.vn"
main() {
    s = "\u00fc\u00fc" + ;
    n = add(1, 2) + total;
    print(n);
}
'''
FIXED = BROKEN.replace('" + ;', '";')

COMPLETING = '''#include "lib.vn"
main() {
    list = [1, 2, 3];
    list.
    word = _fun("ma
}
'''

# Semantic tokens: a comment over two lines, a string with characters of two
# UTF-16 units each, a call, a method and a number.
HIGHLIGHTED = '''/* two
lines */ func f(a) { return a.size() + 1.5; }
main() { s = "\U0001F600\U0001F600"; print(f(s)); }
'''

ERROR_LINE = re.compile(r'^(.*?): (.*) \(file: (.*) line: (\d+), column: (\d+)\)\r?$')


def interpreter_error(command, script):
    """The first error line the interpreter prints for script, split up."""
    output = subprocess.run(command + [str(script)], capture_output=True, timeout=120).stdout.decode('utf-8')
    for line in output.splitlines():
        match = ERROR_LINE.match(line)
        if match:
            return match.group(1), match.group(2), int(match.group(4)), int(match.group(5))
    raise AssertionError('the interpreter printed no error line: %r' % output)


def utf16_column(line_text, byte_column):
    """The UTF-16 column of a zero-based byte column in a line."""
    prefix = line_text.encode('utf-8')[:byte_column].decode('utf-8')
    return len(prefix.encode('utf-16-le')) // 2


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--server', required=True)
    parser.add_argument('--vorn', required=True)
    parser.add_argument('--table', required=True, help='docs/api.json')
    add_launcher_option(parser)
    options = parser.parse_args()
    table = json.loads(Path(options.table).read_text())
    signature = {(group, entry['name']): entry['signature']
                 for group in ('builtins', 'library') for entry in table[group]}
    array_methods = {entry['name'] for entry in table['methods']['array']}
    library_names = {entry['name'] for entry in table['library']}

    with tempfile.TemporaryDirectory() as folder:
        folder = Path(folder)
        (folder / 'lib.vn').write_text(LIBRARY)
        main_path = folder / 'main.vn'
        main_path.write_bytes(BROKEN.encode('utf-8'))
        uri = main_path.as_uri()
        library_uri = (folder / 'lib.vn').as_uri()

        server = LanguageServer(interpreter_command(os.path.abspath(options.server), options.launcher), cwd=folder)
        capabilities = server.initialize()['capabilities']
        check(capabilities['positionEncoding'] == 'utf-16', capabilities)

        # didOpen of a file with a syntax error: the interpreter's message, on
        # the token from its first byte to its end (the interpreter's column
        # is the byte after the token).
        server.open(uri, BROKEN)
        diagnostics = server.diagnostics(uri)
        message, token, line, column = interpreter_error(interpreter_command(os.path.abspath(options.vorn), options.launcher), main_path)
        check(len(diagnostics) >= 1, diagnostics)
        first = diagnostics[0]
        line_text = BROKEN.splitlines()[line - 1]
        end = column - 1
        start = end - len(token.encode('utf-8'))
        expected_range = {'start': {'line': line - 1, 'character': utf16_column(line_text, start)},
                          'end': {'line': line - 1, 'character': utf16_column(line_text, end)}}
        check(first['message'] == message, (first, message))
        check(first['range'] == expected_range, (first['range'], expected_range))
        check(first['severity'] == 1, first)

        # didChange that fixes it: the diagnostics are cleared.
        server.change(uri, FIXED, 2)
        check(server.diagnostics(uri) == [], 'diagnostics left after the fix')

        # Definition across the include: add is defined in lib.vn, line 2.
        response = server.at('textDocument/definition', uri, 3, 9)
        check(response['result'] == [{'uri': library_uri,
                                      'range': {'start': {'line': 2, 'character': 5},
                                                'end': {'line': 2, 'character': 8}}}], response)
        # ... and of a global variable of the included file.
        response = server.at('textDocument/definition', uri, 3, 22)
        check([(item['uri'], item['range']['start']) for item in response['result']]
              == [(library_uri, {'line': 0, 'character': 0})], response)

        # ... and of the include directive's path: the included file.
        response = server.at('textDocument/definition', uri, 0, 12)
        check(response['result'] == [{'uri': library_uri,
                                      'range': {'start': {'line': 0, 'character': 0},
                                                'end': {'line': 0, 'character': 0}}}], response)

        # References of add: the definition and the call.
        response = server.at('textDocument/references', uri, 3, 9, context={'includeDeclaration': True})
        places = sorted((item['uri'], item['range']['start']['line']) for item in response['result'])
        check(places == sorted([(library_uri, 2), (uri, 3)]), places)

        # Hover on a built-in and on a library function: the table's signature.
        hover = server.at('textDocument/hover', uri, 4, 5)['result']
        check(signature[('builtins', 'print')] in hover['contents']['value'], hover)
        server.change(uri, FIXED.replace('print(n);', 'print(_fun("math_sqrt", n));'), 3)
        check(server.diagnostics(uri) == [], 'diagnostics on correct text')
        hover = server.at('textDocument/hover', uri, 4, 18)['result']
        check(signature[('library', 'math_sqrt')] in hover['contents']['value'], hover)
        check(server.at('textDocument/hover', uri, 1, 1)['result'] is None, 'hover on main')

        # Completion after "." on an array: the array methods only; inside the
        # first string of _fun: the library names.
        server.change(uri, COMPLETING, 4)
        server.diagnostics(uri)
        items = server.at('textDocument/completion', uri, 3, 9)['result']['items']
        labels = {item['label'] for item in items}
        check(labels == array_methods, labels)
        items = server.at('textDocument/completion', uri, 4, 19)['result']['items']
        check({item['label'] for item in items} == library_names, items)
        # Elsewhere: keywords, built-ins, the program's names and the locals.
        items = server.at('textDocument/completion', uri, 2, 4)['result']['items']
        labels = {item['label'] for item in items}
        check({'while', 'print', '_fun', 'add', 'Point', 'total', 'list'} <= labels, labels)
        check('hidden' not in labels, 'a static of another file offered')

        # The outline of the included file: its globals, function and class
        # with its method.
        server.open(library_uri, LIBRARY)
        check(server.diagnostics(library_uri) == [], 'an included file without main is fine')
        symbols = server.request('textDocument/documentSymbol', {'textDocument': {'uri': library_uri}})['result']
        outline = [(symbol['name'], symbol['kind'], [child['name'] for child in symbol['children']])
                   for symbol in symbols]
        check(outline == [('add', 12, []), ('Point', 5, ['norm']), ('total', 13, []), ('hidden', 13, [])],
              outline)

        # A request the server does not know, and one about a closed document.
        response = server.request('textDocument/rename', {})
        check(response['error']['code'] == -32601, response)
        server.notify('textDocument/didClose', {'textDocument': {'uri': library_uri}})
        check(server.diagnostics(library_uri) == [], 'diagnostics of a closed document are cleared')
        response = server.at('textDocument/hover', library_uri, 0, 0)
        check('error' in response, response)

        # Changes of ranges, in UTF-16 units after characters of one and two
        # units: the diagnostics are those of the same text opened whole.
        edited_uri = (folder / 'edited.vn').as_uri()
        server.open(edited_uri, FIXED)
        check(server.diagnostics(edited_uri) == [], 'the fixed text opened')
        text = FIXED
        edits = [((2, 4), (2, 5), 'long_name'),             # inside main
                 ((2, 20), (2, 20), ' + \U0001F600'),        # after the string: an invalid character
                 ((2, 23), (2, 23), '"'),                     # before it
                 ((2, 26), (2, 26), '"'),                     # after it: two units
                 ((3, 0), (4, 0), ''),                        # a whole line
                 ((0, 0), (0, 0), 'x = ;\n')]                 # a broken global before everything
        for version, (start, end, new) in enumerate(edits, start=2):
            def offset(position):
                line_starts = [0]
                for line in text.split('\n')[:-1]:
                    line_starts.append(line_starts[-1] + len(line) + 1)
                line = text.split('\n')[position[0]]
                prefix = line.encode('utf-16-le')[:position[1] * 2].decode('utf-16-le')
                return line_starts[position[0]] + len(prefix)
            text = text[:offset(start)] + new + text[offset(end):]
            server.edit(edited_uri, start, end, new, version)
            edited = server.diagnostics(edited_uri)
            whole_uri = (folder / ('whole%d.vn' % version)).as_uri()
            server.open(whole_uri, text)
            check(edited == server.diagnostics(whole_uri), (new, text, edited))
        check(text.startswith('x = ;\n#include "lib.vn"\nmain() {\n    long_name = "\u00fc\u00fc" + "\U0001F600";\n'),
              text)
        check(edited != [], 'the broken global is reported')

        # Semantic tokens of the real lexer, with the legend's types.
        legend = capabilities['semanticTokensProvider']['legend']['tokenTypes']
        highlighted_uri = (folder / 'highlighted.vn').as_uri()
        server.open(highlighted_uri, HIGHLIGHTED)
        server.diagnostics(highlighted_uri)
        data = server.request('textDocument/semanticTokens/full',
                              {'textDocument': {'uri': highlighted_uri}})['result']['data']
        tokens = []
        line = character = 0
        for index in range(0, len(data), 5):
            delta_line, delta_character, length, kind, modifiers = data[index:index + 5]
            line += delta_line
            character = character + delta_character if delta_line == 0 else delta_character
            tokens.append((line, character, length, legend[kind]))
        check(tokens == [(0, 0, 6, 'comment'), (1, 0, 8, 'comment'),
                         (1, 9, 4, 'keyword'), (1, 14, 1, 'function'), (1, 16, 1, 'variable'),
                         (1, 21, 6, 'keyword'), (1, 28, 1, 'variable'), (1, 30, 4, 'method'), (1, 37, 1, 'operator'),
                         (1, 39, 3, 'number'),
                         (2, 0, 4, 'keyword'), (2, 9, 1, 'variable'), (2, 11, 1, 'operator'), (2, 13, 6, 'string'),
                         (2, 21, 5, 'function'), (2, 27, 1, 'function'), (2, 29, 1, 'variable')], tokens)

        # Parameters and local variables: definitions and references within
        # their function; a method's name from its class's parameters.
        server.open(library_uri, LIBRARY)
        server.diagnostics(library_uri)
        response = server.at('textDocument/definition', library_uri, 3, 15)   # b in a + b
        check(response['result'] == [{'uri': library_uri, 'range': {'start': {'line': 2, 'character': 12},
                                                                     'end': {'line': 2, 'character': 13}}}], response)
        response = server.at('textDocument/references', library_uri, 2, 9, context={'includeDeclaration': True})
        check(sorted((item['range']['start']['line'], item['range']['start']['character'])
                     for item in response['result']) == [(2, 9), (3, 11)], response)
        response = server.at('textDocument/definition', library_uri, 7, 15)   # x in x * x of norm
        check([item['range']['start'] for item in response['result']] == [{'line': 5, 'character': 12}], response)
        response = server.at('textDocument/references', library_uri, 5, 15, context={'includeDeclaration': False})
        check(sorted((item['range']['start']['line'], item['range']['start']['character'])
                     for item in response['result']) == [(7, 23), (7, 27)], response)
        hover = server.at('textDocument/hover', library_uri, 3, 11)['result']
        check('parameter a' in hover['contents']['value'], hover)
        server.change(uri, FIXED, 20)
        server.diagnostics(uri)
        response = server.at('textDocument/references', uri, 4, 10, context={'includeDeclaration': True})
        check(sorted((item['range']['start']['line'], item['range']['start']['character'])
                     for item in response['result']) == [(3, 4), (4, 10)], response)
        response = server.at('textDocument/definition', uri, 4, 10)
        check([item['range']['start'] for item in response['result']] == [{'line': 3, 'character': 4}], response)

        check(server.stop() == 0, 'exit code after shutdown')
    print('session passed')


if __name__ == '__main__':
    sys.exit(main())

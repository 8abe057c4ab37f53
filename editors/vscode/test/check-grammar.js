// Tokenizes the sample files with the TextMate engine VS Code uses and checks
// the scopes of chosen pieces: keywords, strings with escapes, comments,
// numbers, built-ins, definitions, and the code islands of server pages.
'use strict';

const fs = require('fs');
const path = require('path');
const vsctm = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');

const root = path.join(__dirname, '..');
const grammarFiles = {
  'source.vorn': path.join(root, 'syntaxes', 'vorn.tmLanguage.json'),
  'text.html.vorn': path.join(root, 'syntaxes', 'vorn-page.tmLanguage.json'),
};

// [sample, line (0-based), text, nth occurrence on the line, scope it must carry, or '!' + scope it must not]
const expectations = [
  ['sample.vn', 0, '#', 0, 'punctuation.definition.directive.vorn'],
  ['sample.vn', 0, 'include', 0, 'keyword.control.directive.include.vorn'],
  ['sample.vn', 0, 'lib/util.vn', 0, 'string.quoted.double.vorn'],
  ['sample.vn', 1, 'shebang', 0, 'comment.line.number-sign.vorn'],
  ['sample.vn', 2, 'count', 0, 'variable.other.vorn'],
  ['sample.vn', 2, '0', 0, 'constant.numeric.vorn'],
  ['sample.vn', 2, 'line comment', 0, 'comment.line.double-slash.vorn'],
  ['sample.vn', 3, 'static', 0, 'storage.modifier.vorn'],
  ['sample.vn', 3, '10.5', 0, 'constant.numeric.vorn'],
  ['sample.vn', 5, 'comment', 0, 'comment.block.vorn'],
  ['sample.vn', 6, 'class', 0, 'storage.type.class.vorn'],
  ['sample.vn', 6, 'Point', 0, 'entity.name.type.class.vorn'],
  ['sample.vn', 7, 'norm', 0, 'entity.name.function.vorn'],
  ['sample.vn', 7, 'return', 0, 'keyword.control.vorn'],
  ['sample.vn', 9, 'greet', 0, 'entity.name.function.vorn'],
  ['sample.vn', 9, '\\"', 0, 'constant.character.escape.vorn'],
  ['sample.vn', 9, 'orld', 0, 'string.quoted.double.vorn'],
  ['sample.vn', 9, '\\n', 0, 'constant.character.escape.vorn'],
  ['sample.vn', 10, 'global', 0, 'storage.modifier.vorn'],
  ['sample.vn', 11, '+=', 0, 'keyword.operator.assignment.compound.vorn'],
  ['sample.vn', 12, 'if', 0, 'keyword.control.vorn'],
  ['sample.vn', 12, 'false', 0, 'constant.language.vorn'],
  ['sample.vn', 12, 'print', 0, 'support.function.builtin.vorn'],
  ['sample.vn', 12, '\\t', 0, 'constant.character.escape.vorn'],
  ['sample.vn', 12, '\\\\', 0, 'constant.character.escape.vorn'],
  ['sample.vn', 12, 'name', 0, '!string.quoted.double.vorn'],
  ['sample.vn', 12, 'null', 0, 'constant.language.vorn'],
  ['sample.vn', 14, 'main', 0, 'entity.name.function.main.vorn'],
  ['sample.vn', 16, '_fun', 0, 'support.function.builtin.vorn'],
  ['sample.vn', 16, 'norm', 0, 'entity.name.function.member.vorn'],
  ['sample.vn', 17, 'while', 0, 'keyword.control.vorn'],
  ['page.vsp', 1, 'Title', 0, '!source.vorn'],
  ['page.vsp', 2, '<?vorn', 0, 'punctuation.section.embedded.begin.vorn'],
  ['page.vsp', 2, 'print', 0, 'support.function.builtin.vorn'],
  ['page.vsp', 2, '<p>', 0, 'string.quoted.double.vorn'],
  ['page.vsp', 2, '42', 0, 'constant.numeric.vorn'],
  ['page.vsp', 2, '?>', 0, 'punctuation.section.embedded.end.vorn'],
  ['page.vsp', 3, 'between', 0, '!source.vorn'],
  ['page.vsp', 5, 'for', 0, 'keyword.control.vorn'],
  ['page.vsp', 5, 'comment', 0, 'comment.line.double-slash.vorn'],
  ['page.vsp', 5, '?>', 0, 'punctuation.section.embedded.end.vorn'],
  ['page.vsp', 6, '"stops ', 0, 'string.quoted.double.vorn'],
  ['page.vsp', 6, '?>', 0, 'punctuation.section.embedded.end.vorn'],
  ['page.vsp', 6, ' here', 0, '!source.vorn'],
];

async function main() {
  const wasm = fs.readFileSync(path.join(path.dirname(require.resolve('vscode-oniguruma')), 'onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registry = new vsctm.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    // Grammars of other languages (HTML around the islands) are not needed here.
    loadGrammar: async (scopeName) => {
      const file = grammarFiles[scopeName];
      return file ? vsctm.parseRawGrammar(fs.readFileSync(file, 'utf8'), file) : null;
    },
  });

  const tokenized = {};
  for (const [sample, scope] of [['sample.vn', 'source.vorn'], ['page.vsp', 'text.html.vorn']]) {
    const grammar = await registry.loadGrammar(scope);
    const lines = fs.readFileSync(path.join(__dirname, 'samples', sample), 'utf8').split('\n');
    let state = vsctm.INITIAL;
    tokenized[sample] = lines.map((line) => {
      const result = grammar.tokenizeLine(line, state);
      state = result.ruleStack;
      return { line, tokens: result.tokens };
    });
  }

  let failures = 0;
  for (const [sample, lineIndex, text, nth, wanted] of expectations) {
    const { line, tokens } = tokenized[sample][lineIndex];
    let at = -1;
    for (let i = 0; i <= nth; i++) at = line.indexOf(text, at + 1);
    if (at < 0) {
      console.error(`${sample}:${lineIndex + 1}: "${text}" is not on the line`);
      failures++;
      continue;
    }
    // Every token that overlaps the text must carry (or lack) the scope.
    const covering = tokens.filter((token) => token.startIndex < at + text.length && token.endIndex > at);
    const negate = wanted.startsWith('!');
    const scope = negate ? wanted.slice(1) : wanted;
    const bad = covering.filter((token) => token.scopes.some((s) => s === scope || s.startsWith(scope + ' ')) === negate);
    if (covering.length === 0 || bad.length > 0) {
      console.error(`${sample}:${lineIndex + 1}: "${text}" ${negate ? 'has' : 'lacks'} ${scope}: ` +
        JSON.stringify(covering.map((token) => token.scopes)));
      failures++;
    }
  }
  if (failures > 0) {
    console.error(`${failures} of ${expectations.length} grammar checks failed`);
    process.exit(1);
  }
  console.log(`${expectations.length} grammar checks passed`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});

#!/usr/bin/env bash
# The VS Code extension (editors/vscode): installs its npm packages from
# package-lock.json, checks the TextMate grammar against the sample files and
# packages the extension into editors/vscode/vorn.vsix (not published).
# Needs Node.js 20 and the npm registry (or a complete npm cache); test.sh runs it.
set -euo pipefail

cd "$(dirname "$0")/../editors/vscode"
npm ci --prefer-offline --no-audit --no-fund
node test/check-grammar.js
npx --no-install vsce package --skip-license --out vorn.vsix

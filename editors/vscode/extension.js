// Starts VornLanguageServer for .vn scripts and .vsp server pages and talks
// to it over standard input and output.
'use strict';

const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const command = vscode.workspace.getConfiguration('vorn').get('server.path') || 'VornLanguageServer';
  const serverOptions = { command, transport: TransportKind.stdio };
  const clientOptions = {
    documentSelector: [
      { scheme: 'file', language: 'vorn' },
      { scheme: 'untitled', language: 'vorn' },
    ],
  };
  client = new LanguageClient('vorn', 'Vorn Language Server', serverOptions, clientOptions);
  context.subscriptions.push(client);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };

"""A small language server client for the tests: starts the server, frames
JSON-RPC messages, and reads the server's messages on a thread so that a
server that hangs fails the test instead of stopping it."""

import json
import queue
import subprocess
import threading

# Long enough for any machine; only a hung or crashed server reaches it.
WATCHDOG_SECONDS = 120


class ServerGone(Exception):
    pass


class LanguageServer:
    def __init__(self, command, cwd=None):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, cwd=cwd)
        self.messages = queue.Queue()
        self.next_id = 0
        self.notifications = []
        threading.Thread(target=self._read_all, daemon=True).start()

    def _read_all(self):
        stream = self.process.stdout
        try:
            while True:
                length = None
                while True:
                    line = stream.readline()
                    if not line:
                        self.messages.put(None)
                        return
                    line = line.strip()
                    if not line:
                        break
                    name, _, value = line.decode('ascii').partition(':')
                    if name.lower() == 'content-length':
                        length = int(value)
                if length is None:
                    raise ValueError('a message without Content-Length')
                self.messages.put(json.loads(stream.read(length)))
        except Exception as error:  # reported by the next receive
            self.messages.put(error)

    def send(self, message):
        body = json.dumps(message).encode()
        self.process.stdin.write(b'Content-Length: %d\r\n\r\n' % len(body) + body)
        self.process.stdin.flush()

    def send_raw(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def receive(self):
        try:
            message = self.messages.get(timeout=WATCHDOG_SECONDS)
        except queue.Empty:
            self.process.kill()
            raise ServerGone('no message from the server: it hangs')
        if message is None:
            raise ServerGone('the server ended (exit code %s): %s'
                             % (self.process.wait(), self.process.stderr.read().decode(errors='replace')))
        if isinstance(message, Exception):
            raise message
        return message

    def notify(self, method, params):
        self.send({'jsonrpc': '2.0', 'method': method, 'params': params})

    def request(self, method, params=None):
        """Sends a request and answers its response; notifications that
        arrive before it are kept in self.notifications."""
        self.next_id += 1
        message = {'jsonrpc': '2.0', 'id': self.next_id, 'method': method}
        if params is not None:
            message['params'] = params
        self.send(message)
        return self.response_to(self.next_id)

    def response_to(self, request_id):
        while True:
            message = self.receive()
            if message.get('id') == request_id and 'method' not in message:
                return message
            self.notifications.append(message)

    def diagnostics(self, uri):
        """The next diagnostics published for uri."""
        for index, message in enumerate(self.notifications):
            if message.get('method') == 'textDocument/publishDiagnostics' and message['params']['uri'] == uri:
                del self.notifications[index]
                return message['params']['diagnostics']
        while True:
            message = self.receive()
            if message.get('method') == 'textDocument/publishDiagnostics' and message['params']['uri'] == uri:
                return message['params']['diagnostics']
            self.notifications.append(message)

    def initialize(self, capabilities=None):
        response = self.request('initialize', {'processId': None, 'rootUri': None,
                                               'capabilities': capabilities or {}})
        self.notify('initialized', {})
        return response['result']

    def open(self, uri, text, version=1):
        self.notify('textDocument/didOpen', {'textDocument': {'uri': uri, 'languageId': 'vorn',
                                                               'version': version, 'text': text}})

    def change(self, uri, text, version):
        self.notify('textDocument/didChange', {'textDocument': {'uri': uri, 'version': version},
                                               'contentChanges': [{'text': text}]})

    def edit(self, uri, start, end, text, version):
        """A change of the range from start to end, each a (line, character) pair."""
        change = {'range': {'start': {'line': start[0], 'character': start[1]},
                            'end': {'line': end[0], 'character': end[1]}},
                  'text': text}
        self.notify('textDocument/didChange', {'textDocument': {'uri': uri, 'version': version},
                                               'contentChanges': [change]})

    def at(self, method, uri, line, character, **extra):
        params = {'textDocument': {'uri': uri}, 'position': {'line': line, 'character': character}}
        params.update(extra)
        return self.request(method, params)

    def stop(self):
        """shutdown and exit; answers the exit code."""
        response = self.request('shutdown')
        assert response.get('result', 'missing') is None, response
        self.notify('exit', None)
        return self.process.wait(timeout=WATCHDOG_SECONDS)

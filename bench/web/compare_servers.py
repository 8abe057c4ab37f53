#!/usr/bin/env python3
"""Loads the example web server (examples/webserver) and Python's
ThreadingHTTPServer (threading_server.py) with wrk on loopback: the page `/`
and a static file, at 4, 32 and 128 connections, each with
`Connection: close` and with persistent connections. Each server runs pinned
to one processor and wrk to another (taskset), one run per figure, a fresh
server process per table row. With --nginx it also loads one and two Vorn
processes behind nginx (examples/webserver/nginx.conf), unpinned.

Needs wrk, taskset and nginx (Debian: apt-get install wrk util-linux nginx).

Usage: python3 bench/web/compare_servers.py [--vorn build/Vorn] [--seconds 5]
           [--server-cpu 0] [--wrk-cpu 1] [--warm-renders 0] [--nginx]
"""

import argparse
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

WEB_DIR = os.path.dirname(os.path.abspath(__file__))
REPO_DIR = os.path.dirname(os.path.dirname(WEB_DIR))
EXAMPLE = os.path.join(REPO_DIR, "examples", "webserver")
STARTUP_SECONDS = 30
CONNECTIONS = (4, 32, 128)
PATHS = (("page /", "/"), ("static file", "/static/hello.txt"))


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_until_listening(port):
    deadline = time.monotonic() + STARTUP_SECONDS
    while time.monotonic() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return
        except OSError:
            time.sleep(0.1)
    raise RuntimeError(f"nothing listens on port {port}")


def pinned(cpu, command):
    return ["taskset", "-c", str(cpu)] + command if cpu is not None else command


def wrk(port, path, connections, keep_alive, options, cpu):
    """(requests per second, problem lines) of one wrk run."""
    command = ["wrk", "-t2", f"-c{connections}", f"-d{options.seconds}s", "--timeout", "10s"]
    if not keep_alive:
        command += ["-H", "Connection: close"]
    report = subprocess.run(pinned(cpu, command + [f"http://127.0.0.1:{port}{path}"]),
                            stdout=subprocess.PIPE, text=True, timeout=options.seconds + 60, check=True).stdout
    rate = re.search(r"Requests/sec:\s*([0-9.]+)", report)
    problems = [line.strip() for line in report.splitlines() if "errors" in line or "Non-2xx" in line]
    return float(rate.group(1)) if rate else 0.0, problems


def start(command, cwd, cpu):
    port = free_port()
    server = subprocess.Popen(pinned(cpu, command + [str(port)]), cwd=cwd, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    wait_until_listening(port)
    return server, port


def stop(process):
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def warm(port, path, renders):
    for _ in range(renders):
        with urllib.request.urlopen(f"http://127.0.0.1:{port}{path}", timeout=30) as answer:
            answer.read()


def compare(options):
    servers = (("Vorn", [os.path.abspath(options.vorn), "server.vn"], EXAMPLE),
               ("Python", [sys.executable, os.path.join(WEB_DIR, "threading_server.py")], WEB_DIR))
    problems = []
    print(f"requests/s, servers on cpu {options.server_cpu}, wrk on cpu {options.wrk_cpu}, "
          f"{options.seconds} s per figure")
    print(f"{'':<34}" + "".join(f"{f'{n} conn.':>10}" for n in CONNECTIONS))
    for label, path in PATHS:
        for keep_alive in (False, True):
            for name, command, cwd in servers:
                server, port = start(command, cwd, options.server_cpu)
                try:
                    if path == "/" and options.warm_renders:
                        warm(port, path, options.warm_renders)
                    figures = []
                    for connections in CONNECTIONS:
                        rate, found = wrk(port, path, connections, keep_alive, options, options.wrk_cpu)
                        figures.append(rate)
                        problems += [f"{name} {label} {connections}: {problem}" for problem in found]
                finally:
                    stop(server)
                mode = "keep-alive" if keep_alive else "close"
                print(f"{f'{name} {label}, {mode}':<34}" + "".join(f"{rate:>10.0f}" for rate in figures),
                      flush=True)
    return problems


def behind_nginx(options):
    """Requests per second through nginx to one and to two Vorn processes."""
    nginx = shutil.which("nginx") or "/usr/sbin/nginx"
    problems = []
    print("through nginx (unpinned), 32 connections, keep-alive")
    with open(os.path.join(EXAMPLE, "nginx.conf")) as handle:
        template = handle.read()
    for count in (1, 2):
        ports = [free_port() for _ in range(count)]
        servers = [subprocess.Popen([os.path.abspath(options.vorn), "server.vn", str(port), "--bind", "127.0.0.1"],
                                    cwd=EXAMPLE, stdout=subprocess.DEVNULL) for port in ports]
        front = free_port()
        upstream = "".join(f"        server 127.0.0.1:{port};\n" for port in ports)
        text = re.sub(r"(        server 127\.0\.0\.1:\d+;\n)+", upstream, template)
        text = text.replace("listen 8080;", f"listen 127.0.0.1:{front};")
        with tempfile.TemporaryDirectory() as prefix:
            os.mkdir(os.path.join(prefix, "temp"))
            configuration = os.path.join(prefix, "nginx.conf")
            with open(configuration, "w") as handle:
                handle.write(text)
            proxy = None
            try:
                for port in ports:
                    wait_until_listening(port)
                proxy = subprocess.Popen([nginx, "-p", prefix, "-c", configuration, "-e", "stderr",
                                          "-g", "daemon off;"])
                wait_until_listening(front)
                row = []
                for label, path in PATHS:
                    rate, found = wrk(front, path, 32, True, options, None)
                    row.append(f"{label} {rate:.0f}")
                    problems += [f"nginx {count} {label}: {problem}" for problem in found]
                print(f"  {count} Vorn process{'es' if count > 1 else ''}: " + ", ".join(row), flush=True)
            finally:
                if proxy:
                    stop(proxy)
                for server in servers:
                    stop(server)
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vorn", default=os.path.join(REPO_DIR, "build", "Vorn"))
    parser.add_argument("--seconds", type=int, default=5)
    parser.add_argument("--server-cpu", type=int, default=0)
    parser.add_argument("--wrk-cpu", type=int, default=1)
    parser.add_argument("--warm-renders", type=int, default=0,
                        help="renders of / before its figures are taken (a server that has served a while)")
    parser.add_argument("--nginx", action="store_true", help="also load one and two processes behind nginx")
    options = parser.parse_args()

    problems = compare(options)
    if options.nginx:
        problems += behind_nginx(options)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

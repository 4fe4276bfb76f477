#!/usr/bin/env python3
"""An HTTP proxy that only tunnels (CONNECT) for the network tests.

Prints "PORT <n>" once it listens (on 127.0.0.1 unless --listen names another address) and logs
every request to the log file in the test server's format: method, target, headers and body (the
last two in Base64), separated by tabs. Every tunnel leads to 127.0.0.1 at the port asked for,
whatever the name, so that test names need no name server.
"""
import argparse
import base64
import os
import socketserver
import sys

import tunnel

options = None


def proxy_authorization(headers):
    for line in headers.split(b"\n"):
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"proxy-authorization":
            return value.strip()
    return b""


def endless_head(out):
    out.write(b"HTTP/1.1 200 Connection Established\r\n")
    while True:
        out.write(b"X-Filler: " + b"f" * 1000 + b"\r\n")


# Answers to CONNECT that are no answer a client can go on from.
RAW_ANSWERS = {
    "not-http": lambda out: out.write(b"SSH-2.0-OpenSSH\r\n\r\n"),
    "endless-head": endless_head,
    # TLS has the client speak first: nothing of the server's can come before its hello.
    "more-than-the-answer": lambda out: out.write(
        b"HTTP/1.1 200 Connection Established\r\n\r\nHTTP/1.1 200 OK\r\n\r\n"),
}


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        request_line = self.rfile.readline(4096).decode("latin-1").rstrip("\r\n")
        headers = b""
        while True:
            line = self.rfile.readline(4096)
            if line in (b"\r\n", b"\n", b""):
                break
            headers += line.rstrip(b"\r\n") + b"\n"
        parts = request_line.split(" ")
        if len(parts) != 3:
            return
        method, target = parts[0], parts[1]
        tunnel.log_request(options.log, method, target, headers)
        logins = [b"Basic " + base64.b64encode(os.fsencode(login)) for login in options.login]
        if options.ask_password or (logins and proxy_authorization(headers) not in logins):
            self.wfile.write(b"HTTP/1.1 407 Proxy Authentication Required\r\n"
                             b"Proxy-Authenticate: Basic realm=\"office\"\r\n"
                             b"Connection: close\r\nContent-Length: 0\r\n\r\n")
            return
        if options.connect_answer == "close":
            return
        if options.connect_answer in RAW_ANSWERS:
            try:
                RAW_ANSWERS[options.connect_answer](self.wfile)
            except OSError:
                pass
            return
        if options.connect_answer:
            self.wfile.write(f"HTTP/1.1 {options.connect_answer}\r\nContent-Length: 0\r\n\r\n"
                             .encode())
            return
        if method != "CONNECT":
            self.wfile.write(b"HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n")
            return
        tunnel.carry(self, int(target.rsplit(":", 1)[1]),
                     b"HTTP/1.1 200 Connection Established\r\n\r\n",
                     b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")


def main():
    global options
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--ask-password", action="store_true")
    # "user:password" that every tunnel must come with, in Basic form, as the bytes of the
    # argument; else the proxy asks. Given again, it names another login that is accepted.
    parser.add_argument("--login", action="append", default=[])
    parser.add_argument("--listen", default="127.0.0.1")
    # A status and reason that refuse every tunnel ("403 Forbidden"), "close" to close the
    # connection without an answer, or the name of one of the raw answers above.
    parser.add_argument("--connect-answer")
    options = parser.parse_args()
    server = tunnel.Server.listening_on(options.listen, Handler)
    print(f"PORT {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())

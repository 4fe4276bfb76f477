#!/usr/bin/env python3
"""An HTTP proxy that only tunnels (CONNECT) for the network tests.

Prints "PORT <n>" once it listens on 127.0.0.1 and logs every request to the log file in the
test server's format: method, target, headers and body (the last two in Base64), separated by
tabs. Every tunnel leads to 127.0.0.1 at the port asked for, whatever the name, so that test
names need no name server.
"""
import argparse
import base64
import socket
import socketserver
import sys
import threading

log_lock = threading.Lock()
options = None


def log_request(method, target, headers):
    line = "\t".join([method, target, base64.b64encode(headers).decode(), ""])
    with log_lock, open(options.log, "a") as out:
        out.write(line + "\n")


def pump(source, sink):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            sink.sendall(data)
    except OSError:
        pass
    try:
        sink.shutdown(socket.SHUT_WR)
    except OSError:
        pass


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
        log_request(method, target, headers)
        if options.ask_password:
            self.wfile.write(b"HTTP/1.1 407 Proxy Authentication Required\r\n"
                             b"Proxy-Authenticate: Basic realm=\"office\"\r\n"
                             b"Content-Length: 0\r\n\r\n")
            return
        if options.connect_answer == "close":
            return
        if options.connect_answer:
            self.wfile.write(f"HTTP/1.1 {options.connect_answer}\r\nContent-Length: 0\r\n\r\n"
                             .encode())
            return
        if method != "CONNECT":
            self.wfile.write(b"HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n")
            return
        port = int(target.rsplit(":", 1)[1])
        try:
            upstream = socket.create_connection(("127.0.0.1", port))
        except OSError:
            self.wfile.write(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
            return
        self.wfile.write(b"HTTP/1.1 200 Connection Established\r\n\r\n")
        self.wfile.flush()
        back = threading.Thread(target=pump, args=(upstream, self.connection), daemon=True)
        back.start()
        pump(self.connection, upstream)
        back.join()
        upstream.close()


class Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True


def main():
    global options
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--ask-password", action="store_true")
    # A status and reason that refuse every tunnel ("403 Forbidden"), or "close" to close the
    # connection without an answer.
    parser.add_argument("--connect-answer")
    options = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    print(f"PORT {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())

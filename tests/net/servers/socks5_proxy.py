#!/usr/bin/env python3
"""A SOCKS5 proxy (RFC 1928) for the network tests, CONNECT only.

Prints "PORT <n>" once it listens and logs every connection request to the log file in the test
server's format, separated by tabs: the kind of address it was given (DOMAIN, IPV4 or IPV6: a
name shows that the client left the lookup to the proxy), the target as host:port, the headers
(here "User: <name>" when a login was given) and an empty body, the last two in Base64. Every
tunnel leads to 127.0.0.1 at the port asked for, whatever the target, so that test names need no
name server. Started with --login, it asks for that user name and password (RFC 1929), and logs
the user name as the bytes it was given.
"""
import argparse
import os
import socket
import socketserver
import struct
import sys

import tunnel

options = None

NO_AUTHENTICATION = 0
USER_PASSWORD = 2
NO_ACCEPTABLE_METHOD = 0xFF


def log_request(kind, target, user):
    headers = b"User: " + user + b"\n" if user is not None else b""
    tunnel.log_request(options.log, kind, target, headers)


class Handler(socketserver.StreamRequestHandler):
    def read(self, size):
        data = self.rfile.read(size)
        if len(data) != size:
            raise EOFError
        return data

    def handle(self):
        try:
            self.serve()
        except (EOFError, OSError):
            pass

    def serve(self):
        version, count = self.read(2)
        if version != 5:
            return
        methods = self.read(count)
        wanted = USER_PASSWORD if options.login else NO_AUTHENTICATION
        if wanted not in methods:
            self.wfile.write(bytes([5, NO_ACCEPTABLE_METHOD]))
            return
        self.wfile.write(bytes([5, wanted]))
        user = None
        if options.login:
            _, length = self.read(2)
            user = self.read(length)
            password = self.read(self.read(1)[0])
            if user + b":" + password not in map(os.fsencode, options.login):
                log_request("REFUSED", "", user)
                self.wfile.write(bytes([1, 1]))
                return
            self.wfile.write(bytes([1, 0]))
        version, command, _, address_type = self.read(4)
        if address_type == 1:
            kind, host = "IPV4", socket.inet_ntop(socket.AF_INET, self.read(4))
        elif address_type == 3:
            kind, host = "DOMAIN", self.read(self.read(1)[0]).decode("latin-1")
        elif address_type == 4:
            kind, host = "IPV6", "[" + socket.inet_ntop(socket.AF_INET6, self.read(16)) + "]"
        else:
            return
        port = struct.unpack("!H", self.read(2))[0]
        log_request(kind, f"{host}:{port}", user)
        if command != 1:
            self.wfile.write(bytes([5, 7, 0, 1, 0, 0, 0, 0, 0, 0]))
            return
        tunnel.carry(self, port, bytes([5, 0, 0, 1, 127, 0, 0, 1]) + struct.pack("!H", port),
                     bytes([5, 5, 0, 1, 0, 0, 0, 0, 0, 0]))


def main():
    global options
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    # "user:password" that every client must give, as the bytes of the argument. Given again,
    # it names another login that is accepted.
    parser.add_argument("--login", action="append", default=[])
    options = parser.parse_args()
    server = tunnel.Server.listening_on("127.0.0.1", Handler)
    print(f"PORT {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())

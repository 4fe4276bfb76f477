#!/usr/bin/env python3
"""An HTTP proxy that only tunnels (CONNECT) for the network tests.

Prints "PORT <n>" once it listens (on 127.0.0.1 unless --listen names another address) and logs
every request to the log file in the test server's format: method, target, headers and body (the
last two in Base64), separated by tabs. Every tunnel leads to 127.0.0.1 at the port asked for,
whatever the name, so that test names need no name server. Given --login, it asks for a login in
the one scheme --auth names and checks it: Basic, Digest (MD5, qop=auth) or NTLM (version 2,
on one connection from its first message to its last). Given --late, it answers each request
that many seconds late. Given --script, it also serves a proxy script at /proxy.pac, as the
system's proxy library fetches one.
"""
import argparse
import base64
import hashlib
import hmac
import json
import os
import secrets
import socketserver
import struct
import sys
import time

import tunnel

options = None
REALM = b"office"
NONCE = secrets.token_hex(16).encode()
NTLM_SIGNATURE = b"NTLMSSP\0"
NTLM_UNICODE = 0x1
NTLM_TARGET_INFO = 0x800000


def proxy_authorization(headers):
    for line in headers.split(b"\n"):
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"proxy-authorization":
            return value.strip()
    return b""


def logins():
    """The accepted logins as (user, password) bytes."""
    return [tuple(os.fsencode(login).split(b":", 1)) for login in options.login]


def md5_hex(*parts):
    return hashlib.md5(b":".join(parts)).hexdigest().encode()


def digest_accepts(method, target, fields):
    """RFC 7616 with MD5 and qop=auth, the only kind offered."""
    if fields.get(b"realm") != REALM or fields.get(b"nonce") != NONCE:
        return False
    if fields.get(b"uri") != target.encode() or fields.get(b"qop") != b"auth":
        return False
    for user, password in logins():
        if fields.get(b"username") != user:
            continue
        ha1 = md5_hex(user, REALM, password)
        ha2 = md5_hex(method.encode(), fields[b"uri"])
        expected = md5_hex(ha1, NONCE, fields.get(b"nc", b""), fields.get(b"cnonce", b""),
                           b"auth", ha2)
        if hmac.compare_digest(expected, fields.get(b"response", b"")):
            return True
    return False


def digest_fields(value):
    fields = {}
    rest = value
    while rest:
        name, _, rest = rest.partition(b"=")
        rest = rest.lstrip()
        if rest.startswith(b'"'):
            end = rest.index(b'"', 1)
            fields[name.strip().lower()] = rest[1:end]
            rest = rest[end + 1:]
        else:
            field_value, _, rest = rest.partition(b",")
            fields[name.strip().lower()] = field_value.strip()
            rest = b"," + rest
        rest = rest.lstrip(b", ")
    return fields


def md4(data):
    """RFC 1320: OpenSSL 3 keeps MD4 in its legacy provider, which Python does not load."""
    def rotate(x, n):
        x &= 0xFFFFFFFF
        return ((x << n) | (x >> (32 - n))) & 0xFFFFFFFF

    state = [0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476]
    data += b"\x80" + b"\0" * ((55 - len(data)) % 64) + struct.pack("<Q", len(data) * 8)
    rounds = [
        (lambda x, y, z: (x & y) | (~x & z), 0, range(16), (3, 7, 11, 19)),
        (lambda x, y, z: (x & y) | (x & z) | (y & z), 0x5A827999,
         [0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15], (3, 5, 9, 13)),
        (lambda x, y, z: x ^ y ^ z, 0x6ED9EBA1,
         [0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15], (3, 9, 11, 15)),
    ]
    for block in range(0, len(data), 64):
        words = struct.unpack("<16I", data[block:block + 64])
        a, b, c, d = state
        for function, constant, order, shifts in rounds:
            for i, k in enumerate(order):
                a = rotate(a + function(b, c, d) + words[k] + constant, shifts[i % 4])
                a, b, c, d = d, a, b, c
        state = [(s + v) & 0xFFFFFFFF for s, v in zip(state, (a, b, c, d))]
    return struct.pack("<4I", *state)


def ntlm_challenge(server_challenge):
    """A type 2 message that asks for NTLMv2 answers in UTF-16, with the domain as target."""
    target = "OFFICE".encode("utf-16-le")
    info = struct.pack("<HH", 2, len(target)) + target + struct.pack("<HH", 0, 0)
    flags = NTLM_UNICODE | 0x4 | 0x200 | 0x8000 | 0x10000 | 0x80000 | NTLM_TARGET_INFO
    header_size = 48
    return (NTLM_SIGNATURE + struct.pack("<I", 2)
            + struct.pack("<HHI", len(target), len(target), header_size)
            + struct.pack("<I", flags) + server_challenge + b"\0" * 8
            + struct.pack("<HHI", len(info), len(info), header_size + len(target))
            + target + info)


def ntlm_field(message, at):
    length, _, offset = struct.unpack_from("<HHI", message, at)
    return message[offset:offset + length]


def ntlm_accepts(message, server_challenge):
    """A type 3 message whose user is one of the logins and whose NTLMv2 answer its password
    makes."""
    if not message.startswith(NTLM_SIGNATURE) or struct.unpack_from("<I", message, 8)[0] != 3:
        return False
    answer = ntlm_field(message, 20)
    domain = ntlm_field(message, 28)
    user = ntlm_field(message, 36)
    if len(answer) <= 24:
        return False
    for login_user, password in logins():
        if user != login_user.decode().encode("utf-16-le"):
            continue
        key = md4(password.decode().encode("utf-16-le"))
        owf = hmac.new(key, login_user.decode().upper().encode("utf-16-le") + domain,
                       "md5").digest()
        proof = hmac.new(owf, server_challenge + answer[16:], "md5").digest()
        if hmac.compare_digest(proof, answer[:16]):
            return True
    return False


def endless_head(out):
    out.write(b"HTTP/1.1 200 Connection Established\r\n")
    lines = (b"X-Filler: " + b"f" * 1000 + b"\r\n") * 64
    while True:
        out.write(lines)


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
        # The NTLM challenge sent on this connection, which its next request answers.
        challenge = None
        while True:
            request = self.read_request()
            if request is None:
                return
            method, target, headers = request
            if options.script is not None and method == "GET" and target == "/proxy.pac":
                self.serve_script()
                return
            tunnel.log_request(options.log, method, target, headers)
            time.sleep(options.late)
            if options.ask_password:
                self.ask(b'Basic realm="office"')
                return
            if options.login:
                accepted, challenge = self.check_login(method, target, headers, challenge)
                if not accepted:
                    if challenge is None:
                        return
                    continue
            self.answer(method, target)
            return

    def read_request(self):
        """The method, target and headers of the next request; None once none comes."""
        request_line = self.rfile.readline(4096).decode("latin-1").rstrip("\r\n")
        headers = b""
        while True:
            line = self.rfile.readline(4096)
            if line in (b"\r\n", b"\n", b""):
                break
            headers += line.rstrip(b"\r\n") + b"\n"
        parts = request_line.split(" ")
        return (parts[0], parts[1], headers) if len(parts) == 3 else None

    def ask(self, challenge, keep_open=False, kind="asking"):
        """A 407; one of the kind --page-on names carries the page --page sizes."""
        size = options.page if options.page_on == kind else 0
        # Within what a proxy's client reads as a length, and more than any cap would take.
        stated = 2_000_000_000 if size < 0 else size
        self.wfile.write(b"HTTP/1.1 407 Proxy Authentication Required\r\n"
                         b"Proxy-Authenticate: " + challenge + b"\r\n"
                         + (b"" if keep_open else b"Connection: close\r\n")
                         + b"Content-Length: %d\r\n\r\n" % stated)
        block = b"<p>" + b"x" * 65533
        try:
            while size < 0:
                self.wfile.write(block)
            for start in range(0, size, len(block)):
                self.wfile.write(block[:size - start])
            self.wfile.flush()
        except OSError:
            pass

    def check_login(self, method, target, headers, challenge):
        """Whether the request's login is accepted; else it asks for one, and gives the NTLM
        challenge it sent on the connection kept open for the answer."""
        scheme, _, value = proxy_authorization(headers).partition(b" ")
        scheme = scheme.lower()
        if options.auth == "basic":
            if scheme == b"basic" and value in [base64.b64encode(os.fsencode(login))
                                                for login in options.login]:
                return True, None
            self.ask(b'Basic realm="office"')
        elif options.auth == "digest":
            if scheme == b"digest" and digest_accepts(method, target, digest_fields(value)):
                return True, None
            self.ask(b'Digest realm="office", nonce="' + NONCE + b'", qop="auth", algorithm=MD5')
        else:
            message = base64.b64decode(value) if scheme == b"ntlm" else b""
            if message.startswith(NTLM_SIGNATURE + struct.pack("<I", 1)):
                challenge = secrets.token_bytes(8)
                self.ask(b"NTLM " + base64.b64encode(ntlm_challenge(challenge)), keep_open=True,
                         kind="challenge")
                return False, challenge
            if challenge is not None and ntlm_accepts(message, challenge):
                return True, None
            self.ask(b"NTLM")
        return False, None

    def answer(self, method, target):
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
        filler = b"X-Filler: " + b"f" * options.filler + b"\r\n" if options.filler else b""
        tunnel.carry(self, int(target.rsplit(":", 1)[1]),
                     b"HTTP/1.1 200 Connection Established\r\n" + filler + b"\r\n",
                     b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")

    def serve_script(self):
        result = options.script.replace("{port}", str(self.server.server_address[1]))
        script = f"function FindProxyForURL(url, host) {{ return {json.dumps(result)}; }}\n"
        self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: application/x-ns-proxy-autoconfig\r\n"
                         + f"Content-Length: {len(script)}\r\n".encode()
                         + b"Connection: close\r\n\r\n" + script.encode())


def main():
    global options
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--ask-password", action="store_true")
    # "user:password" that every tunnel must come with, in the scheme --auth names, as the bytes
    # of the argument; else the proxy asks. Given again, it names another login that is accepted.
    parser.add_argument("--login", action="append", default=[])
    parser.add_argument("--auth", type=str.lower, choices=["basic", "digest", "ntlm"],
                        default="basic")
    parser.add_argument("--listen", default="127.0.0.1")
    # A status and reason that refuse every tunnel ("403 Forbidden"), "close" to close the
    # connection without an answer, or the name of one of the raw answers above.
    parser.add_argument("--connect-answer")
    # Seconds the proxy waits before it answers each request, whether with 407 or the tunnel.
    parser.add_argument("--late", type=float, default=0)
    # Bytes of a field in the answer that accepts a tunnel.
    parser.add_argument("--filler", type=int, default=0)
    # Bytes of the page that 407 answers of the kind --page-on names carry; -1 for a page that
    # never ends. "asking" answers a request without a login or with a refused one,
    # "challenge" is NTLM's second answer.
    parser.add_argument("--page", type=int, default=0)
    parser.add_argument("--page-on", choices=["asking", "challenge"], default="asking")
    # What the proxy script's FindProxyForURL returns ("PROXY user:pw@127.0.0.1:{port}"), with
    # {port} standing for this proxy's own.
    parser.add_argument("--script")
    options = parser.parse_args()
    server = tunnel.Server.listening_on(options.listen, Handler)
    print(f"PORT {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())

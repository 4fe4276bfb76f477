#!/usr/bin/env python3
"""A local XML-RPC and plain HTTP server for the network tests.

Prints "PORT <n>" once it listens on 127.0.0.1, logs every request to the log file as one
line: method, path, headers and body (the last two in Base64), separated by tabs.
"""
import argparse
import warnings
import base64
import gzip
import socketserver
import ssl
import sys
import threading
import time
import xmlrpc.client
from xmlrpc.server import SimpleXMLRPCDispatcher, SimpleXMLRPCRequestHandler, SimpleXMLRPCServer

log_lock = threading.Lock()
options = None


def log_request(handler, body):
    headers = "".join(f"{k}: {v}\n" for k, v in handler.headers.items())
    line = "\t".join([
        handler.command,
        handler.path,
        base64.b64encode(headers.encode()).decode(),
        base64.b64encode(body).decode(),
    ])
    with log_lock, open(options.log, "a") as out:
        out.write(line + "\n")


def note_close(path, received):
    """When the server saw the client close, on the clock the test reads (CLOCK_MONOTONIC), and
    how many bytes of the request's body came before it."""
    line = f"{path}\t{received}\t{time.monotonic():.6f}"
    with log_lock, open(options.log + ".closed", "a") as out:
        out.write(line + "\n")


def favourites(key):
    if key == "revoked":
        raise xmlrpc.client.Fault(4, "Invalid API key")
    if key == "slow":
        time.sleep(1.0)
    if key == "odd":
        # Missing members, entities in every order, a numeric id and an element that is no
        # struct.
        return [{"id": "11", "title": "a &amp;lt; b", "language": "C&amp;quot;"},
                {},
                "not a struct",
                {"id": 12, "title": "&quot;q&quot; &AMP; &lt;t&gt;"},
                {"id": 1e21, "title": "big"}]
    count = 3
    if key.startswith("many:"):
        count = int(key[5:])
    return [{"id": str(1000 + i), "title": f"Snippet {i} &amp; more", "language": "PHP"}
            for i in range(count)]


def snippet(snippet_id):
    if snippet_id in ("missing", "404"):
        raise xmlrpc.client.Fault(404, "Snippet not found")
    if snippet_id == "555":
        return {"id": 555, "title": "No source"}
    if snippet_id == "777":
        return {"id": 777, "title": "Lines", "source": "one\ntwo\nthree", "language": "PHP",
                "snipplr_url": "javascript:alert(1)"}
    return {
        "id": snippet_id, "user_id": "77", "username": "maria", "title": "Swap &lt;T&gt;",
        "language": "C++", "comment": "A &quot;classic&quot;", "created": "2009-02-13 23:31:30",
        "updated": "2009-02-14 10:00:00", "source": "std::swap(a, b); // a &amp;&amp; b",
        "tags": "swap", "snipplr_url": f"https://snipplr.example/view/{snippet_id}",
    }


def check_key(key):
    return 1 if key == "good" else 0


def billion_laughs():
    entities = ['<!ENTITY lol "lol">']
    for i in range(1, 10):
        previous = "lol" if i == 1 else f"lol{i - 1}"
        entities.append(f'<!ENTITY lol{i} "' + f"&{previous};" * 10 + '">')
    return ('<?xml version="1.0"?><!DOCTYPE lolz [' + "".join(entities) + ']>'
            '<methodResponse><params><param><value><string>&lol9;</string></value></param>'
            '</params></methodResponse>').encode()


FAULT_49 = (b'<?xml version="1.0"?><methodResponse><fault><value><struct>'
            b'<member><name>faultCode</name><value><double>4.9</double></value></member>'
            b'<member><name>faultString</name><value><string>Too many calls</string></value>'
            b'</member></struct></value></fault></methodResponse>')


def many_members(count):
    """A struct of count distinct members, named by their number in hexadecimal, then a
    second "0" whose value must win."""
    parts = [b'<?xml version="1.0"?><methodResponse><params><param><value><struct>']
    for i in range(count):
        parts.append(b"<member><name>%x</name><value/></member>" % i)
    parts.append(b"<member><name>0</name><value><string>later</string></value></member>")
    parts.append(b"</struct></value></param></params></methodResponse>")
    return b"".join(parts)


# Invalid UTF-8: a lone continuation byte, a cut sequence and an overlong form.
BAD_UTF8 = (b'<?xml version="1.0"?><methodResponse><params><param><value><struct>'
            b'<member><name>id\x80</name><value><string>12\xe2\x82</string></value></member>'
            b'<member><name>title</name><value><string>a\xc0\xafb\xffc</string></value>'
            b'</member></struct></value></param></params></methodResponse>')

# Whole answers written as they stand, for the framing of HTTP itself.
RAW_ANSWERS = {
    "lf-only": b"HTTP/1.1 200 OK\nContent-Length: 5\nX-Kind: bare\n\nhello",
    "continue": (b"HTTP/1.1 100 Continue\r\n\r\n"
                 b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"),
    "chunk-extras": (b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                     b"3;name=value\r\nabc\r\nA\r\n0123456789\r\n0\r\n"
                     b"X-Trailer: t\r\n\r\n"),
    "no-content": b"HTTP/1.1 204 No Content\r\n\r\n",
    "until-close": b"HTTP/1.0 200 OK\r\n\r\nto the end",
    "not-http": b"SSH-2.0-OpenSSH\r\n\r\n",
    "bad-chunk": (b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                  b"zz\r\nabc\r\n0\r\n\r\n"),
    "bad-length": b"HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\n12abc",
    "huge-head": (b"HTTP/1.1 200 OK\r\n" + b"X-Filler: " + b"f" * (70 * 1024) +
                  b"\r\n\r\n"),
    "stated-too-long": b"HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n",
    # Part of a version file, then a close that no TLS close_notify precedes.
    "cut-version": b"HTTP/1.0 200 OK\r\n\r\n<version>202",
    "two-lengths": (b"HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 11\r\n\r\n"
                    b"hello world"),
    "same-lengths": b"HTTP/1.1 200 OK\r\nContent-Length: 5, 5\r\nContent-Length: 5\r\n\r\nhello",
    "chunked-1.0": (b"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                    b"5\r\nhello\r\n0\r\n\r\n"),
    "status-2001": b"HTTP/1.1 2001 Odd\r\nContent-Length: 2\r\n\r\nok",
    "version-xy": b"HTTP/x.y 200 OK\r\nContent-Length: 2\r\n\r\nok",
    "mixed-ends": b"HTTP/1.1 200 OK\nContent-Length: 5\n\r\nhello",
    "token-signs": b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX!#$%&'*+-.^_`|~09az: y\r\n\r\nhello",
    "empty-field-name": b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n: x\r\n\r\nhello",
    # A folded line is joined to the field it follows, with a blank between.
    "folded-length": b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n 0\r\n\r\nhello",
    "folded-coding": (b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\t, gzip\r\n\r\n"
                      b"5\r\nhello\r\n0\r\n\r\n"),
    "length-on-a-folded-line": b"HTTP/1.1 200 OK\r\nContent-Length:\r\n \r\n\t 5\r\n\r\nhello",
    "fold-after-status": (b"HTTP/1.1 200 OK\r\n Transfer-Encoding: chunked\r\n"
                          b"Content-Length: 5\r\n\r\nhello"),
    "two-chunks": (b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                   b"5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"),
    "line-without-colon": (b"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n"
                           b"Transfer-Encoding chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"),
}


def byte_before_colon(byte):
    """Read by the name before the byte, the chunks would frame the answer, not the length."""
    return (b"HTTP/1.1 200 OK\r\nContent-Length: 10\r\nTransfer-Encoding" + bytes([byte]) +
            b": chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n")

bomb = None


def gzip_bomb():
    global bomb
    if bomb is None:
        bomb = gzip.compress(b"\0" * (64 * 1024 * 1024), compresslevel=9)
    return bomb


class Handler(SimpleXMLRPCRequestHandler):
    rpc_paths = ("/xml-rpc.php",)
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def handle_one_request(self):
        # A client that went away in the middle of an endless answer is no error here.
        try:
            super().handle_one_request()
        except OSError:
            self.close_connection = True

    def decode_request_content(self, data):
        log_request(self, data)
        return super().decode_request_content(data)

    def send(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def endless(self, chunked):
        """Sends an answer with no end until the peer goes away."""
        self.send_response(200)
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        block = b"<x>" + b"y" * (64 * 1024 - 7) + b"</x>"
        framed = b"%x\r\n" % len(block) + block + b"\r\n" if chunked else block
        self.close_connection = True
        try:
            while True:
                self.wfile.write(framed)
        except OSError:
            note_close(self.path, 0)

    def sink(self):
        """Takes a body until the client closes, past its stated length too; answers nothing."""
        length = int(self.headers.get("Content-Length") or 0)
        log_request(self, b"")
        received = 0
        self.close_connection = True
        try:
            while True:
                data = self.rfile.read1(65536)
                if not data:
                    break
                received += len(data)
        except OSError:
            pass
        note_close(self.path, min(received, length))

    def endless_continue(self):
        """Interim answers with no final one, until the peer goes away."""
        block = b"HTTP/1.1 100 Continue\r\n\r\n" * 4096
        self.close_connection = True
        try:
            while True:
                self.wfile.write(block)
        except OSError:
            pass

    def drip(self):
        """One byte a second of an answer that says it is long."""
        self.send_response(200)
        self.send_header("Content-Length", "1000")
        self.end_headers()
        self.close_connection = True
        try:
            while True:
                self.wfile.write(b"<")
                self.wfile.flush()
                time.sleep(1.0)
        except OSError:
            pass

    def cut(self, chunked):
        """Half an answer, then the connection closes."""
        self.send_response(200)
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", "1000")
        self.end_headers()
        part = b"<methodResponse><params>"
        self.wfile.write(b"%x\r\n" % len(part) + part + b"\r\n" if chunked else part)
        self.wfile.flush()
        self.close_connection = True

    def hostile(self, mode):
        if mode == "endless-chunked":
            self.endless(True)
        elif mode == "endless-close":
            self.endless(False)
        elif mode == "endless-continue":
            self.endless_continue()
        elif mode == "drip":
            self.drip()
        elif mode == "cut":
            self.cut(False)
        elif mode == "cut-chunked":
            self.cut(True)
        elif mode == "members":
            self.send(200, many_members(150000))
        elif mode == "gzip-bomb":
            self.send(200, gzip_bomb(), [("Content-Encoding", "gzip")])
        elif mode == "gzip-broken":
            self.send(200, b"\x1f\x8b\x08\x00not gzip at all", [("Content-Encoding", "gzip")])
        elif mode == "bad-utf8":
            self.send(200, BAD_UTF8)
        elif mode == "raw":
            name = self.path.split("/")[2]
            if name.startswith("byte-before-colon-"):
                self.wfile.write(byte_before_colon(int(name[len("byte-before-colon-"):], 16)))
            else:
                self.wfile.write(RAW_ANSWERS[name])
            self.wfile.flush()
            self.close_connection = True
        else:
            return False
        return True

    def raw(self):
        if self.path.split("/")[1] == "sink":
            self.sink()
            return
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        log_request(self, body)
        path = self.path
        if options.mute:
            time.sleep(30)
            return
        # A hostile answer is chosen by the first segment of the path, so that each client's
        # own path may follow it.
        if self.hostile(path.split("/")[1]):
            return
        if path.startswith("/status/"):
            self.send(int(path[8:]), b"<html>error page</html>")
        elif path == "/empty":
            self.send(200)
        elif path == "/notxml":
            self.send(200, b"this is not XML at all")
        elif path == "/laughs":
            self.send(200, billion_laughs())
        elif path == "/big":
            self.send(200, b"<methodResponse>" + b"x" * (9 * 1024 * 1024) + b"</methodResponse>")
        elif path == "/fault49":
            self.send(200, FAULT_49)
        elif path.startswith("/redirect?to="):
            self.send(302, headers=[("Location", path[len("/redirect?to="):])])
        elif path == "/redirect-empty":
            self.send(301)
        elif path.startswith("/chain/"):
            left = int(path[7:].split("?")[0])
            target = "/xml-rpc.php" if left <= 1 else f"/chain/{left - 1}"
            self.send(302, headers=[("Location", target)])
        elif path.startswith("/updates/") or path == "/mute":
            if path == "/mute":
                time.sleep(30)
                return
            text = options.version_file.encode()
            self.send(200, text, [("Content-Type", "text/plain")])
        elif path == "/trickle":
            # Eight bytes, one every quarter of a second.
            self.send_response(200)
            self.send_header("Content-Length", "8")
            self.end_headers()
            for byte in b"trickled":
                self.wfile.write(bytes([byte]))
                self.wfile.flush()
                time.sleep(0.25)
        elif path == "/collect":
            self.send(200, b"GIF89a")
        elif path.startswith("/download/"):
            self.send(200, b"installer bytes")
        else:
            self.send(404, b"no such page")

    def do_GET(self):
        self.raw()

    def do_POST(self):
        if self.path in self.rpc_paths:
            return super().do_POST()
        self.raw()


class Server(socketserver.ThreadingMixIn, SimpleXMLRPCServer):
    daemon_threads = True


def main():
    global options
    warnings.simplefilter("ignore", DeprecationWarning)
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--version-file", default="<version>2021.5.433</version>")
    parser.add_argument("--mute", action="store_true")
    parser.add_argument("--tls-1.1-only", dest="old_tls", action="store_true")
    options = parser.parse_args()
    server = Server(("127.0.0.1", 0), requestHandler=Handler, logRequests=False,
                    allow_none=False)
    server.register_function(favourites, "snippet.list")
    server.register_function(snippet, "snippet.get")
    server.register_function(check_key, "user.checkkey")
    if options.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*options.tls)
        if options.old_tls:
            context.set_ciphers("DEFAULT:@SECLEVEL=0")
            context.minimum_version = ssl.TLSVersion.TLSv1_1
            context.maximum_version = ssl.TLSVersion.TLSv1_1
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(f"PORT {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())

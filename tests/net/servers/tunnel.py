"""What the test proxies share: their request log and the tunnel to 127.0.0.1."""
import base64
import socket
import socketserver
import threading

_log_lock = threading.Lock()


def log_request(log, method, target, headers):
    """One line of the test server's log: method, target, headers and an empty body."""
    line = "\t".join([method, target, base64.b64encode(headers).decode(), ""])
    with _log_lock, open(log, "a") as out:
        out.write(line + "\n")


def _pump(source, sink):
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


def carry(handler, port, acceptance, refusal):
    """Tunnels the handler's connection to 127.0.0.1 at the port, whatever the target was named,
    once the acceptance is sent; sends the refusal instead when that port refuses."""
    try:
        upstream = socket.create_connection(("127.0.0.1", port))
    except OSError:
        handler.wfile.write(refusal)
        return
    handler.wfile.write(acceptance)
    handler.wfile.flush()
    back = threading.Thread(target=_pump, args=(upstream, handler.connection), daemon=True)
    back.start()
    _pump(handler.connection, upstream)
    back.join()
    upstream.close()


class Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True

    @classmethod
    def listening_on(cls, address, handler):
        cls.address_family = socket.AF_INET6 if ":" in address else socket.AF_INET
        return cls((address, 0), handler)

# The peer of the socket tests on localhost. Prints "tcp-port udp-port pid"
# and then serves until killed. A TCP connection's first line chooses what
# it gets: "echo" echoes everything after it; "say TEXT" is answered with
# TEXT (\n and \r written as such) and then closed; "hold" is read and
# never answered. Every UDP datagram goes back to its sender as it came.
import os
import socket
import sys
import threading


def serve_connection(connection):
    with connection:
        data = b""
        while b"\n" not in data:
            more = connection.recv(65536)
            if not more:
                return
            data += more
        line, rest = data.split(b"\n", 1)
        if line == b"echo":
            if rest:
                connection.sendall(rest)
            while True:
                more = connection.recv(65536)
                if not more:
                    return
                connection.sendall(more)
        elif line.startswith(b"say "):
            text = line[4:].replace(b"\\n", b"\n").replace(b"\\r", b"\r")
            connection.sendall(text)
            connection.shutdown(socket.SHUT_WR)
        elif line == b"hold":
            while connection.recv(65536):
                pass


def serve_tcp(listener):
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve_connection, args=(connection,), daemon=True).start()


def serve_udp(endpoint):
    while True:
        data, sender = endpoint.recvfrom(65536)
        endpoint.sendto(data, sender)


listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind(("127.0.0.1", 0))
listener.listen(16)
endpoint = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
endpoint.bind(("127.0.0.1", 0))
print(listener.getsockname()[1], endpoint.getsockname()[1], os.getpid(), flush=True)
threading.Thread(target=serve_udp, args=(endpoint,), daemon=True).start()
serve_tcp(listener)

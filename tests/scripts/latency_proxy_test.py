#!/usr/bin/env python3
"""scripts/latency-proxy: a one-way delay of N ms adds about 2N ms to each round trip, and the
bytes come through whole and in order. Only a lower bound is asserted: a loaded machine is slow,
never fast."""
import os
import socket
import subprocess
import sys
import threading
import time

DELAY_MS = 40
ROUND_TRIPS = 5


def echo_server():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)

    def serve():
        conn, _ = listener.accept()
        with conn:
            while True:
                data = conn.recv(65536)
                if not data:
                    break
                conn.sendall(data)

    threading.Thread(target=serve, daemon=True).start()
    return listener.getsockname()[1]


def receive(sock, size):
    out = b""
    while len(out) < size:
        chunk = sock.recv(size - len(out))
        if not chunk:
            break
        out += chunk
    return out


def main():
    proxy = os.path.join(sys.argv[1], "scripts", "latency-proxy")
    target = echo_server()
    p = subprocess.Popen([sys.executable, proxy, "--target", str(target), "--delay",
                          str(DELAY_MS), "--seconds", "60"], stdout=subprocess.PIPE, text=True)
    try:
        port = int(p.stdout.readline())
        with socket.create_connection(("127.0.0.1", port)) as s:
            s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            failures = []
            for i in range(ROUND_TRIPS):
                message = b"ping %d" % i
                start = time.monotonic()
                s.sendall(message)
                reply = receive(s, len(message))
                elapsed_ms = (time.monotonic() - start) * 1000
                if reply != message:
                    failures.append("round trip %d came back as %r" % (i, reply))
                if elapsed_ms < 2 * DELAY_MS * 0.9:
                    failures.append("round trip %d took %.1f ms, less than 2 x %d ms"
                                    % (i, elapsed_ms, DELAY_MS))
            # A payload larger than one read arrives whole and in order.
            payload = bytes(range(256)) * 2048
            sender = threading.Thread(target=s.sendall, args=(payload,))
            sender.start()
            if receive(s, len(payload)) != payload:
                failures.append("a 512 KiB payload did not come back whole and in order")
            sender.join()
    finally:
        p.kill()
        p.wait()
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

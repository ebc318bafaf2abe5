#!/usr/bin/env python3
"""Records what the program sends to a spreadsheet server, as seeds for the
server socket fuzz target: the whole conversation and its first messages.

Usage: record_conversation.py <build/bin folder> <seed folder>

A user-started server's table entry is pointed at a relay that passes the
bytes on both ways and keeps those of the client.
"""
import os
import select
import socket
import struct
import subprocess
import sys
import tempfile
import time

CLSID = "{00024500-0000-0000-C000-000000000046}"


def messages(stream):
    """Splits a Cap'n Proto byte stream into its messages."""
    out, at = [], 0
    while at + 4 <= len(stream):
        count = struct.unpack_from("<I", stream, at)[0] + 1
        table = 4 * (count + 1)
        table += table % 8
        words = sum(struct.unpack_from("<%dI" % count, stream, at + 4))
        end = at + table + 8 * words
        out.append(stream[at:end])
        at = end
    return out


def main():
    binaries, seeds = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory() as top:
        env = dict(os.environ, XDG_RUNTIME_DIR=top)
        work = os.path.join(top, "work")
        os.mkdir(work)
        server = subprocess.Popen([os.path.join(binaries, "spreadsheet_server"), "--working-folder", work], env=env)
        entry = os.path.join(top, "xlfill-rot", CLSID + ".running")
        while not os.path.exists(entry):
            time.sleep(0.01)
        pid, real = open(entry).read().split(" ", 1)
        relay_path = os.path.join(top, "xlfill-rot", "relay.sock")
        relay = socket.socket(socket.AF_UNIX)
        relay.bind(relay_path)
        relay.listen(1)
        with open(entry + ".new", "w") as f:
            f.write("%s %s\n" % (pid, relay_path))
        os.rename(entry + ".new", entry)
        program = subprocess.Popen([os.path.join(binaries, "fill_workbook")], env=env, cwd=work)
        client, _ = relay.accept()
        upstream = socket.socket(socket.AF_UNIX)
        upstream.connect(real.strip())
        sent = b""
        open_ends = {client: upstream, upstream: client}
        while open_ends:
            ready, _, _ = select.select(list(open_ends), [], [], 30)
            if not ready:
                break
            for end in ready:
                try:
                    data = end.recv(65536)
                    if data:
                        open_ends[end].sendall(data)
                    else:
                        open_ends[end].shutdown(socket.SHUT_WR)
                except OSError:
                    data = b""
                if not data:
                    del open_ends[end]
                elif end is client:
                    sent += data
        program.wait(30)
        server.wait(30)
    parts = messages(sent)
    os.makedirs(seeds, exist_ok=True)
    for count in (1, 2, 4, 16, 64, 256):
        name = "conversation_first_%d" % count
        with open(os.path.join(seeds, name), "wb") as f:
            f.write(b"".join(parts[:count]))
    print("%d messages, %d bytes" % (len(parts), len(sent)))


if __name__ == "__main__":
    main()

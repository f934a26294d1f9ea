#!/usr/bin/env python3
"""Builds tagged dictionary blobs and checksums independently of the engine.

  blob TAG=HEX ...      the blob holding the entries in the order given, as hex
  checksum BYTE LENGTH  for a body of LENGTH copies of BYTE: the blob checksum
                        and zlib's Adler-32, as hex
"""
import struct
import sys
import zlib


def checksum(body):
    # Adler-32 whose sums are reduced only when they near 2**32.
    a, b = 1, 0
    for x in body:
        a = (a + x) % 2**32
        b = (b + a) % 2**32
        if a > 0xFFFFFF00:
            a %= 65521
        if b > 0xFFFFFF00:
            b %= 65521
    return (b % 65521) << 16 | (a % 65521)


def blob(entries):
    body = b''
    for tag, data in entries:
        body += struct.pack('>4sI', tag, len(data)) + data + b'\0' * (-len(data) % 4)
    return struct.pack('>4sII', b'QDCT', 12 + len(body), checksum(body)) + body


if sys.argv[1] == 'blob':
    entries = [(arg[:4].encode(), bytes.fromhex(arg[5:])) for arg in sys.argv[2:]]
    print(blob(entries).hex())
else:
    body = bytes([int(sys.argv[2])]) * int(sys.argv[3])
    print('%08x %08x' % (checksum(body), zlib.adler32(body)))

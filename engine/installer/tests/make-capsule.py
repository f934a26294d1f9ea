#!/usr/bin/env python3
"""Writes project capsules for the installer's tests with the standard library
alone: a raw deflate stream (zlib, window bits -15) of tagged sections,
padded with zero bytes to a multiple of 4 and then 4 more.

    make-capsule.py OUT [--no-digest] [--bad-digest] [--no-end] [--pad N]
                        [--truncate N] [--remainder R] [--tail HEX] SECTION...

Each SECTION is KIND:FILE (the body is the file's bytes), KIND=TEXT (the
body is the UTF-8 text) or KIND# (an empty body); KIND is a number or one of
prologue, stack, script-only, aux, aux-script-only, startup (a start-up
script body gets its NUL added). Unless --no-digest, a digest section of the
MD5 of everything before it follows the sections (--bad-digest flips a bit of
it), then the end section (unless --no-end). --pad sets the number of zero
bytes after the deflate stream; --truncate cuts that many bytes off the end.
--remainder makes the deflate stream's length leave R when divided by 4 (by
cutting it into blocks, or compressing less hard); --tail appends the bytes
given in hex to the decompressed data after the end section.
"""
import hashlib
import struct
import sys
import zlib

KINDS = {"end": 0, "prologue": 1, "digest": 2, "stack": 3, "script-only": 4, "aux": 7,
         "aux-script-only": 8, "startup": 10}


def section(kind, body):
    """One section: its header (short or extended form), body and padding."""
    length = len(body)
    if kind < 128 and length < (1 << 24):
        header = struct.pack(">I", (kind << 24) | length)
    else:
        word = 0x80000000 | ((kind & 0x7F) << 24) | (length & 0xFFFFFF)
        header = struct.pack(">II", word, ((kind >> 7) << 8) | (length >> 24))
    return header + body + b"\0" * (-length % 4)


def sections(parts, digest=True, bad_digest=False, end=True):
    """The decompressed bytes of (kind, body) parts, with digest and end."""
    data = b"".join(section(kind, body) for kind, body in parts)
    if digest:
        md5 = bytearray(hashlib.md5(data).digest())
        if bad_digest:
            md5[0] ^= 1
        data += section(KINDS["digest"], bytes(md5))
    if end:
        data += section(KINDS["end"], b"")
    return data


def deflate(data, level=9, flushes=0, mode=zlib.Z_SYNC_FLUSH):
    """A raw deflate stream of the bytes, cut into blocks by that many
    flushes."""
    compressor = zlib.compressobj(level, zlib.DEFLATED, -15)
    stream = b""
    for i in range(flushes + 1):
        stream += compressor.compress(data[len(data) * i // (flushes + 1):len(data) * (i + 1) // (flushes + 1)])
        if i < flushes:
            stream += compressor.flush(mode)
    return stream + compressor.flush()


def compress(data, pad=None, remainder=None):
    """Raw deflate of the bytes with the zero padding a writer appends."""
    stream = deflate(data)
    if remainder is not None:
        streams = (deflate(data, level, n, mode) for n in range(8) for level in range(9, 0, -1)
                   for mode in (zlib.Z_SYNC_FLUSH, zlib.Z_PARTIAL_FLUSH))
        stream = next(s for s in streams if len(s) % 4 == remainder)
    if pad is None:
        pad = (-len(stream) % 4) + 4
    return stream + b"\0" * pad


def capsule(parts, digest=True, bad_digest=False, end=True, pad=None, remainder=None, tail=b""):
    return compress(sections(parts, digest, bad_digest, end) + tail, pad, remainder)


def parse_section(text):
    for separator in (":", "=", "#"):
        if separator in text:
            name, rest = text.split(separator, 1)
            break
    else:
        raise SystemExit("make-capsule: bad section: " + text)
    kind = KINDS[name] if name in KINDS else int(name)
    if separator == ":":
        with open(rest, "rb") as f:
            body = f.read()
    elif separator == "=":
        body = rest.encode("utf-8")
    else:
        body = b""
    if kind == KINDS["startup"] and separator != "#":
        body += b"\0"
    return kind, body


def main(argv):
    out = argv[1]
    options = {"digest": True, "bad_digest": False, "end": True, "pad": None, "remainder": None, "tail": b""}
    truncate = 0
    parts = []
    args = iter(argv[2:])
    for arg in args:
        if arg == "--no-digest":
            options["digest"] = False
        elif arg == "--bad-digest":
            options["bad_digest"] = True
        elif arg == "--no-end":
            options["end"] = False
        elif arg == "--pad":
            options["pad"] = int(next(args))
        elif arg == "--remainder":
            options["remainder"] = int(next(args))
        elif arg == "--tail":
            options["tail"] = bytes.fromhex(next(args))
        elif arg == "--truncate":
            truncate = int(next(args))
        else:
            parts.append(parse_section(arg))
    data = capsule(parts, **options)
    if truncate:
        data = data[:-truncate]
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv)

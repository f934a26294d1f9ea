#!/usr/bin/env python3
"""Writes the sounds the Windows player test plays into a folder: tone.wav,
half a second of a tone in 16-bit mono at 8000 Hz by python's wave module,
damaged.wav, the same file with its format chunk overwritten, and
notes.txt, a text that is no medium at all, and frames.avi, ten frames of
16 x 8 uncompressed 24-bit video at 25 frames a second, in the layout of
the RIFF AVI format (a header list, one video stream, the frames and
their index)."""
import math
import os
import struct
import sys
import wave

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
tone = os.path.join(folder, "tone.wav")
with wave.open(tone, "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(8000)
    out.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(i * 0.2))) for i in range(4000)))
with open(tone, "rb") as source:
    data = bytearray(source.read())
# "fmt " and its fields become junk; the RIFF header stays.
data[12:36] = b"\xA5" * 24
with open(os.path.join(folder, "damaged.wav"), "wb") as out:
    out.write(data)
with open(os.path.join(folder, "notes.txt"), "w") as out:
    out.write("These are notes, not sounds.\n")


def chunk(tag, data):
    return tag + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def riff_list(kind, tag, *parts):
    body = tag + b"".join(parts)
    return kind + struct.pack("<I", len(body)) + body


width, height, count, rate = 16, 8, 10, 25
frame_size = width * height * 3
frames = [bytes([(n * 25) % 256, 128, 255 - (n * 25) % 256]) * (width * height) for n in range(count)]
main_header = struct.pack("<10I4I", 1000000 // rate, frame_size * rate, 0, 0x10, count, 0, 1, frame_size,
                          width, height, 0, 0, 0, 0)
stream_header = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"DIB ", 0, 0, 0, 0, 1, rate, 0, count, frame_size,
                            0xFFFFFFFF, 0, 0, 0, width, height)
bitmap_info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, frame_size, 0, 0, 0, 0)
movie = riff_list(b"LIST", b"movi", *[chunk(b"00db", frame) for frame in frames])
index = b"".join(struct.pack("<4sIII", b"00db", 0x10, 4 + n * (frame_size + 8), frame_size) for n in range(count))
avi = riff_list(b"RIFF", b"AVI ",
                riff_list(b"LIST", b"hdrl", chunk(b"avih", main_header),
                          riff_list(b"LIST", b"strl", chunk(b"strh", stream_header), chunk(b"strf", bitmap_info))),
                movie, chunk(b"idx1", index))
with open(os.path.join(folder, "frames.avi"), "wb") as out:
    out.write(avi)

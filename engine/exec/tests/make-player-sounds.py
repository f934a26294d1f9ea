#!/usr/bin/env python3
"""Writes the sounds the Windows player test plays into a folder: tone.wav,
half a second of a tone in 16-bit mono at 8000 Hz by python's wave module,
damaged.wav, the same file with its format chunk overwritten, and
notes.txt, a text that is no medium at all."""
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

#!/usr/bin/env python3
"""Writes sound files with python's own writers into a folder, each beside
NAME.expect: the samples as the audio output plays them (unsigned 8-bit or
signed little-endian 16-bit), computed from the sample values, with mu-law
through audioop. Also ulaw.table: the 16-bit value of every mu-law byte."""
import warnings

warnings.simplefilter("ignore", DeprecationWarning)

import aifc  # noqa: E402
import audioop  # noqa: E402
import os  # noqa: E402
import struct  # noqa: E402
import sunau  # noqa: E402
import sys  # noqa: E402
import wave  # noqa: E402

folder = sys.argv[1]


def samples(count, channels, step):
    return [((i * step + c * 7919) % 65536) - 32768 for i in range(count) for c in range(channels)]


def little16(values):
    return struct.pack("<%dh" % len(values), *values)


def big16(values):
    return struct.pack(">%dh" % len(values), *values)


def signed8(values):
    return bytes((v >> 8) & 0xFF for v in values)


def unsigned8(values):
    return bytes(((v >> 8) + 128) & 0xFF for v in values)


def put(name, expect):
    with open(os.path.join(folder, name + ".expect"), "wb") as out:
        out.write(expect)


def write(module, name, channels, width, rate, frames, comptype=None):
    path = os.path.join(folder, name)
    out = module.open(path, "wb")
    out.setnchannels(channels)
    out.setsampwidth(width)
    out.setframerate(rate)
    if comptype is not None:
        out.setcomptype(*comptype)
    out.writeframes(frames)
    out.close()


values = samples(300, 1, 211)
stereo = samples(257, 2, 977)

write(wave, "pcm8.wav", 1, 1, 8000, unsigned8(values))
put("pcm8.wav", unsigned8(values))
write(wave, "pcm16-stereo.wav", 2, 2, 44100, little16(stereo))
put("pcm16-stereo.wav", little16(stereo))
# 24-bit samples keep their top 16 bits.
wide = b"".join(struct.pack("<i", v * 256 + 0x5A)[:3] for v in values)
write(wave, "pcm24.wav", 1, 3, 22050, wide)
put("pcm24.wav", little16(values))

write(aifc, "pcm16-stereo.aiff", 2, 2, 22050, big16(stereo))
put("pcm16-stereo.aiff", little16(stereo))
write(aifc, "pcm8.aiff", 1, 1, 11025, signed8(values))
put("pcm8.aiff", unsigned8(values))
write(aifc, "none.aifc", 1, 2, 16000, big16(values), (b"NONE", b"not compressed"))
put("none.aifc", little16(values))
# The mu-law writers take native (little-endian) 16-bit samples.
mulaw = audioop.ulaw2lin(audioop.lin2ulaw(little16(values), 2), 2)
write(aifc, "ulaw.aifc", 1, 2, 8000, little16(values), (b"ULAW", b""))
put("ulaw.aifc", mulaw)

write(sunau, "ulaw.au", 1, 2, 8000, little16(values), ("ULAW", ""))
put("ulaw.au", mulaw)
write(sunau, "pcm16-stereo.au", 2, 2, 48000, big16(stereo), ("NONE", ""))
put("pcm16-stereo.au", little16(stereo))
write(sunau, "pcm8.au", 1, 1, 8000, signed8(values), ("NONE", ""))
put("pcm8.au", unsigned8(values))

with open(os.path.join(folder, "ulaw.table"), "wb") as out:
    out.write(audioop.ulaw2lin(bytes(range(256)), 2))

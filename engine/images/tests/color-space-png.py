#!/usr/bin/env python3
"""Writes a small RGB PNG whose chunks name a colour space.

color-space-png.py OUTPUT CHUNK... where each CHUNK is one of
  icc-linear    an iCCP profile: the sRGB primaries (adapted to D50, as
                profiles hold them) with straight-line curves, so the
                samples are linear light
  srgb:INTENT   an sRGB chunk with the rendering intent
  chrm          a cHRM chunk with the sRGB white point and primaries
  gama:GAMMA    a gAMA chunk with the gamma (0.45455 for sRGB's)
  chrm-wide     a cHRM chunk with wide-gamut primaries (red 0.7347 0.2653,
                green 0.1152 0.8264, blue 0.1566 0.0177, white D65)
The pixels: a grey ramp 0, 64, 128, 255, then red, green, blue and
(128, 64, 32). color-space-png.py --profile OUTPUT writes icc-linear's
profile alone.
"""
import struct
import sys
import zlib

PIXELS = [
    [(0, 0, 0), (64, 64, 64), (128, 128, 128), (255, 255, 255)],
    [(255, 0, 0), (0, 255, 0), (0, 0, 255), (128, 64, 32)],
]


def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))


def s15(value):
    return struct.pack('>i', round(value * 65536))


def xyz_tag(x, y, z):
    return b'XYZ \0\0\0\0' + s15(x) + s15(y) + s15(z)


def linear_profile():
    """An ICC version 2 display profile of matrix and curves."""
    name = b'linear sRGB primaries\0'
    tags = [
        (b'desc', b'desc\0\0\0\0' + struct.pack('>I', len(name)) + name + bytes(4 + 4 + 2 + 1 + 67)),
        (b'wtpt', xyz_tag(0.9642, 1.0, 0.8249)),
        (b'rXYZ', xyz_tag(0.4361, 0.2225, 0.0139)),
        (b'gXYZ', xyz_tag(0.3851, 0.7169, 0.0971)),
        (b'bXYZ', xyz_tag(0.1431, 0.0606, 0.7141)),
    ]
    curve = b'curv\0\0\0\0' + struct.pack('>IH', 1, 0x0100) + b'\0\0'
    tags += [(b'rTRC', curve), (b'gTRC', curve), (b'bTRC', curve)]
    offset = 128 + 4 + 12 * len(tags)
    table, data = struct.pack('>I', len(tags)), b''
    for signature, body in tags:
        table += signature + struct.pack('>II', offset + len(data), len(body))
        data += body + bytes(-len(body) % 4)
    size = offset + len(data)
    header = (struct.pack('>I', size) + bytes(4) + struct.pack('>I', 0x02100000) + b'mntrRGB XYZ ' + bytes(12) +
              b'acsp' + bytes(4 + 4 + 4 + 4 + 8) + struct.pack('>I', 0) + s15(0.9642) + s15(1.0) + s15(0.8249) +
              bytes(4 + 16 + 28))
    assert len(header) == 128
    return header + table + data


def chromaticities(values):
    return chunk(b'cHRM', b''.join(struct.pack('>I', round(v * 100000)) for v in values))


def colour_chunk(word):
    kind, _, argument = word.partition(':')
    if kind == 'icc-linear':
        return chunk(b'iCCP', b'linear\0\0' + zlib.compress(linear_profile()))
    if kind == 'srgb':
        return chunk(b'sRGB', bytes([int(argument)]))
    if kind == 'chrm':
        return chromaticities([0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06])
    if kind == 'chrm-wide':
        return chromaticities([0.3127, 0.3290, 0.7347, 0.2653, 0.1152, 0.8264, 0.1566, 0.0177])
    if kind == 'gama':
        return chunk(b'gAMA', struct.pack('>I', round(float(argument) * 100000)))
    raise SystemExit('color-space-png.py: unknown chunk ' + word)


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    if sys.argv[1] == '--profile':
        with open(sys.argv[2], 'wb') as output:
            output.write(linear_profile())
        return
    width, height = len(PIXELS[0]), len(PIXELS)
    rows = b''.join(b'\0' + bytes(c for pixel in row for c in pixel) for row in PIXELS)
    png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
           b''.join(colour_chunk(word) for word in sys.argv[2:]) + chunk(b'IDAT', zlib.compress(rows)) +
           chunk(b'IEND', b''))
    with open(sys.argv[1], 'wb') as output:
        output.write(png)


main()

#!/usr/bin/env python3
# Numbers as text, as python3 writes and reads them: "format BITS TEXT" gives
# a double's bits in hex and its C "%g" form; "parse TEXT<tab>BITS" a text and
# the bits of float(text), or "none" when it is not a number. The fields are
# tab-separated and the table is the same on every run.
import random
import struct

rng = random.Random(20261229)


def bits(x):
    return struct.pack('>d', x).hex()


reals = [0.5, 1234567.5, 1234567.0, 0.1, 1e-4, 9.99999e-5, 1e-5, 999999.4, 999999.5, 1e6, -0.0, 0.0, 1.5e300,
         5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, -2.5, 100.0, 123456.0, 0.000123456789,
         float('inf'), float('-inf'), float('nan')]
for _ in range(400):
    reals.append(rng.uniform(-1, 1) * 10.0 ** rng.randint(-30, 30))
for x in reals:
    print(f'format\t{bits(x)}\t{"%g" % x}')

texts = ['12', '  12 ', '-7', '+3.25', '1e3', '1.5E-2', '.5', '5.', '0', '00012',
         '123456789012345678901234567890', 'abc', '', ' ', '1.2.3', '12a', '--1', '1 2', 'e5', '0.1', '3.14159',
         '1e', '.', '-', '+']
for _ in range(200):
    texts.append(repr(rng.uniform(-1, 1) * 10.0 ** rng.randint(-300, 300)))
for text in texts:
    try:
        print(f'parse\t{text}\t{bits(float(text))}')
    except ValueError:
        print(f'parse\t{text}\tnone')

#!/usr/bin/env python3
# Byte strings around every UTF-8 lead byte, and random ones, each printed with
# what python3's decoder makes of it: "BYTES STRICT UNITS", the bytes in hex,
# 1 when the strict decoder accepts them (else 0), and the UTF-16LE units of
# the 'ignore' handler's text in hex ("-" for none). The table is the same on
# every run.
import random

rng = random.Random(20261227)
cases = [bytes([b]) for b in range(256)]
for lead in range(0x80, 0x100):
    for second in range(0x100):
        for tail in (b"", b"\x80\x80", b"\xbf\xbfA"):
            cases.append(bytes([lead, second]) + tail)
weights = [0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC,
           0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xF8, 0xFF]
for _ in range(20000):
    length = rng.randint(1, 12)
    cases.append(bytes(rng.choice(weights) if rng.random() < 0.7 else rng.randint(0, 255) for _ in range(length)))

for case in cases:
    try:
        case.decode("utf-8")
        strict = 1
    except UnicodeDecodeError:
        strict = 0
    units = case.decode("utf-8", "ignore").encode("utf-16-le").hex()
    print(case.hex(), strict, units or "-")

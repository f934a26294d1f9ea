#!/usr/bin/env python3
# Decimal texts that are hard to convert correctly, each printed with what
# python3's float() makes of it: "TEXT BITS" with the double's bits in hex, or
# "TEXT range" when the value overflows or underflows to zero (a text whose
# digits are all zero is no underflow). The table is the same on every run.
import decimal
import math
import random
import struct
import sys

# Enough digits for the exact value of any double and of any midpoint.
decimal.getcontext().prec = 2000
rng = random.Random(20261227)
cases = []


def digits(count):
    return str(rng.randint(1, 9)) + "".join(str(rng.randint(0, 9)) for _ in range(count - 1))


def exact(x):
    return decimal.Decimal(x)


# 17 and 25 significant digits over the whole exponent range.
for count in (17, 25):
    for _ in range(3000):
        d = digits(count)
        e = rng.randint(-340, 310)
        cases.append(f"{d[0]}.{d[1:]}e{e}")
        cases.append(f"{d}e{e - count}")

# Subnormals and the edge of underflow.
for _ in range(2000):
    d = digits(rng.choice((1, 3, 17, 20)))
    cases.append(f"{d[0]}.{d[1:]}e{rng.randint(-324, -308)}")
for x in (5e-324, 1e-323, 2.2250738585072009e-308, 2.2250738585072014e-308):
    cases.append(repr(x))
cases += ["1e-310", "-1e-310", "2.4703282292062327e-324", "2.4703282292062328e-324", "1e-324", "3e-324",
          "4.9406564584124654e-324", "2.2250738585072011e-308", "1e-400", "-1e-400"]

# Around the largest double: the last representable values, halfway to the
# next power of two, and beyond.
top = sys.float_info.max
for k in range(40):
    x = top
    for _ in range(k):
        x = math.nextafter(x, 0)
    cases.append(repr(x))
half_up = exact(top) + (exact(top) - exact(math.nextafter(top, 0))) / 2
cases += [str(half_up), str(half_up - decimal.Decimal(1)), str(half_up + decimal.Decimal(1)),
          "1.7976931348623158e308", "1.7976931348623159e308", "1.8e308", "-1.8e308"]

# Exact midpoints between neighbouring doubles, and a hair either side:
# round half to even decides the first kind.
for _ in range(2000):
    bits = rng.getrandbits(63)
    x = struct.unpack("<d", struct.pack("<Q", bits))[0]
    if not math.isfinite(x) or x == 0:
        continue
    y = math.nextafter(x, math.inf)
    if not math.isfinite(y):
        continue
    mid = (exact(x) + exact(y)) / 2
    text = format(mid, "e")
    cases.append(text)
    mantissa, exponent = text.split("e")
    cases.append(mantissa + "1e" + exponent if "." in mantissa else mantissa + ".1e" + exponent)
    cases.append(format(mid.next_minus(), "e"))

# Long runs of zeros before, inside and after the digits.
for n in (20, 100, 383, 400, 1000, 5000):
    zeros = "0" * n
    cases += [f"1{zeros}e-{n}", f"0.{zeros}1e{n + 1}", f"{zeros}1.5", f"1.5{zeros}", f"1.5{zeros}e10",
              f"0.{zeros}", f"{zeros}", f"-0.{zeros}e-5", f"1.{zeros}1", f"9{zeros}e-{n + 300}"]

# Huge exponents of every sign and a zero mantissa.
cases += ["1e99999999999", "1e-99999999999", "0e99999999999", "0.0e-99999999999", "-1e99999999999",
          "1e+0000000000000000000005", "1e-0000000000000000000005", "123456789e-99999", "0.000001e315",
          "100000000000000000000000e285", "1e308", "1e309", "10e307", "0.1e310", "1e-323", "1e-325"]

for text in cases:
    value = float(text)
    mantissa = text.lower().split("e")[0]
    if math.isinf(value) or (value == 0 and any(c in "123456789" for c in mantissa)):
        print(text, "range")
    else:
        print(text, struct.pack(">d", value).hex())

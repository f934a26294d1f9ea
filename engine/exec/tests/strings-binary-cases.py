#!/usr/bin/env python3
# Cases of binaryEncode and binaryDecode worked out with struct, int and
# bytes formatting and the standard codecs. One line a case, tab-separated:
# the format, the values given to encode, the bytes in hex, then what
# decoding those bytes by the format with one variable a value leaves in the
# variables, and how many fields it decoded. Values and variables are
# separated by 0x1f: "n:" and a number's repr, "s:" and a text's UTF-8 in
# hex, "-" for a variable left unset.
import math
import struct

INTEGERS = {
    # letter: struct code, whether the value is cut through 64 bits (else 32)
    'c': ('<b', False), 'C': ('<B', True),
    's': ('<h', False), 'S': ('<H', True),
    'n': ('>h', False), 'm': ('>H', True),
    'i': ('<i', False), 'I': ('<I', True),
    'N': ('>i', False), 'M': ('>I', True),
}
REALS = {'f': '<f', 'd': '<d'}


def number(x):
    return 'n:' + repr(float(x))


def text(t):
    return 's:' + t.encode('utf-8').hex()


def pack_integer(letter, x):
    code, wide = INTEGERS[letter]
    bits = 8 * struct.calcsize(code)
    value = math.trunc(x)
    if not wide and not -2**31 <= value < 2**31:
        value = -2**31
    value &= (1 << bits) - 1
    if code[1].islower() and value >= 1 << (bits - 1):
        value -= 1 << bits
    return struct.pack(code, value)


def integer_cases():
    samples = [0, 1, -1, 258, 2.9, -2.9, 127, -128, 255, 65535, 70000, -70000,
               2**31 - 1, -2**31, 3e9, -3e9, 5e9]
    for letter, (code, _) in INTEGERS.items():
        for x in samples:
            packed = pack_integer(letter, x)
            yield letter, [number(x)], packed, [number(struct.unpack(code, packed)[0])], 1
        packed = b''.join(pack_integer(letter, x) for x in (1, 2, 3))
        values = list(struct.iter_unpack(code, packed))
        yield letter + '3', [number(1), number(2), number(3)], packed, [number(v[0]) for v in values], 3
        # "*" packs and unpacks one value only.
        packed = pack_integer(letter, 9)
        yield letter + '*', [number(9)], packed, [number(struct.unpack(code, packed)[0])], 1


def real_cases():
    for letter, code in REALS.items():
        for x in (0.0, 0.1, -2.5, 1e10, 3.4e38, 1e-40, 123456.789):
            packed = struct.pack(code, x)
            yield letter, [number(x)], packed, [number(struct.unpack(code, packed)[0])], 1


def text_cases():
    for letter, pad in (('a', b'\0'), ('A', b' ')):
        for t, count in (('abc', 5), ('abc', 2), ('abc', 3), ('hello', None), ('', 4), ('caf\u00e9', 6)):
            native = t.encode('cp1252')
            packed = native if count is None else native[:count].ljust(count, pad)
            decoded = packed.decode('cp1252')
            if letter == 'A':
                decoded = decoded.rstrip('\0 ')
            yield letter + ('*' if count is None else str(count)), [text(t)], packed, [text(decoded)], 1


def bit_cases():
    for bits, count in (('1011', 4), ('1011', None), ('10110011101', None), ('1100110011', 10),
                        ('101', 12), ('11111111', 3)):
        used = bits if count is None else bits[:count]
        width = len(bits) if count is None else count
        size = (width + 7) // 8
        padded = used.ljust(8 * size, '0')
        high = int(padded, 2).to_bytes(size, 'big') if size else b''
        low = bytes(int(padded[i:i + 8][::-1], 2) for i in range(0, len(padded), 8))
        field = '*' if count is None else str(count)
        read_high = ''.join(format(b, '08b') for b in high)
        read_low = ''.join(format(b, '08b')[::-1] for b in low)
        yield 'B' + field, [text(bits)], high, [text(read_high if count is None else read_high[:count])], 1
        yield 'b' + field, [text(bits)], low, [text(read_low if count is None else read_low[:count])], 1


def swap_pairs(digits):
    return ''.join(digits[i + 1] + digits[i] for i in range(0, len(digits), 2))


def hex_cases():
    for digits, count in (('abc', 3), ('ABC', None), ('0123456789abcdef', None), ('1f', 4), ('deadbeef', 5)):
        used = digits if count is None else digits[:count]
        width = len(digits) if count is None else count
        size = (width + 1) // 2
        padded = used.ljust(2 * size, '0')
        high = bytes.fromhex(padded)
        low = bytes.fromhex(swap_pairs(padded))
        field = '*' if count is None else str(count)
        read_high = high.hex()
        read_low = swap_pairs(low.hex())
        yield 'H' + field, [text(digits)], high, [text(read_high if count is None else read_high[:count])], 1
        yield 'h' + field, [text(digits)], low, [text(read_low if count is None else read_low[:count])], 1


def encoded_cases():
    codecs = {'utf16': 'utf-16-le', 'utf-8': 'utf-8', 'UTF16BE': 'utf-16-be', 'utf32': 'utf-32-le', 'native': 'cp1252'}
    for name, codec in codecs.items():
        space = ' '.encode(codec)
        for t, count in (('ab', 6), ('h\u00e9llo', 5), ('\u00e9\u20ac', 3), ('xyz', None), ('ab', 2), ('a', 7)):
            try:
                t.encode(codec)
            except UnicodeEncodeError:
                continue
            field = '{' + name + '}' + ('*' if count is None else str(count))
            for letter in 'uU':
                if count is None:
                    packed = t.encode(codec)
                else:
                    packed = b''
                    for char in t:
                        piece = char.encode(codec)
                        if len(packed) + len(piece) > count:
                            break
                        packed += piece
                    if letter == 'U':
                        while len(packed) + len(space) <= count:
                            packed += space
                    packed = packed.ljust(count, b'\0')
                body = packed
                if letter == 'U':
                    while body.endswith(space):
                        body = body[:-len(space)]
                yield letter + field, [text(t)], packed, [text(body.decode(codec, errors='ignore'))], 1


def mixed_cases():
    packed = struct.pack('>h', 258) + b'\0\0' + struct.pack('<i', -5) + b'ok'
    yield 'nx2ia2', [number(258), text(''), number(-5), text('ok')], packed, \
        [number(258), '-', number(-5), text('ok')], 4
    # A count of 0 passes over its value and fills no variable.
    packed = struct.pack('<H', 7)
    yield 'a0S', [text('skipped'), number(7)], packed, [number(7), '-'], 1


def main():
    for cases in (integer_cases, real_cases, text_cases, bit_cases, hex_cases, encoded_cases, mixed_cases):
        for fmt, values, packed, decoded, count in cases():
            print('\t'.join([fmt, '\x1f'.join(values), packed.hex(), '\x1f'.join(decoded), str(count)]))


main()

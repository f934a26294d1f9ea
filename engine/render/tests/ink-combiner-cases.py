# Prints "entry opacity source destination result" (hex words) for every
# combiner entry over premultiplied pixel pairs, computed in exact integers:
# rounded quotients as floor(x/255 + 1/2), square roots by math.isqrt.
import math
import random


def rounded(x):
    return (2 * x + 255) // 510


def split(w):
    return [w & 255, w >> 8 & 255, w >> 16 & 255, w >> 24]


def join(c):
    return sum((v & 255) << (8 * i) for i, v in enumerate(c))


def unpremul(p):
    a = p[3]
    if a == 255:
        return p
    return [(c * 255 // a) & 255 for c in p[:3]] + [0]


def lerp(a, b, t):
    return [rounded(x * (255 - t) + y * t) for x, y in zip(a, b)]


OPS = {
    0: lambda s, d: 0, 1: lambda s, d: s & d, 2: lambda s, d: s & ~d & 255, 4: lambda s, d: ~s & d & 255,
    5: lambda s, d: d, 6: lambda s, d: s ^ d, 7: lambda s, d: s | d, 8: lambda s, d: 255 - (s | d),
    9: lambda s, d: 255 - (s ^ d), 10: lambda s, d: 255 - d, 11: lambda s, d: s | (255 - d),
    12: lambda s, d: 255 - s, 13: lambda s, d: (255 - s) | d, 14: lambda s, d: 255 - (s & d),
    15: lambda s, d: 255, 18: lambda s, d: (s + d) // 2, 19: lambda s, d: min(s + d, 255),
    20: lambda s, d: (s + d) % 256, 21: lambda s, d: max(s - d, 0), 23: max, 24: lambda s, d: (s - d) % 256,
    25: min,
}
OPS[16], OPS[17] = OPS[2], OPS[1]


def logical(ink, s, d):
    if ink == 22:
        return (d[:3] if join(s) == 0 else s[:3]) + [255]
    return [OPS[ink](x, y) for x, y in zip(s[:3], d[:3])] + [255]


def porter_duff(ink, opaque, S, D, sa, da):
    table = {
        26: lambda: 0, 27: lambda: S, 28: lambda: D,
        30: lambda: D if opaque else D + rounded(S * (255 - da)),
        31: lambda: S if opaque else rounded(S * da),
        32: lambda: rounded(D * sa),
        33: lambda: 0 if opaque else rounded(S * (255 - da)),
        34: lambda: rounded(D * (255 - sa)),
        35: lambda: S + rounded(D * (255 - sa)) if opaque else rounded(S * da + D * (255 - sa)),
        36: lambda: rounded(D * sa) if opaque else rounded(D * sa + S * (255 - da)),
        37: lambda: rounded(D * (255 - sa)) if opaque else rounded(S * (255 - da) + D * (255 - sa)),
        38: lambda: min(S + D, 255),
        39: lambda: (rounded(S * D) + rounded(D * (255 - sa)) if opaque
                     else rounded(S * (255 - da) + D * (255 - sa)) + rounded(S * D)),
        40: lambda: D + rounded(S * (255 - D)),
    }
    return table[ink]()


def term(ink, sc, dc, sa, da):
    if ink == 41:
        return 2 * sc * dc if 2 * dc < da else sa * da - 2 * (da - dc) * (sa - sc)
    if ink == 46:
        return 2 * sc * dc if 2 * sc < sa else sa * da - 2 * (da - dc) * (sa - sc)
    if ink == 42:
        return min(sc * da, dc * sa)
    if ink == 43:
        return max(sc * da, dc * sa)
    if ink == 44:
        if dc * sa + sc * da < sa * da:
            return 0 if sc == sa else sa * sa * dc // (sa - sc)
        return sa * da
    if ink == 45:
        if dc * sa + sc * da > sa * da:
            return 0 if sc == 0 else sa * (sc * da + dc * sa - sa * da) // sc
        return 0
    if ink == 47:
        if 2 * sc < sa:
            m = dc * 255 // da if da else 0
            return 2 * sc * dc + rounded((sa - 2 * sc) * m) * dc
        lift = math.isqrt(dc * da) - dc if 8 * dc >= da else 2 * dc
        return sa * dc + (2 * sc - sa) * lift
    if ink == 49:
        return sc * (da - dc) + dc * (sa - sc)


def combine(entry, sw, dw, opacity):
    ink, opaque = entry % 50, entry >= 50
    s, d = split(sw), split(dw)
    sa, da = s[3], d[3]

    def fade(r):
        return join(r if opacity == 255 else lerp(d, r, opacity))

    if opacity == 0:
        return dw
    if ink in (3, 29):
        if sw == 0:
            return dw
        s1 = s if opacity == 255 else [rounded(c * opacity) for c in s]
        return join([x + rounded(y * (255 - s1[3])) for x, y in zip(s1, d)])
    if ink <= 25:
        if sa == 0:
            return dw
        if opaque:
            return fade(lerp(d, logical(ink, unpremul(s), d), sa))
        if da == 0:
            return fade(s)
        k = rounded(sa * da)
        x = logical(ink, unpremul(s), unpremul(d))
        r = [rounded(s[i] * (255 - da) + d[i] * (255 - sa)) + rounded(k * x[i]) for i in range(3)]
        return fade(r + [rounded(sa * (255 - da) + da * (255 - sa)) + k])
    if ink <= 40:
        return fade([porter_duff(ink, opaque, s[i], d[i], sa, da) for i in range(4)])
    da1 = 255 if opaque else da
    r = []
    for sc, dc in zip(s[:3], d[:3]):
        if ink == 48:
            r.append((sc + dc - 2 * rounded(min(sc * da1, dc * sa))) % 256)
        else:
            r.append(rounded(sc * (255 - da1) + dc * (255 - sa) + term(ink, sc, dc, sa, da1)))
    return fade(r + [255 if opaque else sa + da - rounded(sa * da)])


def premultiplied(rng):
    a = rng.choice([0, 1, 2, 127, 128, 254, 255, rng.randrange(256), rng.randrange(256)])
    return join([rng.choice([0, a, a // 2, rng.randrange(a + 1)]) for _ in range(3)] + [a])


rng = random.Random(17)
pairs = [(premultiplied(rng), premultiplied(rng)) for _ in range(240)]
for entry in range(100):
    for opacity in (1, 128, 255):
        for sw, dw in pairs:
            print(f"{entry} {opacity} {sw:08X} {dw:08X} {combine(entry, sw, dw, opacity):08X}")

#!/usr/bin/env python3
"""Makes a binary patch that rebuilds NEW from BASE: four big-endian lengths
(control, diff, extra, new file), then the control triples as big-endian
signed words, the diff bytes and the extra bytes.

usage: make-patch.py BASE NEW PATCH"""

import struct
import sys

SEED = 8


def find_matches(base, new):
    """Approximate matches (new position, base position, length), in order;
    a match runs on past mismatched bytes while the bytes mostly agree."""
    index = {}
    for i in range(len(base) - SEED + 1):
        index.setdefault(base[i:i + SEED], i)
    matches = []
    position = 0
    while position + SEED <= len(new):
        found = index.get(new[position:position + SEED])
        if found is None:
            position += 1
            continue
        length = best = SEED
        score = best_score = 0
        while position + length < len(new) and found + length < len(base):
            score += 1 if new[position + length] == base[found + length] else -1
            length += 1
            if score > best_score:
                best_score, best = score, length
            if score < best_score - 16:
                break
        matches.append((position, found, best))
        position += best
    return matches


def make_patch(base, new):
    matches = find_matches(base, new)
    control, diff, extra = [], bytearray(), bytearray()
    # A leading triple copies what comes before the first match and moves
    # to it; each match's triple carries the literal bytes after it.
    first_new, first_base = (matches[0][0], matches[0][1]) if matches else (len(new), 0)
    control.append((0, first_new, first_base))
    extra += new[:first_new]
    for i, (position, found, length) in enumerate(matches):
        following = matches[i + 1] if i + 1 < len(matches) else (len(new), found + length, 0)
        diff += bytes((new[position + j] - base[found + j]) & 0xFF for j in range(length))
        extra += new[position + length:following[0]]
        control.append((length, following[0] - position - length, following[1] - found - length))
    words = b"".join(struct.pack(">iii", *triple) for triple in control)
    return struct.pack(">iiii", len(words), len(diff), len(extra), len(new)) + words + diff + extra


def main(base_path, new_path, patch_path):
    with open(base_path, "rb") as file:
        base = file.read()
    with open(new_path, "rb") as file:
        new = file.read()
    with open(patch_path, "wb") as file:
        file.write(make_patch(base, new))


if __name__ == "__main__":
    main(*sys.argv[1:])

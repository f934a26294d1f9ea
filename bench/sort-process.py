#!/usr/bin/env python3
"""Times sort-lines beside the system's sort as whole processes.

sort-process.py SORT_LINES [LINES]: writes LINES (default 1000000) random
numbers and random words to a temporary folder, sorts each file with
sort-lines and with `sort -n` / `sort` (in the C locale, whose order is the
exact order of sort-lines), checks that the outputs are the same, and prints
the best of three wall-clock times of each and their ratio.
"""
import os
import random
import subprocess
import sys
import tempfile
import time


def best_time(command, output, environment):
    best = None
    for _ in range(3):
        start = time.perf_counter()
        with open(output, "wb") as sink:
            subprocess.run(command, stdout=sink, check=True, env=environment)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    sort_lines = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) == 3 else 1000000
    generator = random.Random(1867)
    letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    inputs = {
        "numeric": "".join("%.6f\n" % generator.uniform(-1e6, 1e6) for _ in range(count)),
        "text": "".join("".join(generator.choice(letters) for _ in range(generator.randint(3, 16))) + "\n"
                        for _ in range(count)),
    }
    environment = dict(os.environ, LC_ALL="C")
    with tempfile.TemporaryDirectory() as folder:
        for kind, text in inputs.items():
            source = os.path.join(folder, kind + ".txt")
            with open(source, "w") as file:
                file.write(text)
            ours_out = os.path.join(folder, kind + ".ours")
            theirs_out = os.path.join(folder, kind + ".theirs")
            flag = ["-n"] if kind == "numeric" else []
            ours = best_time([sort_lines] + flag + [source, ours_out], os.devnull, environment)
            theirs = best_time(["sort"] + flag + [source], theirs_out, environment)
            with open(ours_out, "rb") as a, open(theirs_out, "rb") as b:
                same = a.read() == b.read()
            print("%-8s %d lines: sort-lines %.3f s, sort%s %.3f s, ratio %.2f, outputs %s"
                  % (kind, count, ours, " -n" if flag else "", theirs, ours / theirs, "same" if same else "DIFFER"))
            if not same:
                sys.exit(1)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Holds the sources to the layer table (layers.txt at the top of the tree).

Every source and header of a folder in the table, outside tests/, may
include headers of its own layer and of the layers below it only; every
CMakeLists.txt there may link only libraries of its own layer and below.
Each breach is printed as "file: includes header (layer above layer)" and
the check fails.

    layer-check.py SOURCE_DIR    checks the tree
    layer-check.py --self-test   checks the checker on a small made-up tree
"""
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
LIBRARY = re.compile(r'(?:kr_component_library|add_library)\(\s*(kr_\w+)')
LINK = re.compile(r'(?:kr_component_library\(\s*\w+|target_link_libraries\(\s*[\w-]+)([^)]*)\)', re.S)
SOURCE_SUFFIXES = ('.h', '.hpp', '.c', '.cc', '.cpp')


def read_table(root):
    layers = []
    with open(os.path.join(root, 'layers.txt'), encoding='utf-8') as table:
        for line in table:
            line = line.split('#', 1)[0].strip()
            if line:
                layers.append(line.rstrip('/'))
    return {folder: rank for rank, folder in enumerate(layers)}


def layer_of(path, ranks):
    """The folder of the table that holds path (the longest that does), or None."""
    best = None
    for folder in ranks:
        if (path == folder or path.startswith(folder + '/')) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def held_files(root, ranks):
    for folder in ranks:
        top = os.path.join(root, folder)
        for directory, subdirectories, files in os.walk(top):
            subdirectories[:] = sorted(d for d in subdirectories if d != 'tests')
            for name in sorted(files):
                path = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, '/')
                if layer_of(path, ranks) == folder:
                    yield path


def check(root):
    ranks = read_table(root)
    breaches = []
    libraries = {}
    cmake_files = []
    for path in held_files(root, ranks):
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as source:
            text = source.read()
        if os.path.basename(path) == 'CMakeLists.txt':
            cmake_files.append((path, text))
            for library in LIBRARY.findall(text):
                libraries[library] = layer_of(path, ranks)
                libraries[library + '_win32'] = layer_of(path, ranks)
        if not path.endswith(SOURCE_SUFFIXES):
            continue
        own = layer_of(path, ranks)
        for header in INCLUDE.findall(text):
            if '/tests/' in '/' + header:
                breaches.append(f'{path}: includes {header} (a test header)')
                continue
            theirs = layer_of(header, ranks)
            if theirs is not None and ranks[theirs] > ranks[own]:
                breaches.append(f'{path}: includes {header} ({theirs} is above {own})')
    for path, text in cmake_files:
        own = layer_of(path, ranks)
        for items in LINK.findall(text):
            for library in re.findall(r'\bkr_\w+', items):
                theirs = libraries.get(library)
                if theirs is not None and ranks[theirs] > ranks[own]:
                    breaches.append(f'{path}: links {library} ({theirs} is above {own})')
    return breaches


def self_test():
    files = {
        'layers.txt': '# bottom up\nlow\nhigh\n',
        'low/CMakeLists.txt': 'kr_component_library(kr_low LINK kr_high)\n',
        'low/a.cpp': '#include "low/a.h"\n#include "high/b.h"\n#include <vector>\n',
        'low/a.h': '#include "low/tests/fake.h"\n',
        'low/tests/a-test.cpp': '#include "high/b.h"\n',
        'high/CMakeLists.txt': 'kr_component_library(kr_high LINK kr_low)\n',
        'high/b.h': '#include "low/a.h"\n',
        'other/c.cpp': '#include "high/b.h"\n',
    }
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), 'w', encoding='utf-8') as out:
                out.write(text)
        found = check(root)
    expected = [
        'low/a.cpp: includes high/b.h (high is above low)',
        'low/a.h: includes low/tests/fake.h (a test header)',
        'low/CMakeLists.txt: links kr_high (high is above low)',
    ]
    if sorted(found) != sorted(expected):
        print('self-test: expected', expected, 'found', found)
        return 1
    print('self-test passed')
    return 0


def main(arguments):
    if arguments == ['--self-test']:
        return self_test()
    if len(arguments) != 1:
        print(__doc__)
        return 2
    breaches = check(arguments[0])
    for breach in breaches:
        print(breach)
    if breaches:
        print(f'{len(breaches)} breaches of the layer table')
        return 1
    print('every file keeps to the layer table')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))

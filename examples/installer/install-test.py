#!/usr/bin/env python3
"""Packs the example installer with kr-pack for the Winelib build, runs it
headless under wine into a fresh folder, in an environment without a locale,
and checks what it installed: the payload's tree of folders, every member
byte for byte, the patched release notes, its progress lines and its exit
code, after refusing a second argument. It installs again from a payload
that zip -r made of the same tree and an empty folder, which holds an entry
for each folder. It runs it once more
with its window, clicks the window's "Install" button with window-click and
checks that it installs and ends by itself, installs with the keyboard alone
(Tab or Shift+Tab to the button, Space or Return) through window-keys, and
checks that closing the window before the install (its close box, Alt+F4)
ends with exit code 6, says so and installs nothing. It installs into folders that
hold files already, a read-only one or a file where a folder goes, and
checks that it fails, says why (on standard error with its window) and
leaves them as they were. It installs a payload that python3's zipfile made
(spaces, composed and decomposed names, empty files and folders, stored
members) and checks it against zipfile's reading, and checks that payloads
whose members share their bytes (a bomb) or whose directory names were
damaged are refused with nothing written, and that an install failing on a
path too long for Windows removes the folders it made. Then it breaks the
packed project four ways (a wrong digest, a truncated capsule, a section of a
kind no project has, bytes after the capsule) and checks that each run ends
at start-up with the error text on standard error, a nonzero exit code and
nothing installed.

    install-test.py KR-PACK INSTALLER.exe.so WINE-RUN EXAMPLE-FOLDER WORK-FOLDER WINDOW-CLICK.exe.so \
        WINDOW-KEYS.exe.so

The wine runner needs WINEPREFIX (and the KR_* variables it reads) in the
environment, as the wine tests have them.
"""
import filecmp
import importlib.util
import io
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import unicodedata
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PATCHED = "notes-1.1.txt"


def load_capsule_writer():
    path = os.path.join(HERE, "..", "..", "engine", "installer", "tests", "make-capsule.py")
    spec = importlib.util.spec_from_file_location("make_capsule", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


capsule_writer = load_capsule_writer()


def fail(message, run=None):
    if run is not None:
        message += "\n--- exit code %d\n--- standard output\n%s--- standard error\n%s" % (
            run.returncode, text(run.stdout), text(run.stderr))
    sys.exit("install-test: " + message)


def text(output):
    return output if isinstance(output, str) else output.decode("utf-8", "replace")


def parse_sections(data):
    """The (kind, body) pairs of decompressed capsule bytes."""
    parts = []
    offset = 0
    while offset + 4 <= len(data):
        (word,) = struct.unpack_from(">I", data, offset)
        kind, length, size = (word >> 24) & 0x7F, word & 0xFFFFFF, 4
        if word & 0x80000000:
            (extension,) = struct.unpack_from(">I", data, offset + 4)
            kind |= (extension >> 8) << 7
            length |= (extension & 0xFF) << 24
            size = 8
        parts.append((kind, data[offset + size:offset + size + length]))
        offset += size + length + (-length % 4)
    return parts


def decompress(capsule):
    inflater = zlib.decompressobj(-15)
    data = inflater.decompress(capsule)
    if not inflater.eof:
        fail("the packed capsule is no whole raw deflate stream")
    return data


def rebuild(parts):
    return b"".join(capsule_writer.section(kind, body) for kind, body in parts)


def wrong_digest(capsule):
    digest = capsule_writer.KINDS["digest"]
    parts = parse_sections(decompress(capsule))
    if digest not in [kind for kind, _ in parts]:
        fail("the packed capsule carries no digest section")
    parts = [(kind, bytes([body[0] ^ 1]) + body[1:] if kind == digest else body) for kind, body in parts]
    return capsule_writer.compress(rebuild(parts))


def truncated(capsule):
    return capsule[:len(capsule) // 2 // 4 * 4]


def unknown_section(capsule):
    parts = [part for part in parse_sections(decompress(capsule))
             if part[0] not in (capsule_writer.KINDS["digest"], capsule_writer.KINDS["end"])]
    parts.insert(1, (5, b"\0" * 8))
    return capsule_writer.capsule(parts)


def junk_after(capsule):
    return capsule + b"junk" * 25


# Each broken capsule, and what start-up says about it, naming the file.
BROKEN = [
    ("wrong-digest", wrong_digest, r"^ERROR: Initialization Error: project checksum mismatch in \S+\.exe\.dat$"),
    ("truncated", truncated, r"^ERROR: Initialization Error: \S.* in \S+\.exe\.dat$"),
    ("unknown-section", unknown_section,
     r"^ERROR: Initialization Error: unrecognized section encountered in \S+\.exe\.dat$"),
    ("junk-after", junk_after, r"^ERROR: Initialization Error: \S.* in \S+\.exe\.dat$"),
]

LOCALE_VARIABLES = ("LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LC_COLLATE")


def run_installer(wine_run, program, target, without_locale=False, more=()):
    environment = dict(os.environ)
    if without_locale:
        for name in LOCALE_VARIABLES:
            environment.pop(name, None)
    return subprocess.run([wine_run, program, "-ui", target] + list(more), capture_output=True, env=environment,
                          timeout=300)


# The page's window and the middle of its "Install" button, as main.kr
# places it.
WINDOW_TITLE = "Example Installer"
INSTALL_BUTTON = (80, 75)


def run_windowed(wine_run, program, target, clicker, keys=None, typist=None):
    """Runs the installer with its window, clicks its Install button (or,
    given keys, types them into the window with the window-keys program)
    and waits for it to end by itself."""
    installer = subprocess.Popen([wine_run, program, target], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 start_new_session=True)
    if keys is None:
        driver = [clicker, WINDOW_TITLE] + [str(value) for value in INSTALL_BUTTON]
    else:
        driver = [typist, WINDOW_TITLE] + list(keys)
    try:
        click = subprocess.run([wine_run] + driver, capture_output=True, timeout=120)
        if click.returncode != 0:
            raise subprocess.TimeoutExpired(clicker, 0, click.stdout, click.stderr)
        stdout, stderr = installer.communicate(timeout=120)
    except subprocess.TimeoutExpired as error:
        os.killpg(installer.pid, signal.SIGKILL)
        stdout, stderr = installer.communicate()
        fail("the windowed installer was not clicked through to its end (%s)" % text(error.stderr or b"time-out"),
             subprocess.CompletedProcess(installer.args, installer.returncode, stdout, stderr))
    return subprocess.CompletedProcess(installer.args, installer.returncode, stdout, stderr)


def tree(folder):
    """The files and the folders under the folder, by their paths relative
    to it."""
    files, folders = set(), set()
    for root, subfolders, names in os.walk(folder):
        folders.update(os.path.relpath(os.path.join(root, name), folder) for name in subfolders)
        files.update(os.path.relpath(os.path.join(root, name), folder) for name in names)
    return files, folders


def progress_line(name, size):
    """What the engine prints as 8-bit native text, in which a character
    beyond Latin-1 becomes a question mark."""
    return ("copying %s %d/%d" % (name, size, size)).encode("latin-1", "replace")


def check_install(run, payload, expected, target, printed=True):
    if run.returncode != 0:
        fail("the installer did not end with exit code 0", run)
    members, folders = tree(payload)
    installed, made = tree(target)
    if installed != members | {PATCHED} or made != folders:
        fail("installed %s in %s, not the payload's %s and %s in %s" % (
            sorted(installed), sorted(made), sorted(members), PATCHED, sorted(folders)), run)
    for name in sorted(members):
        if not filecmp.cmp(os.path.join(payload, name), os.path.join(target, name), shallow=False):
            fail("%s differs from the payload's" % name, run)
    if not filecmp.cmp(os.path.join(expected, PATCHED), os.path.join(target, PATCHED), shallow=False):
        fail("the patched %s is not the expected one" % PATCHED, run)
    if not printed:
        return
    lines = run.stdout.splitlines()
    if b"Example installer starting" not in lines:
        fail("the start-up script printed nothing", run)
    for name in sorted(members):
        size = os.path.getsize(os.path.join(payload, name))
        if progress_line(name, size) not in lines:
            fail("no progress line says all of %s was copied" % name, run)
    if not any(re.fullmatch(rb"installed %d files into .+" % len(members), line) for line in lines):
        fail("the installer did not say it was done", run)


def snapshot(folder):
    """Every path under the folder with its kind, mode and bytes."""
    state = {}
    for root, subfolders, names in os.walk(folder):
        for name in subfolders + names:
            path = os.path.join(root, name)
            with_bytes = None
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    with_bytes = f.read()
            state[os.path.relpath(path, folder)] = (os.stat(path).st_mode, with_bytes)
    return state


def write_files(folder, files):
    for name, (content, mode) in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content)
        os.chmod(path, mode)


# Targets holding files the install cannot replace, what it says and its
# exit code: refused before anything is written, or undone after a failure
# part of the way.
IN_THE_WAY = [
    ("read-only", {"readme.txt": (b"old readme\n", 0o644), "mine.txt": (b"the user's\n", 0o644),
                   "logo.bin": (b"old logo\n", 0o444)}, rb"^could not copy logo\.bin: .*read-only", 4),
    ("read-only-nested", {"docs/guide/keyboard.txt": (b"old keys\n", 0o444)},
     rb"^could not copy docs/guide/keyboard\.txt: .*read-only", 4),
    ("file-for-a-folder", {"docs/\u00fcbersetzungen": (b"in the way\n", 0o644)}, rb"^removed what was installed$", 4),
    ("folder-for-the-patched", {"notes-1.1.txt/kept": (b"kept\n", 0o644)},
     rb"^could not patch notes-1\.0\.txt: ", 5),
]


def check_in_the_way(wine_run, program, work, clicker):
    """Each target of IN_THE_WAY without a user interface, and the first
    with its window, whose failure goes to standard error."""
    cases = [(name, files, said, code, False) for name, files, said, code in IN_THE_WAY]
    cases.append(("windowed-" + IN_THE_WAY[0][0],) + IN_THE_WAY[0][1:] + (True,))
    for name, files, said, code, windowed in cases:
        target = os.path.join(work, "in-the-way", name)
        os.makedirs(target)
        write_files(target, files)
        before = snapshot(target)
        if windowed:
            run = run_windowed(wine_run, program, target, clicker)
        else:
            run = run_installer(wine_run, program, target)
        if run.returncode != code:
            fail("the install into a target with %s did not end with exit code %d" % (name, code), run)
        if not re.search(said, run.stderr if windowed else run.stdout, re.M):
            fail("the install into a target with %s did not say %s" % (name, said), run)
        after = snapshot(target)
        if after != before:
            fail("the failed install into a target with %s left %s, not %s" % (name, sorted(after), sorted(before)),
                 run)
        for path in files:
            os.chmod(os.path.join(target, path), 0o644)


def python_zip(members):
    """A payload that python3's zipfile made of (name, bytes, method) members,
    a name ending in "/" a folder entry."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name, data, method in members:
            archive.writestr(zipfile.ZipInfo(name), data, method)
    return buffer.getvalue()


CAFE = "caf\u00e9.txt"
# Names with spaces, nested folders, a name beyond ASCII in both its
# composed and its decomposed form (two files to Windows), empty files
# stored and deflated, an empty folder entry, a stored member and a name
# with backslashes between its folders, as some Windows tools write them.
PYTHON_MEMBERS = [
    ("a folder/with spaces/a file.txt", b"spaced\n" * 300, zipfile.ZIP_DEFLATED),
    ("names/" + unicodedata.normalize("NFC", CAFE), b"composed\n", zipfile.ZIP_DEFLATED),
    ("names/" + unicodedata.normalize("NFD", CAFE), b"decomposed\n", zipfile.ZIP_DEFLATED),
    ("empty-stored", b"", zipfile.ZIP_STORED),
    ("empty-deflated", b"", zipfile.ZIP_DEFLATED),
    ("nothing here/", b"", zipfile.ZIP_STORED),
    ("stored.bin", bytes(range(256)) * 64, zipfile.ZIP_STORED),
    ("windows tool\\wrote\\backslashes.txt", b"between folders\n", zipfile.ZIP_DEFLATED),
]


def central_entries(data):
    """(offset, name) of each central directory entry."""
    end = data.rindex(b"PK\x05\x06")
    count, _, offset = struct.unpack_from("<HII", data, end + 10)
    entries = []
    for _ in range(count):
        n, m, k = struct.unpack_from("<HHH", data, offset + 28)
        entries.append((offset, data[offset + 46:offset + 46 + n]))
        offset += 46 + n + m + k
    return entries


def shared_member_bomb():
    """Twenty entries that all name the data of one member of 8 MiB of
    zeros, each under its own name: some 10 KiB that would write 160 MiB."""
    data = python_zip([("zeros.bin", bytes(8 << 20), zipfile.ZIP_DEFLATED)])
    (offset, name), = central_entries(data)
    directory = data.rindex(b"PK\x05\x06")
    (start,) = struct.unpack_from("<I", data, directory + 16)
    entries = b""
    for i in range(20):
        entry = bytearray(data[offset:offset + 46])
        struct.pack_into("<H", entry, 28, len(b"zeros00.bin"))
        entries += bytes(entry) + b"zeros%02d.bin" % i
    return data[:start] + entries + struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 20, 20, len(entries), start, 0)


def flipped_directory_name():
    """A byte of a name in the central directory flipped, which no checksum
    covers: the member would be written under a name of no one's choosing."""
    data = bytearray(python_zip([("kept.txt", b"kept\n", zipfile.ZIP_DEFLATED),
                                 ("settings.cfg", b"key=value\n", zipfile.ZIP_DEFLATED)]))
    offset, name = central_entries(bytes(data))[1]
    data[offset + 46 + 4] ^= 0xFF
    return bytes(data)


# Payloads the installer must refuse before writing anything.
HOSTILE_PAYLOADS = [("shared-member-bomb", shared_member_bomb), ("flipped-directory-name", flipped_directory_name)]


def with_payload(program, packed, folder, payload):
    """The packed installer in a folder of its own, with that payload."""
    os.makedirs(os.path.join(folder, "target"))
    shutil.copy(program, os.path.join(folder, "installer.exe.so"))
    shutil.copy(packed + ".exe.dat", os.path.join(folder, "installer.exe.dat"))
    with open(os.path.join(folder, "installer.exe.payload"), "wb") as f:
        f.write(payload)
    return os.path.join(folder, "installer.exe.so"), os.path.join(folder, "target")


def check_python_payload(wine_run, program, packed, work):
    """Installs a payload of PYTHON_MEMBERS and checks it against zipfile's
    own reading of it: every file byte for byte, every folder, nothing else."""
    payload = python_zip(PYTHON_MEMBERS)
    installer, target = with_payload(program, packed, os.path.join(work, "python-zip"), payload)
    run = run_installer(wine_run, installer, target)
    if run.returncode != 0:
        fail("the installer did not install the payload python3's zipfile made", run)
    files, folders = set(), set()
    with zipfile.ZipFile(io.BytesIO(payload)) as archive:
        for info in archive.infolist():
            # As unzip does, a backslash is read as the separator it stands for.
            info.filename = info.filename.replace("\\", "/")
            parts = info.filename.rstrip("/").split("/")
            folders.update("/".join(parts[:i]) for i in range(1, len(parts)))
            if info.is_dir():
                folders.add(info.filename.rstrip("/"))
                continue
            files.add(info.filename)
            path = os.path.join(target, info.filename)
            if not os.path.isfile(path) or open(path, "rb").read() != archive.read(info):
                fail("%s is not what python3's zipfile reads in the payload" % ascii(info.filename), run)
    installed, made = tree(target)
    if installed != files or made != folders:
        fail("installed %s in %s, not zipfile's %s in %s" % (
            ascii(sorted(installed)), ascii(sorted(made)), ascii(sorted(files)), ascii(sorted(folders))), run)


def check_hostile_payloads(wine_run, program, packed, work):
    for name, make in HOSTILE_PAYLOADS:
        folder = os.path.join(work, name)
        installer, target = with_payload(program, packed, folder, make())
        run = run_installer(wine_run, installer, target)
        if run.returncode != 3 or b"could not open the payload" not in run.stdout:
            fail("the %s payload was not refused with exit code 3" % name, run)
        if os.listdir(target) or sorted(os.listdir(folder)) != sorted(
                ["installer.exe.so", "installer.exe.dat", "installer.exe.payload", "target"]):
            fail("the refused %s payload left %s" % (name, sorted(tree(folder)[0])), run)


def check_long_path(wine_run, program, packed, work):
    """A member whose path in the target passes the 260 characters Windows
    allows, in a folder the install makes: wine writes no such file, and the
    install that fails on it must leave the target as it was, that folder
    too, not only say so."""
    name = "deep/" + "x" * 240 + ".txt"
    installer, target = with_payload(program, packed, os.path.join(work, "long-path"),
                                     python_zip([("first.txt", b"first\n", zipfile.ZIP_DEFLATED),
                                                 (name, b"long\n", zipfile.ZIP_DEFLATED)]))
    run = run_installer(wine_run, installer, target)
    if run.returncode == 0:
        return
    installed = tree(target)
    if run.returncode != 4 or installed != (set(), set()):
        fail("the failed install of a path too long left %s" % sorted(installed[0] | installed[1]), run)


# Keys a person at the keyboard installs with: Tab (or Shift+Tab) to the
# Install button, then Space on it or Return for the default button.
INSTALL_KEYS = [("tab", "space"), ("shift+tab", "enter")]

# Ways a person closes the window: its close box and Alt+F4.
CLOSINGS = [("close-box", ("close",)), ("alt-f4", ("alt+f4",))]


def check_keyboard_and_closing(wine_run, program, payload, expected, work, clicker, typist):
    """Installs through the keyboard alone, and checks that closing the
    window before the install ends with its own code, says so and installs
    nothing."""
    for keys in INSTALL_KEYS:
        target = os.path.join(work, "keyed", "-".join(keys))
        os.makedirs(target)
        check_install(run_windowed(wine_run, program, target, clicker, keys, typist), payload, expected, target,
                      printed=False)
    for name, keys in CLOSINGS:
        target = os.path.join(work, "closed", name)
        os.makedirs(target)
        run = run_windowed(wine_run, program, target, clicker, keys, typist)
        if run.returncode != 6:
            fail("closing the window with %s before the install did not end with exit code 6" % name, run)
        if not re.search(rb"^the window was closed before the install: nothing was installed into .*" +
                         re.escape(name.encode()), run.stderr, re.M):
            fail("closing the window with %s did not say that nothing was installed" % name, run)
        if os.listdir(target):
            fail("closing the window with %s installed %s" % (name, sorted(os.listdir(target))), run)


def main(pack, installer, wine_run, example, work, clicker, typist):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    project = os.path.join(example, "project")
    payload = os.path.join(example, "payload")
    expected = os.path.join(example, "expected")
    packed = os.path.join(work, "packed", "installer")
    os.makedirs(os.path.dirname(packed))
    packing = subprocess.run([pack, project, payload, packed, "--winelib", installer],
                             capture_output=True, text=True)
    if packing.returncode != 0:
        fail("kr-pack failed", packing)
    program = packed + ".exe.so"
    for side in (program, packed + ".exe.dat", packed + ".exe.payload"):
        if not os.path.isfile(side):
            fail("kr-pack wrote no " + side)

    target = os.path.join(work, "target")
    os.makedirs(target)
    # A path with a space, not quoted, is two arguments: refused.
    run = run_installer(wine_run, program, target, more=["Folder"])
    if run.returncode != 2 or b"usage: installer" not in run.stdout or os.listdir(target):
        fail("a second argument was not refused with the usage and exit code 2", run)
    check_install(run_installer(wine_run, program, target, without_locale=True), payload, expected, target)

    # zip -r writes an entry for each folder, which the installer makes as a
    # folder, an empty one too. Debian's zip marks no name as UTF-8, so that
    # the installer would read a name beyond ASCII as 8-bit text: the copy
    # zipped leaves such names out.
    zipped = os.path.join(work, "zipped")
    tree_copy = os.path.join(zipped, "payload")
    shutil.copytree(payload, tree_copy, ignore=lambda _, names: [name for name in names if not name.isascii()])
    os.makedirs(os.path.join(tree_copy, "docs", "empty"))
    zipping = subprocess.run(["zip", "-q", "-r", "-X", "../installer.exe.payload", "."], cwd=tree_copy,
                             capture_output=True)
    if zipping.returncode != 0:
        fail("zip failed", zipping)
    shutil.copy(program, os.path.join(zipped, "installer.exe.so"))
    shutil.copy(packed + ".exe.dat", os.path.join(zipped, "installer.exe.dat"))
    zipped_target = os.path.join(zipped, "target")
    os.makedirs(zipped_target)
    check_install(run_installer(wine_run, os.path.join(zipped, "installer.exe.so"), zipped_target), tree_copy,
                  expected, zipped_target)

    # With a user interface the progress goes to the message box, not to
    # standard output: what it installed and its exit code tell.
    windowed_target = os.path.join(work, "windowed-target")
    os.makedirs(windowed_target)
    check_install(run_windowed(wine_run, program, windowed_target, clicker), payload, expected, windowed_target,
                  printed=False)

    check_keyboard_and_closing(wine_run, program, payload, expected, work, clicker, typist)
    check_in_the_way(wine_run, program, work, clicker)
    check_python_payload(wine_run, program, packed, work)
    check_hostile_payloads(wine_run, program, packed, work)
    check_long_path(wine_run, program, packed, work)

    with open(packed + ".exe.dat", "rb") as f:
        capsule = f.read()
    # The breakers take the capsule apart; it must come apart cleanly.
    data = decompress(capsule)
    if rebuild(parse_sections(data)) != data:
        fail("the packed capsule does not read as a run of sections")
    for name, breaker, reason in BROKEN:
        broken = os.path.join(work, name, "installer")
        os.makedirs(os.path.dirname(broken))
        shutil.copy(program, broken + ".exe.so")
        shutil.copy(packed + ".exe.payload", broken + ".exe.payload")
        with open(broken + ".exe.dat", "wb") as f:
            f.write(breaker(capsule))
        broken_target = os.path.join(work, name, "target")
        os.makedirs(broken_target)
        run = run_installer(wine_run, broken + ".exe.so", broken_target)
        if run.returncode == 0:
            fail("the %s capsule started" % name, run)
        if not re.search(reason, text(run.stderr), re.M):
            fail("the %s capsule's start-up error does not match %s" % (name, reason), run)
        if os.listdir(broken_target):
            fail("the %s capsule installed %s" % (name, sorted(os.listdir(broken_target))), run)
    shutil.rmtree(work)


if __name__ == "__main__":
    if len(sys.argv) != 8:
        sys.exit(__doc__)
    main(*sys.argv[1:])

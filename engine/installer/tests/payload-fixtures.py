#!/usr/bin/env python3
"""Makes payload archives for the installer's tests, describes them as
Python's zipfile reads them, and corrupts good ones in hostile ways. The
archive written or read comes last on every command line."""

import struct
import sys
import zipfile
import zlib

END_SIGNATURE = b"PK\x05\x06"
CENTRAL_SIGNATURE = b"PK\x01\x02"
ZIP64_LOCATOR_SIGNATURE = b"PK\x06\x07"


def pattern(size):
    unit = bytes((i * 7 + 3) % 251 for i in range(251))
    return (unit * (size // len(unit) + 1))[:size]


def make_members(path):
    """Stored, deflated and empty members, folders, UTF-8 names."""
    with zipfile.ZipFile(path, "w") as archive:
        archive.writestr(zipfile.ZipInfo("stored.txt"), b"stored bytes\n" * 40)
        archive.writestr("deflated.txt", b"deflated text, said again. " * 500, zipfile.ZIP_DEFLATED)
        archive.writestr("empty-stored", b"", zipfile.ZIP_STORED)
        archive.writestr("empty-deflated", b"", zipfile.ZIP_DEFLATED)
        archive.writestr(zipfile.ZipInfo("folder/"), b"")
        archive.writestr("folder/inner/leaf.bin", bytes(range(256)) * 3, zipfile.ZIP_DEFLATED)
        archive.writestr("r\u00e9pertoire/na\u00efve-\u20ac.txt", "caf\u00e9".encode(), zipfile.ZIP_DEFLATED)
        archive.writestr("chunks.bin", pattern(200000), zipfile.ZIP_DEFLATED)


def make_lookalike(mode, path):
    """Two members, with bytes that only look like a ZIP64 archive's: a
    stray end record of ZIP64 markers in the archive comment, or a ZIP64
    locator's signature as the last entry's comment, just before the end
    record."""
    with zipfile.ZipFile(path, "w") as archive:
        archive.writestr("first.txt", b"first\n" * 10, zipfile.ZIP_DEFLATED)
        info = zipfile.ZipInfo("last.txt")
        if mode == "locator-in-entry-comment":
            info.comment = ZIP64_LOCATOR_SIGNATURE + bytes(16)
        archive.writestr(info, b"last\n")
        if mode == "end-record-in-comment":
            archive.comment = END_SIGNATURE + b"\xff" * 16 + b"\0\0"


def make_big(size, path):
    with zipfile.ZipFile(path, "w") as archive:
        info = zipfile.ZipInfo("big.bin")
        info.compress_type = zipfile.ZIP_DEFLATED
        # Whole periods per write keep the pattern continuous.
        block = pattern(251 * 4096)
        with archive.open(info, "w") as member:
            for offset in range(0, size, len(block)):
                member.write(block[:size - offset])


def make_names(*names_then_path):
    *names, path = names_then_path
    with zipfile.ZipFile(path, "w") as archive:
        for name in names:
            archive.writestr(name, name.encode() * 3, zipfile.ZIP_DEFLATED)


def make_raw(*hex_names_then_path):
    """Stored members written by hand under names given in hex, whatever
    bytes they hold, without the cleaning zipfile does (it cuts a name at a
    NUL); each member holds its own name."""
    *hex_names, path = hex_names_then_path
    body, directory = b"", b""
    for name in (bytes.fromhex(text) for text in hex_names):
        crc = zlib.crc32(name)
        directory += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 0, 0, 0, crc, len(name), len(name),
                                 len(name), 0, 0, 0, 0, 0, len(body)) + name
        body += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 0, 0, 0, crc, len(name), len(name), len(name),
                            0) + name + name
    count = len(hex_names)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(directory), len(body), 0)
    with open(path, "wb") as file:
        file.write(body + directory + end)


def raw_name(info):
    return info.filename.encode("utf-8" if info.flag_bits & 0x800 else "cp437")


def manifest(path, folder):
    """One line per member: index, raw name in hex, whether the name is
    flagged as UTF-8, CRC-32, sizes, method; the contents of members under
    1 MiB go to folder/<index>."""
    lines = []
    with zipfile.ZipFile(path) as archive:
        for index, info in enumerate(archive.infolist()):
            if info.file_size < (1 << 20):
                with open("%s/%d" % (folder, index), "wb") as out:
                    out.write(archive.read(info))
            lines.append("%d %s %d %d %d %d %d\n" % (index, raw_name(info).hex() or "-", info.flag_bits >> 11 & 1,
                                                     info.CRC, info.file_size, info.compress_size,
                                                     info.compress_type))
    with open("%s/manifest" % folder, "w") as out:
        out.writelines(lines)


def central_entries(data):
    """Offsets of the central entries, walked from the end record."""
    end = data.rindex(END_SIGNATURE)
    count, _, offset = struct.unpack_from("<HII", data, end + 10)
    entries = []
    for _ in range(count):
        entries.append(offset)
        n, m, k = struct.unpack_from("<HHH", data, offset + 28)
        offset += 46 + n + m + k
    return end, entries


def central(data, name):
    for offset in central_entries(data)[1]:
        n = struct.unpack_from("<H", data, offset + 28)[0]
        if data[offset + 46:offset + 46 + n] == name.encode():
            return offset
    raise KeyError(name)


def put(data, offset, form, *values):
    struct.pack_into(form, data, offset, *values)


def local_offset(data, name):
    return struct.unpack_from("<I", data, central(data, name) + 42)[0]


def member_data(data, name):
    local = local_offset(data, name)
    n, m = struct.unpack_from("<HH", data, local + 26)
    return local + 30 + n + m


# Each corruption edits a copy of a good archive (made by make_members).
def more_entries_than_written(data):
    end = central_entries(data)[0]
    count = struct.unpack_from("<H", data, end + 10)[0]
    put(data, end + 8, "<HH", count + 1, count + 1)


def entry_signature(data):
    put(data, central_entries(data)[1][2], "<I", 0x12345678)


def name_past_end_record(data):
    put(data, central_entries(data)[1][-1] + 28, "<H", 0xFFF0)


def local_signature(data):
    put(data, local_offset(data, "stored.txt"), "<I", 0)


def data_past_end(data):
    put(data, local_offset(data, "chunks.bin") + 28, "<H", 0xFFFF)


def stored_bytes(data):
    data[member_data(data, "stored.txt")] ^= 0xFF


def deflate_stream(data):
    start = member_data(data, "deflated.txt")
    for i in range(start, start + 16):
        data[i] = 0xFF


def end_record_zip64(data):
    # A directory offset of markers would fail the end record's own checks;
    # a total of entries of markers leaves them passed.
    put(data, central_entries(data)[0] + 10, "<H", 0xFFFF)


def overlong_comment(data):
    end = central_entries(data)[0]
    put(data, end + 20, "<H", 1)


def fake_end_record_after(data):
    data += END_SIGNATURE + struct.pack("<HHHHIIH", 0, 0, 0, 0, 0, 0, 1000)


def directory_without_end(data):
    del data[central_entries(data)[0]:]


def local_name_differs(data):
    data[local_offset(data, "stored.txt") + 30] ^= 0x20


def entries_share_a_member(data):
    """Every entry after the first names the first member's bytes, each
    under its own name, as a bomb of overlapping members does."""
    end, entries = central_entries(data)
    first = struct.unpack_from("<I", data, entries[0] + 42)[0]
    for offset in entries[1:]:
        put(data, offset + 42, "<I", first)


def data_over_next_member(data):
    """The deflated member's data runs on over the member after it."""
    put(data, central(data, "deflated.txt") + 20, "<I",
        local_offset(data, "empty-stored") - member_data(data, "deflated.txt") + 1)


# Corruptions that set one field of a member's central entry: the member,
# the field's offset in the entry, its form and the value.
CENTRAL_EDITS = {
    "compressed-size-past-directory": ("deflated.txt", 20, "<I", "directory + 1"),
    "local-offset-past-directory": ("stored.txt", 42, "<I", "directory + 1"),
    "stored-crc": ("stored.txt", 16, "<I", 42),
    "deflated-crc": ("deflated.txt", 16, "<I", 42),
    "encrypted": ("deflated.txt", 8, "<H", 0x0001),
    "data-descriptor": ("deflated.txt", 8, "<H", 0x0008),
    "zip64-sizes": ("deflated.txt", 20, "<I", 0xFFFFFFFF),
    "declared-smaller": ("chunks.bin", 24, "<I", 1000),
    "declared-larger": ("chunks.bin", 24, "<I", 200001),
    "stored-sizes-differ": ("stored.txt", 20, "<I", 10),
    "stored-declared-huge": ("stored.txt", 24, "<I", 0xFFFFFFF0),
    "unknown-method": ("deflated.txt", 10, "<H", 12),
}


def central_edit(member, offset, form, value):
    def edit(data):
        directory = central_entries(data)[1][0]
        put(data, central(data, member) + offset, form, directory + 1 if value == "directory + 1" else value)
    return edit


CORRUPTIONS = {function.__name__.replace("_", "-"): function for function in (
    more_entries_than_written, entry_signature, name_past_end_record, local_signature, data_past_end,
    stored_bytes, deflate_stream, end_record_zip64, overlong_comment, fake_end_record_after,
    directory_without_end, local_name_differs, entries_share_a_member, data_over_next_member)}
CORRUPTIONS.update({mode: central_edit(*edit) for mode, edit in CENTRAL_EDITS.items()})


def corrupt(mode, source, target):
    with open(source, "rb") as file:
        data = bytearray(file.read())
    CORRUPTIONS[mode](data)
    with open(target, "wb") as file:
        file.write(data)


def bomb(size, declared, path):
    """A member of `size` zeros whose directory declares `declared` bytes."""
    stream = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = stream.compress(bytes(size)) + stream.flush()
    name = b"bomb.bin"
    crc = zlib.crc32(bytes(min(size, declared)))
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0, crc, len(packed), declared, len(name), 0)
    directory = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, 0, 0, crc, len(packed), declared,
                            len(name), 0, 0, 0, 0, 0, 0)
    body = local + name + packed
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(directory) + len(name), len(body), 0)
    with open(path, "wb") as file:
        file.write(body + directory + name + end)


def main(command, *arguments):
    if command == "members":
        make_members(*arguments)
    elif command == "lookalike":
        make_lookalike(*arguments)
    elif command == "big":
        make_big(int(arguments[0]), arguments[1])
    elif command == "names":
        make_names(*arguments)
    elif command == "raw":
        make_raw(*arguments)
    elif command == "manifest":
        manifest(*arguments)
    elif command == "corrupt":
        corrupt(*arguments)
    elif command == "bomb":
        bomb(int(arguments[0]), int(arguments[1]), arguments[2])
    else:
        raise SystemExit("unknown command " + command)


if __name__ == "__main__":
    main(*sys.argv[1:])

#!/usr/bin/env python3
"""Packs the asset tree into the archive "Assets/data.jet" and writes its digest "Assets/data.brz".

  pack.py ROOT LIST SETTINGS   packs the files LIST names (paths below ROOT, one a line) in name
                               order into ROOT/Assets/data.jet and writes ROOT/Assets/data.brz

The archive is a zip whose members are deflated and sealed with the traditional zip cipher
under the archive password. The digest file's fourth line holds, from its fourteenth character,
the salted digest the game computes at start-up: MD5 of the salt A as 8 hex digits, B as 16,
the archive's MD5 as 32 and C as 8. Settings come from the environment:
KESH5_ARCHIVE_PASSWORD, KESH5_DATA_SALT_A, KESH5_DATA_SALT_B, KESH5_DATA_SALT_C (numbers,
decimal or 0x-hex). The output is byte-identical for identical input: no time stamps, fixed
compression, and the cipher's header bytes derived from the member instead of drawn at random.
"""
import hashlib
import pathlib
import struct
import sys
import zlib

import contentlib

ARCHIVE = "Assets/data.jet"
DIGEST = "Assets/data.brz"
DOS_DATE = (0 << 9) | (1 << 5) | 1  # 1980-01-01, the earliest a zip can say
DOS_TIME = 0


def crc_table():
    table = []
    for n in range(256):
        c = n
        for _ in range(8):
            c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
        table.append(c)
    return table


CRC_TABLE = crc_table()


class ZipCipher:
    """The traditional PKWARE stream cipher."""

    def __init__(self, password):
        self.keys = [0x12345678, 0x23456789, 0x34567890]
        for byte in password:
            self.update(byte)

    def update(self, byte):
        k0, k1, k2 = self.keys
        k0 = CRC_TABLE[(k0 ^ byte) & 0xFF] ^ (k0 >> 8)
        k1 = (k1 + (k0 & 0xFF)) & 0xFFFFFFFF
        k1 = (k1 * 134775813 + 1) & 0xFFFFFFFF
        k2 = CRC_TABLE[(k2 ^ (k1 >> 24)) & 0xFF] ^ (k2 >> 8)
        self.keys = [k0, k1, k2]

    def encrypt(self, data):
        # The update step inlined over locals: this loop is most of the packing time.
        table = CRC_TABLE
        k0, k1, k2 = self.keys
        out = bytearray(len(data))
        for i, plain in enumerate(data):
            temp = (k2 | 2) & 0xFFFF
            out[i] = plain ^ (((temp * (temp ^ 1)) >> 8) & 0xFF)
            k0 = table[(k0 ^ plain) & 0xFF] ^ (k0 >> 8)
            k1 = ((k1 + (k0 & 0xFF)) * 134775813 + 1) & 0xFFFFFFFF
            k2 = table[(k2 ^ (k1 >> 24)) & 0xFF] ^ (k2 >> 8)
        self.keys = [k0, k1, k2]
        return bytes(out)


def deflate(data):
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
    return compressor.compress(data) + compressor.flush()


def member_record(name, data, password):
    crc = zlib.crc32(data) & 0xFFFFFFFF
    packed = deflate(data)
    # Eleven header bytes that only depend on the member, then the CRC's high byte, which a
    # reader checks the password against.
    header = hashlib.sha256(b"kesh5-zip-header\0" + name.encode() + struct.pack("<I", crc)).digest()[:11]
    header += bytes([crc >> 24])
    sealed = ZipCipher(password).encrypt(header + packed)
    return crc, len(data), sealed


def build_zip(root, names, password):
    body = bytearray()
    central = bytearray()
    # Folder entries too, so the archive's folders can be listed.
    folders = {name[:i + 1] for name in names for i, char in enumerate(name) if char == "/"}
    entries = sorted(set(names) | folders)
    for name in entries:
        encoded = name.encode("utf-8")
        offset = len(body)
        if name in folders:
            crc, size, sealed, flags, method, mode = 0, 0, b"", 0x0800, 0, 0o040755
        else:
            crc, size, sealed = member_record(name, (root / name).read_bytes(), password)
            flags, method, mode = 0x0001 | 0x0800, 8, 0o100644  # encrypted, deflated; UTF-8 names
        body += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, flags, method, DOS_TIME, DOS_DATE, crc, len(sealed), size,
                            len(encoded), 0) + encoded + sealed
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 0x0314, 20, flags, method, DOS_TIME, DOS_DATE, crc,
                               len(sealed), size, len(encoded), 0, 0, 0, 0, mode << 16, offset) + encoded
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central), len(body), 0)
    if len(entries) > 0xFFFF or len(body) > 0xFFFFFFFF:
        raise ValueError("the archive outgrows the plain zip format")
    return bytes(body + central + end)


def salted_digest(archive, a, b, c):
    text = f"{a:08x}{b:016x}{hashlib.md5(archive).hexdigest()}{c:08x}"
    return hashlib.md5(text.encode("ascii")).hexdigest()


def digest_file(digest):
    # The game reads the 32 characters that begin 14 characters after the third line feed: the
    # fourth line's prefix is 13 characters long.
    prefix = "data digest: "
    assert len(prefix) == 13
    return ("kesh5 asset digest\n"
            "archive: " + ARCHIVE + "\n"
            "salts: the build's data-hash settings\n"
            + prefix + digest + "\n")


def setting_number(settings, key, bits):
    value = int(str(settings[key]), 0)
    if not 0 <= value < (1 << bits):
        raise SystemExit(f"pack.py: {key} does not fit in {bits} bits")
    return value


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1])
    names = sorted({line.strip() for line in pathlib.Path(argv[2]).read_text().splitlines() if line.strip()})
    settings = contentlib.load_manifest(argv[3])
    password = settings["archive_password"].encode("utf-8")
    if not password:
        raise SystemExit("pack.py: the archive password is empty")
    a = setting_number(settings, "salt_a", 32)
    b = setting_number(settings, "salt_b", 64)
    c = setting_number(settings, "salt_c", 32)

    names = [name for name in names if name not in (ARCHIVE, DIGEST)]
    archive = build_zip(root, names, password)
    contentlib.write_file(root / ARCHIVE, archive)
    contentlib.write_file(root / DIGEST, digest_file(salted_digest(archive, a, b, c)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

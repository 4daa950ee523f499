#!/usr/bin/env python3
"""Makes the weekly challenges the services double serves, from matches its relay recorded.

  challenges.py MANIFEST DEST       writes each challenge of the manifest to
                                    DEST/Assets/JSON/ServerSettings/Challenges/<id>.challenge
  challenges.py --list MANIFEST     prints the files it writes, one a line, below DEST
  challenges.py --inputs MANIFEST   prints the recordings it reads, one a line

The manifest: {"challenges": [{"id": …, "recording": <path below content/>, "metadata": {…}}]}.
A challenge file is what the game downloads: {"metadata": {"metadata": <the match record's
metadata>}, "replay": <base64 of the zlib-compressed recording>}, the recording byte for byte as
the relay wrote it (a header text, a header value, the record count, then per record its time,
player and body). A recording that does not read that way stops the build. The same inputs give
the same bytes: keys sorted, one compression level.
"""
import base64
import json
import pathlib
import re
import struct
import sys
import zlib

import contentlib

OUTPUT_FOLDER = "Assets/JSON/ServerSettings/Challenges"
# The ids the game takes into its download path.
CHALLENGE_ID = re.compile(r"^[A-Za-z0-9_-]{1,64}$")
# The game reads at most this many players' records; a body is never empty.
PLAYERS = 2


def challenges(manifest_path):
    manifest = contentlib.load_manifest(manifest_path)
    entries = manifest.get("challenges")
    if not isinstance(entries, list):
        raise ValueError(f"{manifest_path}: no \"challenges\" list")
    seen = set()
    for entry in entries:
        ident = entry.get("id", "")
        if not isinstance(ident, str) or not CHALLENGE_ID.match(ident) or ident in seen:
            raise ValueError(f"{manifest_path}: bad or repeated challenge id {ident!r}")
        seen.add(ident)
        if not isinstance(entry.get("metadata"), dict) or not isinstance(entry.get("recording"), str):
            raise ValueError(f"{manifest_path}: challenge {ident} needs a recording and a metadata object")
        yield entry


def recording_path(manifest_path, entry):
    return pathlib.Path(manifest_path).parent / entry["recording"]


def check_recording(path, data):
    """Reads the recording as the game does; raises ValueError naming what is wrong."""

    def take(offset, width):
        if offset + width > len(data):
            raise ValueError(f"{path}: ends inside a record at byte {offset}")
        return data[offset:offset + width], offset + width

    raw, at = take(0, 4)
    (header_length,) = struct.unpack("<I", raw)
    _, at = take(at, header_length)
    _, at = take(at, 4)
    raw, at = take(at, 4)
    (count,) = struct.unpack("<I", raw)
    if count == 0:
        raise ValueError(f"{path}: holds no records")
    for index in range(count):
        raw, at = take(at, 16)
        _, player, length = struct.unpack("<dII", raw)
        if player >= PLAYERS or length == 0:
            raise ValueError(f"{path}: record {index} has player {player} and {length} bytes")
        _, at = take(at, length)


def challenge_bytes(entry, data):
    document = {
        "metadata": {"metadata": entry["metadata"]},
        "replay": base64.b64encode(zlib.compress(data, 9)).decode("ascii"),
    }
    return (json.dumps(document, sort_keys=True, separators=(",", ":")) + "\n").encode("utf-8")


def main(argv):
    if len(argv) == 3 and argv[1] in ("--list", "--inputs"):
        for entry in challenges(argv[2]):
            if argv[1] == "--list":
                print(f"{OUTPUT_FOLDER}/{entry['id']}.challenge")
            else:
                print(recording_path(argv[2], entry).resolve())
        return 0
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    manifest_path, dest = argv[1], pathlib.Path(argv[2])
    for entry in challenges(manifest_path):
        path = recording_path(manifest_path, entry)
        data = path.read_bytes()
        check_recording(path, data)
        contentlib.write_file(dest / OUTPUT_FOLDER / f"{entry['id']}.challenge", challenge_bytes(entry, data))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

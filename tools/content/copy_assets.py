#!/usr/bin/env python3
"""Copies the text content as it stands, in one step rather than one process per file.

  copy_assets.py SOURCE DEST LIST   copies each file LIST names (paths below SOURCE, one a line)
                                    to the same path below DEST

Every file is written afresh, so each output is newer than every input of the step.
"""
import pathlib
import shutil
import sys


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    source, dest, listing = pathlib.Path(argv[1]), pathlib.Path(argv[2]), pathlib.Path(argv[3])
    for name in listing.read_text(encoding="utf-8").splitlines():
        if not name:
            continue
        origin = source / name
        target = dest / name
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(origin, target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

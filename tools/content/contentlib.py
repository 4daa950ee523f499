"""Helpers shared by the content generators: manifests, colours, deterministic files."""
import json
import os
import pathlib
import sys

# Pixel factor of each texture size class against the design size (ENGINEERING.md: the desktop
# reads the Tablet class, authored at twice the High size).
SIZE_CLASSES = {"High": 1, "Tablet": 2}

FONT_FOLDER = pathlib.Path("/usr/share/fonts/truetype/dejavu")


def load_manifest(path):
    with open(path, encoding="utf-8") as handle:
        return json.load(handle)


def colour(text):
    """"#rrggbb" or "#rrggbbaa" as an RGBA tuple."""
    value = text.lstrip("#")
    if len(value) not in (6, 8):
        raise ValueError(f"bad colour {text!r}")
    channels = [int(value[i:i + 2], 16) for i in range(0, len(value), 2)]
    if len(channels) == 3:
        channels.append(255)
    return tuple(channels)


def size_classes(manifest):
    names = manifest.get("size_classes", list(SIZE_CLASSES))
    for name in names:
        if name not in SIZE_CLASSES:
            raise ValueError(f"unknown size class {name!r}")
    return names


def face_path(name):
    path = FONT_FOLDER / name
    if not path.is_file():
        raise FileNotFoundError(f"{path} is missing; install fonts-dejavu-core")
    return str(path)


def write_file(path, data):
    """Writes bytes through a temporary file, so a reader never sees half a file. Always writes:
    the build compares time stamps, and an output older than its inputs would run again."""
    path = pathlib.Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    temporary = path.with_name(path.name + ".tmp")
    temporary.write_bytes(data)
    os.replace(temporary, path)


def png_bytes(image):
    """A PNG with fixed settings and no metadata, so equal pixels give equal bytes."""
    import io
    buffer = io.BytesIO()
    image.save(buffer, format="PNG", optimize=False, compress_level=9)
    return buffer.getvalue()


def next_power_of_two(value):
    result = 1
    while result < value:
        result *= 2
    return result


def shelf_pack(items, padding, max_width=4096):
    """Places (key, w, h) boxes on shelves; returns ({key: (x, y)}, width, height).

    Tallest first, then by key, so the layout depends only on the boxes. The page is the
    narrowest power-of-two square-ish area that holds them."""
    ordered = sorted(items, key=lambda item: (-item[2], -item[1], item[0]))
    area = sum((w + padding) * (h + padding) for _, w, h in ordered)
    widest = max((w for _, w, _ in ordered), default=1) + 2 * padding
    width = max(next_power_of_two(int(area ** 0.5)), next_power_of_two(widest), 16)
    while True:
        places = {}
        x = y = padding
        shelf = 0
        for key, w, h in ordered:
            if x + w + padding > width:
                x = padding
                y += shelf + padding
                shelf = 0
            places[key] = (x, y)
            x += w + padding
            shelf = max(shelf, h)
        height = next_power_of_two(y + shelf + padding)
        if height <= width * 2 or width >= max_width:
            return places, width, max(height, 16)
        width *= 2


def generator_main(argv, doc, build, outputs, inputs):
    """The command line the generators share: MANIFEST OUT_ROOT builds, --list MANIFEST prints what
    it writes and --inputs MANIFEST what it reads, each a ";"-separated line."""
    if len(argv) == 3 and argv[1] in ("--list", "--inputs"):
        manifest = load_manifest(argv[2])
        print(";".join(outputs(manifest) if argv[1] == "--list" else inputs(manifest)))
        return 0
    if len(argv) != 3:
        print(doc, file=sys.stderr)
        return 2
    build(load_manifest(argv[1]), pathlib.Path(argv[2]))
    return 0

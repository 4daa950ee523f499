#!/usr/bin/env python3
"""Draws the placement mask of every map side and writes it in the game's ".mask" form.

  masks.py MANIFEST OUT_ROOT     writes OUT_ROOT/Assets/JSON/LevelDefinitions/<map>/<map>_<side>.mask
  masks.py --list MANIFEST       prints the files it would write, relative to OUT_ROOT, with ";" between
  masks.py --inputs MANIFEST     prints the path files the drawings read, one a line
  masks.py --image MANIFEST MAP SIDE OUT.png   writes the drawn image of one side, to look at

Manifest: {"size": [w, h] cells, "path_width": points, "maps": {map: {"left": side, "right":
side}}}. A side draws, in this order, "water" shapes in blue, "blocked" shapes in red, then the
routes of the side's path file (content/Assets/JSON/LevelDefinitions/<map>/<map>_<side>.path,
its nodes and the gaps of links that are not teleports) as a band of "path_width" in red and
green: towers may stand on the road only if they are allowed on the path. Shapes are
{"rect": [x0, y0, x1, y1]}, {"ellipse": [x0, y0, x1, y1]} or {"polygon": [[x, y], ...]} in
cells, which are the side's points with the mask's corner at (0, 0).

The image becomes the mask as the map editor reads one: a channel above 10 sets the bit (red 1
blocked, green 2 path, blue 4 water, alpha 8), two cells a byte with the even cell in the low
half; then runs of at most 255 equal bytes over width × height / 2 bytes.
"""
import json
import pathlib
import struct
import sys

import contentlib

LEVEL_FOLDER = "Assets/JSON/LevelDefinitions"
SIDES = ("left", "right")
# A channel counts as set above this, as in the game's image conversion.
CHANNEL_THRESHOLD = 10
MAX_RUN = 255


def outputs(manifest):
    files = []
    for name in sorted(manifest["maps"]):
        for side in SIDES:
            files.append(f"{LEVEL_FOLDER}/{name}/{name}_{side}.mask")
    return files


def path_file(content_root, name, side):
    return pathlib.Path(content_root) / LEVEL_FOLDER / name / f"{name}_{side}.path"


def inputs(manifest, content_root):
    return [str(path_file(content_root, name, side)) for name in sorted(manifest["maps"]) for side in SIDES]


def draw_shape(draw, shape, fill):
    if "rect" in shape:
        x0, y0, x1, y1 = shape["rect"]
        draw.rectangle([x0, y0, x1 - 1, y1 - 1], fill=fill)
    elif "ellipse" in shape:
        draw.ellipse(shape["ellipse"], fill=fill)
    elif "polygon" in shape:
        draw.polygon([tuple(point) for point in shape["polygon"]], fill=fill)
    else:
        raise ValueError(f"unknown shape {shape!r}")


def route_segments(graph):
    """The segments quibs travel: along each node, and across each link that is not a teleport."""
    nodes = [[tuple(point) for point in node.get("Points", [])] for node in graph["Nodes"]]
    for points in nodes:
        for start, end in zip(points, points[1:]):
            yield start, end
    for link in graph.get("Links", []):
        if link["Flags"] & 4:
            continue
        start_points = nodes[link["Start"]]
        end_points = nodes[link["End"]]
        if start_points and end_points:
            yield start_points[-1], end_points[0]


def draw_side(manifest, side, graph):
    from PIL import Image, ImageDraw
    width, height = manifest["size"]
    band = manifest["path_width"]
    # Layers drawn apart and merged, so a later layer adds its bit to the cells beneath.
    water = Image.new("L", (width, height), 0)
    blocked = Image.new("L", (width, height), 0)
    path = Image.new("L", (width, height), 0)
    for shape in side.get("water", []):
        draw_shape(ImageDraw.Draw(water), shape, 255)
    for shape in side.get("blocked", []):
        draw_shape(ImageDraw.Draw(blocked), shape, 255)
    road = ImageDraw.Draw(path)
    for start, end in route_segments(graph):
        road.line([start, end], fill=255, width=band)
        for point in (start, end):
            radius = band / 2
            road.ellipse([point[0] - radius, point[1] - radius, point[0] + radius, point[1] + radius], fill=255)
    # The road is blocked to every tower that is not allowed on the path.
    red = Image.composite(Image.new("L", (width, height), 255), blocked, path)
    alpha = Image.new("L", (width, height), 0)
    return Image.merge("RGBA", (red, path, water, alpha))


def mask_bytes(image):
    width, height = image.size
    pixels = image.tobytes()
    cells = []
    for index in range(width * height):
        r, g, b, a = pixels[index * 4:index * 4 + 4]
        bits = 0
        bits |= 1 if r > CHANNEL_THRESHOLD else 0
        bits |= 2 if g > CHANNEL_THRESHOLD else 0
        bits |= 4 if b > CHANNEL_THRESHOLD else 0
        bits |= 8 if a > CHANNEL_THRESHOLD else 0
        cells.append(bits)
    packed = bytearray()
    for index in range(0, width * height - 1, 2):
        packed.append(cells[index] | (cells[index + 1] << 4))
    out = bytearray(struct.pack("<II", width, height))
    position = 0
    while position < len(packed):
        value = packed[position]
        count = 1
        while count < MAX_RUN and position + count < len(packed) and packed[position + count] == value:
            count += 1
        out += bytes((count, value))
        position += count
    return bytes(out)


def load_graph(content_root, name, side):
    with open(path_file(content_root, name, side), encoding="utf-8") as handle:
        return json.load(handle)


def main(argv):
    if len(argv) == 3 and argv[1] == "--list":
        print(";".join(outputs(contentlib.load_manifest(argv[2]))))
        return 0
    if len(argv) == 3 and argv[1] == "--inputs":
        manifest_path = pathlib.Path(argv[2])
        print("\n".join(inputs(contentlib.load_manifest(manifest_path), manifest_path.parent)))
        return 0
    if len(argv) == 6 and argv[1] == "--image":
        manifest_path = pathlib.Path(argv[2])
        manifest = contentlib.load_manifest(manifest_path)
        name, side = argv[3], argv[4]
        image = draw_side(manifest, manifest["maps"][name][side], load_graph(manifest_path.parent, name, side))
        # Opaque, so the picture shows what the alpha bit (unused here) would hide.
        contentlib.write_file(argv[5], contentlib.png_bytes(image.convert("RGB")))
        return 0
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    manifest_path = pathlib.Path(argv[1])
    manifest = contentlib.load_manifest(manifest_path)
    out_root = pathlib.Path(argv[2])
    for name in sorted(manifest["maps"]):
        for side in SIDES:
            image = draw_side(manifest, manifest["maps"][name][side], load_graph(manifest_path.parent, name, side))
            contentlib.write_file(out_root / LEVEL_FOLDER / name / f"{name}_{side}.mask", mask_bytes(image))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

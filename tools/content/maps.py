#!/usr/bin/env python3
"""Draws what a player sees of each map: its sheet (both halves' backgrounds and the cells of the
decorations) and each half's props layout with the small looping layouts it places.

  maps.py MANIFEST OUT_ROOT       writes, for each map of the manifest,
                                  OUT_ROOT/Assets/Textures/<class>/<map>.png and .xml,
                                  OUT_ROOT/Assets/JSON/LevelDefinitions/<map>/<map>_<side>.props and
                                  OUT_ROOT/Assets/JSON/LevelDefinitions/<map>/prop_<kind>_<n>.json
  maps.py --list MANIFEST         prints the files it would write, relative to OUT_ROOT, with ";" between
  maps.py --image MANIFEST MAP SIDE OUT.png   writes one half's background at the High size, to look at

The manifest is the one masks.py reads (content/maps.json). A map's "look" gives its colours:
"ground", "ground_light", "ground_dark", "water", "water_light", "shore", "blocked",
"blocked_edge", "path", "path_edge", "leaves", "leaves_dark", "trunk", "boat", "sail". A half
draws, in this order, ground with a scatter of light and dark tufts, water with its shore, the
blocked shapes, and the road along its path routes (as masks.py lays them) with an edge, a line
down the middle, a gate where a spawn node starts and a darker end where the road leaves. Its
"props" are {"kind": tree | bush | glint | boat, "at": [x, y]} in the half's cells; each becomes a
part of the half's props layout, drawn in the background pass (trees in the midlay pass, over
the quibs on the ground), and sways, breathes, twinkles or bobs on a loop of its own.

The sheet is named after the map, as the match loads it; its backgrounds are the mask's size in
design points, so the background lies exactly over the cells it shows.
"""
import json
import math
import pathlib
import random
import sys
from xml.sax.saxutils import quoteattr

import contentlib
import masks

LEVEL_FOLDER = masks.LEVEL_FOLDER
SIDES = masks.SIDES
PADDING = 2
# Phases of each looping decoration, so neighbours do not move in step.
PHASES = 3
# Layer bits of the prop manager's passes.
LAYER_BACKGROUND = 2
LAYER_MIDLAY = 4
KIND_LAYERS = {"tree": LAYER_MIDLAY, "bush": LAYER_BACKGROUND, "glint": LAYER_BACKGROUND, "boat": LAYER_BACKGROUND}
# Cell sizes in design points.
KIND_SIZES = {"tree": (30, 38), "bush": (18, 14), "glint": (9, 9), "boat": (28, 16)}
# Stage alignments: 0 centre, 4 bottom.
ALIGN_CENTRE = 0
ALIGN_BOTTOM = 4


def background_cell(side):
    return f"{side}_background"


def prop_layout(kind, phase):
    return f"prop_{kind}_{phase}.json"


def kinds_used(entry):
    used = set()
    for side in SIDES:
        for prop in entry[side].get("props", []):
            if prop["kind"] not in KIND_SIZES:
                raise ValueError(f"unknown prop kind {prop['kind']!r}")
            used.add(prop["kind"])
    return sorted(used)


def outputs(manifest):
    files = []
    for name in sorted(manifest["maps"]):
        entry = manifest["maps"][name]
        for size in contentlib.size_classes(manifest):
            files += [f"Assets/Textures/{size}/{name}.png", f"Assets/Textures/{size}/{name}.xml"]
        for side in SIDES:
            files.append(f"{LEVEL_FOLDER}/{name}/{name}_{side}.props")
        for kind in kinds_used(entry):
            for phase in range(PHASES):
                files.append(f"{LEVEL_FOLDER}/{name}/{prop_layout(kind, phase)}")
    return files


def look_colour(look, key):
    if key not in look:
        raise ValueError(f"the map's look has no {key!r}")
    return contentlib.colour(look[key])


# --- Backgrounds ---

def shape_layer(size, shapes, factor):
    """The shapes as a white-on-black L image at the factor."""
    from PIL import Image, ImageDraw
    layer = Image.new("L", size, 0)
    draw = ImageDraw.Draw(layer)
    for shape in shapes:
        masks.draw_shape(draw, scaled_shape(shape, factor), 255)
    return layer


def scaled_shape(shape, factor):
    if "rect" in shape:
        return {"rect": [value * factor for value in shape["rect"]]}
    if "ellipse" in shape:
        return {"ellipse": [value * factor for value in shape["ellipse"]]}
    if "polygon" in shape:
        return {"polygon": [[x * factor, y * factor] for x, y in shape["polygon"]]}
    raise ValueError(f"unknown shape {shape!r}")


def grown(layer, points, factor):
    """The layer grown by about that many points on every side."""
    from PIL import ImageFilter
    size = 2 * int(points * factor) + 1
    return layer.filter(ImageFilter.MaxFilter(size)) if size > 1 else layer


def road_layer(size, graph, width, factor):
    from PIL import Image, ImageDraw
    layer = Image.new("L", size, 0)
    draw = ImageDraw.Draw(layer)
    band = width * factor
    for start, end in masks.route_segments(graph):
        a = (start[0] * factor, start[1] * factor)
        b = (end[0] * factor, end[1] * factor)
        draw.line([a, b], fill=255, width=int(band))
        for x, y in (a, b):
            radius = band / 2
            draw.ellipse([x - radius, y - radius, x + radius, y + radius], fill=255)
    return layer


def draw_background(manifest, name, side, graph, factor):
    from PIL import Image, ImageDraw, ImageFilter
    entry = manifest["maps"][name]
    look = entry["look"]
    half = entry[side]
    width, height = manifest["size"]
    size = (width * factor, height * factor)
    # Seeded by map and side alone, so the same manifest draws the same bytes.
    rng = random.Random(f"{name}/{side}")

    image = Image.new("RGBA", size, look_colour(look, "ground"))
    draw = ImageDraw.Draw(image)
    # Tufts: short strokes in the light and dark ground colours.
    for _ in range(width * height // 90):
        x = rng.uniform(0, width) * factor
        y = rng.uniform(0, height) * factor
        colour = look_colour(look, "ground_light" if rng.random() < 0.5 else "ground_dark")
        length = rng.uniform(1.5, 3.5) * factor
        lean = rng.uniform(-1.0, 1.0) * factor
        draw.line([(x, y), (x + lean, y - length)], fill=colour, width=max(1, factor))

    # Water over a band of shore.
    water = shape_layer(size, half.get("water", []), factor)
    image.paste(look_colour(look, "shore"), (0, 0), grown(water, 3, factor))
    image.paste(look_colour(look, "water"), (0, 0), water)
    # Ripples, kept inside the water.
    rippled = image.copy()
    ripples = ImageDraw.Draw(rippled)
    for _ in range(width * height // 300):
        x = rng.uniform(0, width) * factor
        y = rng.uniform(0, height) * factor
        length = rng.uniform(3, 7) * factor
        ripples.line([(x, y), (x + length, y)], fill=look_colour(look, "water_light"), width=max(1, factor))
    image.paste(rippled, (0, 0), water)

    # Blocked ground with a darker rim.
    blocked = shape_layer(size, half.get("blocked", []), factor)
    image.paste(look_colour(look, "blocked_edge"), (0, 0), blocked)
    inner = blocked.filter(ImageFilter.MinFilter(2 * factor + 1))
    image.paste(look_colour(look, "blocked"), (0, 0), inner)

    # The road: edge, surface, then a dashed middle line along each segment.
    road = road_layer(size, graph, manifest["path_width"], factor)
    image.paste(look_colour(look, "path_edge"), (0, 0), grown(road, 2, factor))
    image.paste(look_colour(look, "path"), (0, 0), road)
    lines = ImageDraw.Draw(image)
    dash = 6.0
    for start, end in masks.route_segments(graph):
        length = math.hypot(end[0] - start[0], end[1] - start[1])
        if length == 0:
            continue
        ux, uy = (end[0] - start[0]) / length, (end[1] - start[1]) / length
        at = dash / 2
        while at < length:
            stop = min(at + dash, length)
            a = ((start[0] + ux * at) * factor, (start[1] + uy * at) * factor)
            b = ((start[0] + ux * stop) * factor, (start[1] + uy * stop) * factor)
            lines.line([a, b], fill=look_colour(look, "path_edge"), width=max(1, factor))
            at += 2 * dash

    # Gates where quibs come in, and a dark end where they leave.
    band = manifest["path_width"] / 2
    for node in graph["Nodes"]:
        points = node.get("Points", [])
        if not points:
            continue
        if node.get("Flags", 0) & 1:
            x, y = points[0]
            lines.ellipse([(x - band) * factor, (y - band) * factor, (x + band) * factor, (y + band) * factor],
                          outline=look_colour(look, "path_edge"), width=2 * factor)
    starts = {link["Start"] for link in graph.get("Links", [])}
    for index, node in enumerate(graph["Nodes"]):
        points = node.get("Points", [])
        if points and index not in starts:
            x, y = points[-1]
            lines.ellipse([(x - band) * factor, (y - band) * factor, (x + band) * factor, (y + band) * factor],
                          fill=look_colour(look, "path_edge"))
    return image


# --- Decoration cells ---

def draw_prop_cell(kind, look, factor):
    from PIL import Image, ImageDraw
    w, h = KIND_SIZES[kind]
    image = Image.new("RGBA", (w * factor, h * factor), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)

    def box(x0, y0, x1, y1):
        return [x0 * factor, y0 * factor, x1 * factor - 1, y1 * factor - 1]

    if kind == "tree":
        draw.rectangle(box(13, 24, 17, 38), fill=look_colour(look, "trunk"))
        draw.ellipse(box(2, 6, 28, 30), fill=look_colour(look, "leaves_dark"))
        draw.ellipse(box(4, 2, 24, 22), fill=look_colour(look, "leaves"))
        draw.ellipse(box(8, 5, 16, 12), fill=look_colour(look, "ground_light"))
    elif kind == "bush":
        draw.ellipse(box(0, 3, 12, 14), fill=look_colour(look, "leaves_dark"))
        draw.ellipse(box(6, 0, 18, 12), fill=look_colour(look, "leaves"))
    elif kind == "glint":
        c = 4.5 * factor
        draw.polygon([(c, 0), (c + 1.5 * factor, c), (c, 9 * factor - 1), (c - 1.5 * factor, c)], fill=(255, 255, 255, 230))
        draw.polygon([(0, c), (c, c - 1.5 * factor), (9 * factor - 1, c), (c, c + 1.5 * factor)], fill=(255, 255, 255, 230))
    elif kind == "boat":
        draw.polygon([(0, 10 * factor), (28 * factor - 1, 10 * factor), (23 * factor, 16 * factor - 1),
                      (5 * factor, 16 * factor - 1)], fill=look_colour(look, "boat"))
        draw.rectangle(box(13, 0, 14, 10), fill=look_colour(look, "trunk"))
        draw.polygon([(14 * factor, 0), (24 * factor, 9 * factor), (14 * factor, 9 * factor)], fill=look_colour(look, "sail"))
    return image


# The weather the level files may ask for draws its particles from the map's own sheet, so every
# map's sheet carries both.
WEATHER_SIZES = {"snowflake": (7, 7), "vortex_rain": (2, 14)}


def draw_weather_cell(kind, factor):
    from PIL import Image, ImageDraw
    w, h = WEATHER_SIZES[kind]
    image = Image.new("RGBA", (w * factor, h * factor), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    if kind == "snowflake":
        c = 3.5 * factor
        draw.line([(c, 0), (c, 7 * factor - 1)], fill=(255, 255, 255, 235), width=factor)
        draw.line([(0, c), (7 * factor - 1, c)], fill=(255, 255, 255, 235), width=factor)
        draw.ellipse([c - factor, c - factor, c + factor, c + factor], fill=(255, 255, 255, 255))
    else:
        draw.rectangle([0, 0, w * factor - 1, h * factor - 1], fill=(190, 215, 240, 150))
    return image


def write_sheet(manifest, name, graphs, root):
    entry = manifest["maps"][name]
    look = entry["look"]
    for size in contentlib.size_classes(manifest):
        factor = contentlib.SIZE_CLASSES[size]
        images = {}
        for side in SIDES:
            images[background_cell(side)] = draw_background(manifest, name, side, graphs[side], factor)
        for kind in kinds_used(entry):
            images[kind] = draw_prop_cell(kind, look, factor)
        for kind in WEATHER_SIZES:
            images[kind] = draw_weather_cell(kind, factor)
        places, width, height = contentlib.shelf_pack(
            [(key, image.width, image.height) for key, image in images.items()], PADDING * factor)
        from PIL import Image
        page = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        for key, image in images.items():
            page.paste(image, places[key])
        lines = ['<?xml version="1.0" encoding="UTF-8"?>',
                 "<SpriteInformation>",
                 f'    <FrameInformation name={quoteattr(name)} type="png" texw="{width}" texh="{height}">']
        for key in images:
            x, y = places[key]
            lines.append(f'        <Cell name={quoteattr(key)} x="{x}" y="{y}" w="{images[key].width}" '
                         f'h="{images[key].height}"/>')
        lines += ["    </FrameInformation>", "</SpriteInformation>", ""]
        folder = root / "Assets" / "Textures" / size
        contentlib.write_file(folder / f"{name}.png", contentlib.png_bytes(page))
        contentlib.write_file(folder / f"{name}.xml", "\n".join(lines))


# --- Layouts ---

def pose(position, scale=(1.0, 1.0), angle=0.0, alpha=1.0, alignment=(ALIGN_CENTRE, ALIGN_CENTRE)):
    return {"Position": [round(position[0], 3), round(position[1], 3)],
            "Scale": [round(scale[0], 4), round(scale[1], 4)],
            "Angle": round(angle, 3),
            "Alignment": list(alignment),
            "Alpha": round(alpha, 3)}


def keyframes(length, sample):
    """Eight keys over the loop and the last equal to the first, from sample(fraction) → pose."""
    steps = 8
    keys = []
    for step in range(steps + 1):
        key = {"Time": round(length * step / steps, 4)}
        key.update(sample((step % steps) / steps))
        keys.append(key)
    return keys


def decoration_layout(name, kind, phase):
    """One decoration looping on its own; phase shifts it along its loop."""
    shift = phase / PHASES
    wave = lambda fraction: math.sin(2 * math.pi * (fraction + shift))  # noqa: E731
    if kind == "tree":
        length = 4.0 + 0.4 * phase
        align = (ALIGN_CENTRE, ALIGN_BOTTOM)
        sample = lambda f: pose((0, 0), angle=3.0 * wave(f), alignment=align)  # noqa: E731
    elif kind == "bush":
        length = 3.0 + 0.3 * phase
        align = (ALIGN_CENTRE, ALIGN_BOTTOM)
        sample = lambda f: pose((0, 0), scale=(1.0 + 0.04 * wave(f), 1.0 - 0.04 * wave(f)), alignment=align)  # noqa: E731
    elif kind == "glint":
        length = 2.4 + 0.5 * phase
        align = (ALIGN_CENTRE, ALIGN_CENTRE)

        def sample(f):
            # Bright for a short moment of the loop, hidden the rest of it.
            light = max(0.0, wave(f)) ** 3
            return pose((0, 0), scale=(0.4 + 0.6 * light, 0.4 + 0.6 * light), alpha=light, alignment=align)
    else:  # boat
        length = 3.2 + 0.4 * phase
        align = (ALIGN_CENTRE, ALIGN_BOTTOM)
        sample = lambda f: pose((0, 1.2 * wave(f)), angle=2.0 * wave(f + 0.25), alignment=align)  # noqa: E731
    actor = {"type": 1, "uid": 1, "sprite": kind}
    actor.update(pose((0, 0), alignment=align))
    return {
        "stageOptions": {"Version": 1, "StageLength": length},
        "SpriteInfo": [{"SpriteInfo": kind, "Texture": name}],
        "actors": [actor],
        "timelines": [{"spriteuid": 1, "stage": keyframes(length, sample)}],
    }


def props_layout(manifest, name, side):
    """The half's props: its background at the centre, then each decoration in manifest order."""
    width, height = manifest["size"]
    half = manifest["maps"][name][side]
    background = {"type": 1, "uid": 1, "sprite": background_cell(side)}
    background.update(pose((0, 0)))
    actors = [background]
    layers = [1, LAYER_BACKGROUND]
    for index, prop in enumerate(half.get("props", [])):
        uid = index + 2
        x, y = prop["at"]
        if not (0 <= x <= width and 0 <= y <= height):
            raise ValueError(f"{name} {side}: prop {index} at {prop['at']} lies outside the map")
        # Spread the phases over the decorations of a kind.
        actor = {"type": 2, "uid": uid, "sprite": prop_layout(prop["kind"], index % PHASES)}
        actor.update(pose((x - width / 2, y - height / 2)))
        actors.append(actor)
        layers += [uid, KIND_LAYERS[prop["kind"]]]
    timelines = []
    for actor in actors:
        key = {"Time": 0}
        key.update({field: actor[field] for field in ("Position", "Scale", "Angle", "Alignment", "Alpha")})
        timelines.append({"spriteuid": actor["uid"], "stage": [key]})
    return {
        "stageOptions": {"Version": 1, "StageLength": 1},
        "SpriteInfo": [{"SpriteInfo": background_cell(side), "Texture": name}],
        "actors": actors,
        "timelines": timelines,
        "customvariables": [{"VariableName": "Layers", "ValueType": 5, "Value": layers}],
    }


def json_text(document):
    return json.dumps(document, indent=1, sort_keys=True) + "\n"


def build(manifest_path, root):
    manifest = contentlib.load_manifest(manifest_path)
    content_root = pathlib.Path(manifest_path).parent
    root = pathlib.Path(root)
    for name in sorted(manifest["maps"]):
        graphs = {side: masks.load_graph(content_root, name, side) for side in SIDES}
        write_sheet(manifest, name, graphs, root)
        folder = root / LEVEL_FOLDER / name
        for side in SIDES:
            contentlib.write_file(folder / f"{name}_{side}.props", json_text(props_layout(manifest, name, side)))
        for kind in kinds_used(manifest["maps"][name]):
            for phase in range(PHASES):
                contentlib.write_file(folder / prop_layout(kind, phase), json_text(decoration_layout(name, kind, phase)))


def main(argv):
    if len(argv) == 3 and argv[1] == "--list":
        print(";".join(outputs(contentlib.load_manifest(argv[2]))))
        return 0
    if len(argv) == 6 and argv[1] == "--image":
        manifest_path = pathlib.Path(argv[2])
        manifest = contentlib.load_manifest(manifest_path)
        name, side = argv[3], argv[4]
        image = draw_background(manifest, name, side, masks.load_graph(manifest_path.parent, name, side), 1)
        contentlib.write_file(argv[5], contentlib.png_bytes(image))
        return 0
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    build(argv[1], argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

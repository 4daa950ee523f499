#!/usr/bin/env python3
"""Draws a sprite sheet from its manifest: per size class a PNG page and its description.

  sheets.py MANIFEST OUT_ROOT        writes OUT_ROOT/Assets/Textures/<class>/<name>.png and .xml
  sheets.py --list MANIFEST          prints the files it would write, relative to OUT_ROOT
  sheets.py --inputs MANIFEST        prints the picture sources it reads

Manifest: {"name": sheet, "size_classes": [...], "cells": [cell, ...]} where a cell gives
"name", "w" and "h" in design points, "shape" (rect, rounded, circle, triangle, triangle_left,
triangle_down, diamond, checks), "colour", and optionally "outline" (colour), "check" (checks size in points, with
"colour2"), "label" (text drawn centred) and "label_colour"; or, for a picture, "svg" (a source
below content/art/) with optional "params" and "tags" (see svgart.py) in place of shape and label;
or, for a map's thumbnail, "map" (a map of content/maps.json): both halves drawn as the match
draws them, side by side, scaled down into the cell. "store_icons": a manifest of content/ whose
cells storeicons.py draws from the store's catalogue, placed after the sheet's own.
"greyed_copies": {"prefix": p, "suffix": s}: every cell whose name starts with p gets a copy named
with s appended, drawn in greys (what a locked or unusable thing shows), placed after the rest.
"""
import pathlib
import sys
from xml.sax.saxutils import quoteattr

from PIL import Image, ImageDraw, ImageFont

import contentlib
import svgart

PADDING = 2
LABEL_FACE = "DejaVuSans-Bold.ttf"


def outputs(manifest):
    name = manifest["name"]
    files = []
    for size in contentlib.size_classes(manifest):
        files += [f"Assets/Textures/{size}/{name}.png", f"Assets/Textures/{size}/{name}.xml"]
    return files


def draw_cell(cell, factor):
    w, h = int(cell["w"]) * factor, int(cell["h"]) * factor
    if w <= 0 or h <= 0:
        raise ValueError(f"cell {cell['name']!r} has no area")
    # A clear border around the picture: a frame cell larger than what it shows, where a button's
    # hit area is cut from the frame's box.
    left, top, right, bottom = (int(side) * factor for side in cell.get("pad", [0, 0, 0, 0]))
    if left < 0 or top < 0 or right < 0 or bottom < 0 or left + right >= w or top + bottom >= h:
        raise ValueError(f"cell {cell['name']!r}: its pad leaves no picture")
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    if left or top or right or bottom:
        inner = dict(cell, w=w // factor - (left + right) // factor, h=h // factor - (top + bottom) // factor)
        del inner["pad"]
        image.paste(draw_cell(inner, factor), (left, top))
        return image
    draw = ImageDraw.Draw(image)
    fill = contentlib.colour(cell.get("colour", "#ffffff"))
    outline = contentlib.colour(cell["outline"]) if "outline" in cell else None
    line = max(1, factor) if outline else 0
    shape = cell.get("shape", "rect")
    box = (0, 0, w - 1, h - 1)
    if shape == "rect":
        draw.rectangle(box, fill=fill, outline=outline, width=line)
    elif shape == "rounded":
        draw.rounded_rectangle(box, radius=min(w, h) // 4, fill=fill, outline=outline, width=line)
    elif shape == "circle":
        draw.ellipse(box, fill=fill, outline=outline, width=line)
    elif shape == "triangle":
        draw.polygon([(w / 2, 0), (w - 1, h - 1), (0, h - 1)], fill=fill, outline=outline)
    elif shape == "triangle_left":
        draw.polygon([(0, h / 2), (w - 1, 0), (w - 1, h - 1)], fill=fill, outline=outline)
    elif shape == "triangle_down":
        draw.polygon([(0, 0), (w - 1, 0), (w / 2, h - 1)], fill=fill, outline=outline)
    elif shape == "diamond":
        draw.polygon([(w / 2, 0), (w - 1, h / 2), (w / 2, h - 1), (0, h / 2)], fill=fill, outline=outline)
    elif shape == "checks":
        step = int(cell.get("check", 4)) * factor
        other = contentlib.colour(cell.get("colour2", "#000000"))
        for y in range(0, h, step):
            for x in range(0, w, step):
                draw.rectangle((x, y, x + step - 1, y + step - 1), fill=fill if (x // step + y // step) % 2 == 0 else other)
    else:
        raise ValueError(f"cell {cell['name']!r}: unknown shape {shape!r}")
    label = cell.get("label")
    if label:
        size = max(6, int(min(h * 0.5, w * 1.6 / max(1, len(label)))))
        font = ImageFont.truetype(contentlib.face_path(LABEL_FACE), size)
        # The guess above assumes narrow letters; wide capitals ran past the cell's edges and lost
        # their first and last letters, so the label shrinks until it fits inside the outline.
        room = w - 2 * (line + (min(w, h) // 8 if shape == "rounded" else factor))
        while size > 6 and font.getlength(label) > room:
            size -= 1
            font = ImageFont.truetype(contentlib.face_path(LABEL_FACE), size)
        draw.text((w / 2, h / 2), label, font=font, anchor="mm",
                  fill=contentlib.colour(cell.get("label_colour", "#ffffff")))
    return image


MAP_MANIFEST = pathlib.Path(__file__).resolve().parents[2] / "content" / "maps.json"


def draw_map_thumb(cell, factor):
    import maps
    import masks
    manifest = contentlib.load_manifest(MAP_MANIFEST)
    name = cell["map"]
    halves = [maps.draw_background(manifest, name, side, masks.load_graph(MAP_MANIFEST.parent, name, side), 1)
              for side in masks.SIDES]
    whole = Image.new("RGBA", (sum(half.width for half in halves), max(half.height for half in halves)))
    x = 0
    for half in halves:
        whole.paste(half.convert("RGBA"), (x, 0))
        x += half.width
    return whole.resize(cell_size(cell, factor), Image.LANCZOS)


def cell_size(cell, factor):
    w, h = int(cell["w"]) * factor, int(cell["h"]) * factor
    if w <= 0 or h <= 0:
        raise ValueError(f"cell {cell['name']!r} has no area")
    return w, h


CONTENT_FOLDER = pathlib.Path(__file__).resolve().parents[2] / "content"


def all_cells(manifest):
    """The sheet's own cells, then those the store's catalogue asks of it, then the greyed copies."""
    cells = list(manifest["cells"])
    if "store_icons" in manifest:
        import storeicons
        cells += storeicons.cells(contentlib.load_manifest(CONTENT_FOLDER / manifest["store_icons"]))
    copies = manifest.get("greyed_copies")
    if copies:
        cells += [dict(cell, name=cell["name"] + copies["suffix"], greyed=True) for cell in list(cells)
                  if cell["name"].startswith(copies["prefix"])]
    return cells


def grey(image):
    """The picture in greys, a little lighter so it reads as switched off; its alpha kept."""
    rgba = image.convert("RGBA")
    alpha = rgba.getchannel("A")
    level = rgba.convert("L").point(lambda v: 64 + v * 3 // 4)
    return Image.merge("RGBA", (level, level, level, alpha))


def build(manifest, root):
    name = manifest["name"]
    cells = all_cells(manifest)
    names = [cell["name"] for cell in cells]
    if len(set(names)) != len(names):
        raise ValueError(f"sheet {name!r} repeats a cell name")
    for cell in cells:
        if "svg" in cell and "label" in cell:
            raise ValueError(f"cell {cell['name']!r}: a picture carries no label")
    pictures = {cell["name"]: svgart.picture(cell) for cell in cells if "svg" in cell}
    for size in contentlib.size_classes(manifest):
        factor = contentlib.SIZE_CLASSES[size]
        sizes = {cell["name"]: cell_size(cell, factor) for cell in cells}
        places, width, height = contentlib.shelf_pack(
            [(key, w, h) for key, (w, h) in sizes.items()], PADDING * factor)
        if pictures:
            page = svgart.render_page(width, height, [
                (pictures[key], *places[key], *sizes[key]) for key in names if key in pictures])
        else:
            page = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        for cell in cells:
            if "map" in cell:
                page.paste(draw_map_thumb(cell, factor), places[cell["name"]])
            elif cell["name"] not in pictures:
                page.paste(draw_cell(cell, factor), places[cell["name"]])
        for cell in cells:
            if cell.get("greyed"):
                x, y = places[cell["name"]]
                w, h = sizes[cell["name"]]
                page.paste(grey(page.crop((x, y, x + w, y + h))), (x, y))
        lines = ['<?xml version="1.0" encoding="UTF-8"?>',
                 "<SpriteInformation>",
                 f'    <FrameInformation name={quoteattr(name)} type="png" texw="{width}" texh="{height}">']
        for cell in cells:  # manifest order, so the description reads like its source
            x, y = places[cell["name"]]
            w, h = sizes[cell["name"]]
            lines.append(f'        <Cell name={quoteattr(cell["name"])} x="{x}" y="{y}" w="{w}" h="{h}"/>')
        lines += ["    </FrameInformation>", "</SpriteInformation>", ""]
        folder = root / "Assets" / "Textures" / size
        contentlib.write_file(folder / f"{name}.png", contentlib.png_bytes(page))
        contentlib.write_file(folder / f"{name}.xml", "\n".join(lines))


def inputs(manifest):
    """The picture sources the sheet reads, for the build's dependencies."""
    files = {str(svgart.source_path(name)) for cell in all_cells(manifest) if "svg" in cell
             for name in svgart.sources(cell)}
    if "store_icons" in manifest:
        import storeicons
        icons = CONTENT_FOLDER / manifest["store_icons"]
        files.add(str(icons))
        files.update(storeicons.inputs(contentlib.load_manifest(icons)))
    if any("map" in cell for cell in manifest["cells"]):
        import masks
        files.add(str(MAP_MANIFEST))
        files.update(masks.inputs(contentlib.load_manifest(MAP_MANIFEST), MAP_MANIFEST.parent))
    return sorted(files)


if __name__ == "__main__":
    sys.exit(contentlib.generator_main(sys.argv, __doc__, build, outputs, inputs))

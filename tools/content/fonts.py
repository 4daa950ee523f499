#!/usr/bin/env python3
"""Renders bitmap fonts from the DejaVu faces: per size class a description (.fnt, the XML form
of the BMFont format) and one page image.

  fonts.py MANIFEST OUT_ROOT [FILE...]   writes OUT_ROOT/Assets/Fonts/<class>/<file>.fnt and
                                         <file>_0.png for the named fonts (all when none named)
  fonts.py --list MANIFEST               prints "file|output|output..." per font, one a line

Manifest: {"size_classes": [...], "faces": {id: ttf file}, "charset": [[first, last], ...],
"fonts": [{"file", "face", "size" (pixels at the High class), "colour", "stroke" (pixels at
High, 0 for none), "stroke_colour"}, ...]}.
"""
import sys
from xml.sax.saxutils import quoteattr

from PIL import Image, ImageDraw, ImageFont

import contentlib

PADDING = 1


def outputs(manifest, font):
    files = []
    for size in contentlib.size_classes(manifest):
        files += [f"Assets/Fonts/{size}/{font['file']}.fnt", f"Assets/Fonts/{size}/{font['file']}_0.png"]
    return files


def characters(manifest):
    codes = []
    for first, last in manifest["charset"]:
        codes.extend(range(first, last + 1))
    return sorted(set(codes))


def render(manifest, font, size_class):
    factor = contentlib.SIZE_CLASSES[size_class]
    pixels = int(font["size"]) * factor
    stroke = int(font.get("stroke", 0)) * factor
    face = ImageFont.truetype(contentlib.face_path(manifest["faces"][font["face"]]), pixels)
    fill = contentlib.colour(font.get("colour", "#ffffff"))
    stroke_fill = contentlib.colour(font.get("stroke_colour", "#000000"))
    ascent, descent = face.getmetrics()

    glyphs = {}
    for code in characters(manifest):
        text = chr(code)
        left, top, right, bottom = face.getbbox(text, anchor="ls", stroke_width=stroke)
        advance = int(round(face.getlength(text))) + 2 * stroke
        if right <= left or bottom <= top:
            glyphs[code] = (None, 0, 0, advance)
            continue
        image = Image.new("RGBA", (right - left, bottom - top), (0, 0, 0, 0))
        ImageDraw.Draw(image).text((-left, -top), text, font=face, anchor="ls", fill=fill,
                                   stroke_width=stroke, stroke_fill=stroke_fill)
        # Offsets from the line's top: the baseline sits at the ascent (plus the stroke).
        glyphs[code] = (image, left + stroke, ascent + stroke + top, advance)

    boxes = [(code, g[0].width, g[0].height) for code, g in glyphs.items() if g[0] is not None]
    places, width, height = contentlib.shelf_pack(boxes, PADDING)
    page = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for code, (x, y) in places.items():
        page.paste(glyphs[code][0], (x, y))

    page_file = f"{font['file']}_0.png"
    line_height = ascent + descent + 2 * stroke
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<font>",
             f'    <info face={quoteattr(font["face"])} size="{pixels}" bold="0" italic="0" charset="" unicode="1" '
             f'stretchH="100" smooth="1" aa="1" padding="0,0,0,0" spacing="{PADDING},{PADDING}" outline="{stroke}"/>',
             f'    <common lineHeight="{line_height}" base="{ascent + stroke}" scaleW="{width}" scaleH="{height}" '
             f'pages="1" packed="0"/>',
             "    <pages>",
             f'        <page id="0" file={quoteattr(page_file)}/>',
             "    </pages>",
             f'    <chars count="{len(glyphs)}">']
    for code in sorted(glyphs):
        image, xoffset, yoffset, advance = glyphs[code]
        x, y = places.get(code, (0, 0))
        w, h = (image.width, image.height) if image is not None else (0, 0)
        lines.append(f'        <char id="{code}" x="{x}" y="{y}" width="{w}" height="{h}" xoffset="{xoffset}" '
                     f'yoffset="{yoffset}" xadvance="{advance}" page="0" chnl="15"/>')
    lines += ["    </chars>", "</font>", ""]
    return "\n".join(lines), page


def build(manifest, root, only):
    files = [font["file"] for font in manifest["fonts"]]
    if len(set(files)) != len(files):
        raise ValueError("the font manifest repeats a file")
    for name in only:
        if name not in files:
            raise ValueError(f"no font {name!r} in the manifest")
    for font in manifest["fonts"]:
        if only and font["file"] not in only:
            continue
        for size in contentlib.size_classes(manifest):
            description, page = render(manifest, font, size)
            folder = root / "Assets" / "Fonts" / size
            contentlib.write_file(folder / f"{font['file']}.fnt", description)
            contentlib.write_file(folder / f"{font['file']}_0.png", contentlib.png_bytes(page))


def main(argv):
    import pathlib
    if len(argv) == 3 and argv[1] == "--list":
        manifest = contentlib.load_manifest(argv[2])
        for font in manifest["fonts"]:
            print("|".join([font["file"]] + outputs(manifest, font)))
        return 0
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    build(contentlib.load_manifest(argv[1]), pathlib.Path(argv[2]), argv[3:])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Writes the "error" sprite sheet that failed sprite lookups fall back to.

Two 32 x 32 cells side by side on a 64 x 32 RGBA image, at the Tablet size class:
  texture_not_found  magenta and black checks (the sheet asked for does not exist)
  sprite_not_found   orange and black checks (the sheet exists, the sprite does not)

Run from anywhere; it rewrites Assets/Textures/Tablet/error.png and error.xml.
"""
import pathlib
import struct
import zlib

CELL = 32
CHECK = 8
CELLS = [
    ("texture_not_found", (255, 0, 255, 255)),
    ("sprite_not_found", (255, 140, 0, 255)),
]
BLACK = (0, 0, 0, 255)


def pixel(x, y):
    _, colour = CELLS[x // CELL]
    light = ((x % CELL) // CHECK + (y // CHECK)) % 2 == 0
    return colour if light else BLACK


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


def description(width, height):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<SpriteInformation>",
             f'    <FrameInformation name="error" type="png" texw="{width}" texh="{height}">']
    for index, (name, _) in enumerate(CELLS):
        lines.append(f'        <Cell name="{name}" x="{index * CELL}" y="0" w="{CELL}" h="{CELL}"/>')
    lines += ["    </FrameInformation>", "</SpriteInformation>", ""]
    return "\n".join(lines)


def main():
    folder = pathlib.Path(__file__).resolve().parent.parent / "Assets" / "Textures" / "Tablet"
    folder.mkdir(parents=True, exist_ok=True)
    width, height = CELL * len(CELLS), CELL
    (folder / "error.png").write_bytes(png(width, height))
    (folder / "error.xml").write_text(description(width, height))


if __name__ == "__main__":
    main()

"""Pictures drawn from SVG sources, rasterised by rsvg-convert (Debian's librsvg2-bin).

A source is an SVG file below content/art/ with a viewBox. Two things make one source serve many
cells:
  - "${name}" in its text is replaced by the cell's "params" value of that name (colours, mostly),
    or by the source's own default for it: its root's data-defaults="name=value name=value";
  - an element with data-need="tag" is kept only when the cell's "tags" hold the tag, one with
    data-need="!tag" only when they do not (several tags, separated by spaces, must all hold).
    Upgrade tiers, camo and regrowth marks are drawn this way.
A sheet's pictures are placed on one SVG page and rasterised by one rsvg-convert run per size
class, so a sheet costs one process however many pictures it has.
"""
import pathlib
import re
import shutil
import string
import subprocess
import xml.etree.ElementTree as ET

import PIL.Image

SVG_NS = "http://www.w3.org/2000/svg"
ET.register_namespace("", SVG_NS)
ET.register_namespace("xlink", "http://www.w3.org/1999/xlink")

ART_FOLDER = pathlib.Path(__file__).resolve().parents[2] / "content" / "art"


def rasteriser():
    path = shutil.which("rsvg-convert")
    if not path:
        raise FileNotFoundError("rsvg-convert is missing; install librsvg2-bin (tools/install-deps does)")
    return path


def source_path(name):
    path = ART_FOLDER / name
    if not path.is_file():
        raise FileNotFoundError(f"picture source {path} is missing")
    return path


def _keeps(element, tags):
    need = element.get("data-need")
    if need is None:
        return True
    for word in need.split():
        if word.startswith("!"):
            if word[1:] in tags:
                return False
        elif word not in tags:
            return False
    return True


def _prune(element, tags):
    for child in list(element):
        if not _keeps(child, tags):
            element.remove(child)
        else:
            child.attrib.pop("data-need", None)
            _prune(child, tags)


def _layers(cell):
    """A cell's layers as (source name, box): "svg" is one name or a list drawn one over the
    other, each a name or {"svg": name, "inset": fraction of the box left free on each side} or
    {"svg": name, "box": [left, top, width, height] as fractions of the cell} (a badge in a
    corner). A cell with "params" or "tags" of its own per layer gives them in the entry."""
    entries = cell["svg"]
    if isinstance(entries, (str, dict)):
        entries = [entries]
    layers = []
    for entry in entries:
        if isinstance(entry, str):
            layers.append((entry, (0.0, 0.0, 1.0, 1.0), None))
        elif "box" in entry:
            left, top, width, height = (float(value) for value in entry["box"])
            layers.append((entry["svg"], (left, top, width, height), entry))
        else:
            inset = float(entry.get("inset", 0.0))
            layers.append((entry["svg"], (inset, inset, 1 - 2 * inset, 1 - 2 * inset), entry))
    return layers


def sources(cell):
    return [name for name, _, _ in _layers(cell)]


def picture(cell):
    """The cell's picture as (SVG root, box) layers, bottom first: params filled in, unneeded
    parts removed. A layer's own "params" and "tags" replace the cell's for that layer."""
    return [(_layer(own if own is not None and ("params" in own or "tags" in own) else cell, name, cell["name"]), box)
            for name, box, own in _layers(cell)]


def _layer(cell, name, cell_name):
    path = source_path(name)
    text = path.read_text(encoding="utf-8")
    defaults = _DEFAULTS.search(text)
    params = dict(pair.split("=", 1) for pair in defaults.group(1).split()) if defaults else {}
    params.update(cell.get("params", {}))
    try:
        text = string.Template(text).substitute(params)
    except KeyError as missing:
        raise ValueError(f"cell {cell_name!r}: {path.name} needs the param {missing}") from None
    root = ET.fromstring(text)
    if root.get("viewBox") is None:
        raise ValueError(f"{path.name} has no viewBox")
    _prune(root, set(cell.get("tags", [])))
    return root


_ID = re.compile(r'\bid="([^"]+)"')
_DEFAULTS = re.compile(r'\bdata-defaults="([^"]*)"')


def _prefix_ids(text, prefix):
    """Gives a picture's ids a prefix of its own, so pictures on one page never share a gradient."""
    ids = set(_ID.findall(text))
    for name in sorted(ids, key=len, reverse=True):
        text = text.replace(f'id="{name}"', f'id="{prefix}{name}"')
        text = text.replace(f"url(#{name})", f"url(#{prefix}{name})")
        text = text.replace(f'href="#{name}"', f'href="#{prefix}{name}"')
    return text


def render_page(width, height, placements):
    """One RGBA page of width x height with each (svg roots, x, y, w, h) drawn into its box."""
    parts = [f'<svg xmlns="{SVG_NS}" xmlns:xlink="http://www.w3.org/1999/xlink" '
             f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">']
    for index, (roots, x, y, w, h) in enumerate(placements):
        for layer, (root, (left, top, width_part, height_part)) in enumerate(roots):
            inner = "".join(ET.tostring(child, encoding="unicode") for child in root)
            inner = _prefix_ids(inner, f"p{index}_{layer}_")
            aspect = root.get("preserveAspectRatio", "xMidYMid meet")
            lx, ly, lw, lh = x + left * w, y + top * h, w * width_part, h * height_part
            parts.append(f'<svg x="{lx:g}" y="{ly:g}" width="{lw:g}" height="{lh:g}" viewBox="{root.get("viewBox")}" '
                         f'preserveAspectRatio="{aspect}" overflow="hidden">{inner}</svg>')
    parts.append("</svg>")
    document = "".join(parts).encode("utf-8")
    result = subprocess.run([rasteriser(), "--format=png", "--width", str(width), "--height", str(height)],
                            input=document, capture_output=True, check=False)
    if result.returncode != 0:
        raise RuntimeError(f"rsvg-convert failed: {result.stderr.decode('utf-8', 'replace').strip()}")
    import io
    page = PIL.Image.open(io.BytesIO(result.stdout))
    page.load()
    return page.convert("RGBA")

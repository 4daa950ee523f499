#!/usr/bin/env python3
"""The store's item icons, drawn from the catalogue: each item's "Icon", and each tower or
projectile skin's "DisplayIcon", becomes a picture cell of the icons' sheet and a layout of
Assets/JSON/UILayout/Store/ that shows it.

  storeicons.py MANIFEST OUT_ROOT    writes the layouts
  storeicons.py --list MANIFEST      prints the layouts it would write, relative to OUT_ROOT
  storeicons.py --inputs MANIFEST    prints the files it reads (besides the picture sources)

The sheet's own manifest names this one ("store_icons"); sheets.py asks cells() for the pictures.
An item's kind decides its picture:
  - a sale ("SaleForOriginalItem"): its original's picture with the sale corner;
  - a veteran power card ("store_vet_power_<power>"): the power's own icon, or its glyph of the
    manifest's "powers" on the same card;
  - a veteran send card ("store_vet_<tower><tiers>_<send>"): the tower's picture at those upgrade
    tiers, with the send's quib (and a second for a tight one) in its corner;
  - a decal ("UnlockType" "Decal"): a sticker of the decal's motif;
  - a one-use tower ("UnlockType" "OneUseTower"): the tower's picture with the one-use mark;
  - a tower or tower skin of the manifest's "towers": the tower's own picture in the skin's colours
    and costume, with a brush badge in the skin's accent;
  - anything else: its recipe among the manifest's "goods".
A skin shows the cell its map names (the prefix and name of its first "TowerMap" entry in the
towers sheet), or, for a projectile skin, its tower with the skinned projectile of its first
"ProjectileMap" entry in the corner.
"""
import json
import pathlib
import re
import sys

import contentlib

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
LAYOUT_FOLDER = "Assets/JSON/UILayout/Store"
SEND = re.compile(r"^((?:camo|regen)*)([a-z]+?)(tight|spaced)(\d+)$")
VETERAN = re.compile(r"^store_vet_([a-z]+?)(\d)(\d)_([a-z0-9]+)$")
# Where a badge stands on a picture, as fractions of the cell: the lower right corner.
CORNER = [0.5, 0.5, 0.5, 0.5]
BEHIND = [0.36, 0.46, 0.44, 0.44]


def _sheet_cells(name):
    return {cell["name"]: cell for cell in contentlib.load_manifest(CONTENT / "sheets" / f"{name}.json")["cells"]}


def _skins(manifest):
    """The skin definitions that show an icon, by icon, in folder and file order."""
    by_icon = {}
    for folder in manifest["skins"]:
        for path in sorted((CONTENT / folder).glob("*.json")):
            if path.name == "CacheList.json":
                continue
            skin = contentlib.load_manifest(path)
            icon = skin.get("DisplayIcon")
            if isinstance(icon, str) and icon:
                by_icon.setdefault(icon, skin)
    return by_icon


def _skin_recipe(icon, skin, towers):
    why = f"the skin {skin.get('ID')!r} (icon {icon})"
    for entry in skin.get("TowerMap", {}).values():
        cell = entry.get("Prefix", "") + entry.get("Name", "").removesuffix(".json")
        if cell not in towers:
            raise ValueError(f"{why}: the towers sheet has no {cell}")
        return _layer(towers[cell])
    for entry in skin.get("ProjectileMap", {}).values():
        sheet = _sheet_cells(entry.get("Location", ""))
        cell = entry.get("Prefix", "") + entry.get("Name", "")
        if cell not in sheet:
            raise ValueError(f"{why}: the sheet {entry.get('Location')} has no {cell}")
        tower = _place(_layer(_tower_cell(towers, skin.get("RequiresTower", ""), why)), [0.0, 0.0, 0.8, 0.8])
        return tower + _place(_layer(sheet[cell]), [0.45, 0.45, 0.55, 0.55])
    raise ValueError(f"{why} maps neither a tower nor a projectile")


def _catalogue(manifest):
    """The items that show an icon, by icon, each icon once in catalogue order."""
    items = contentlib.load_manifest(CONTENT / manifest["catalogue"])["Items"]
    by_icon = {}
    for item in items:
        icon = item.get("Icon")
        if isinstance(icon, str) and icon:
            by_icon.setdefault(icon, item)
    return by_icon, {item.get("ProductID"): item for item in items}


def _layer(cell):
    """A sheet cell's picture as layer entries of another cell, each keeping the cell's params
    and tags."""
    entries = cell["svg"] if isinstance(cell["svg"], list) else [cell["svg"]]
    layers = []
    for entry in entries:
        layer = {"svg": entry} if isinstance(entry, str) else dict(entry)
        layer["params"] = dict(cell.get("params", {}))
        layer["tags"] = list(cell.get("tags", []))
        layers.append(layer)
    return layers


def _place(layers, box):
    """The layers drawn into the box (fractions of the cell) instead of the whole cell."""
    left, top, width, height = box
    placed = []
    for layer in layers:
        inset = float(layer.pop("inset", 0.0))
        own = layer.pop("box", [inset, inset, 1 - 2 * inset, 1 - 2 * inset])
        layer["box"] = [round(left + own[0] * width, 4), round(top + own[1] * height, 4),
                        round(own[2] * width, 4), round(own[3] * height, 4)]
        placed.append(layer)
    return placed


def _tower_cell(towers, name, why):
    key = name.lower()
    for candidate in (f"tower_{key}_base", f"tower_{key}", f"{key}_icon"):
        if candidate in towers:
            return towers[candidate]
    raise ValueError(f"{why}: the towers sheet has no picture of {name!r}")


def _quib_cell(quibs, send, why):
    match = SEND.match(send)
    if not match:
        raise ValueError(f"{why}: {send!r} is not a send (modifiers, kind, spacing, count)")
    modifiers, kind, spacing, _ = match.groups()
    name = f"quib_{kind}"
    # The large quibs carry no modifiers of their own.
    if quibs.get(name, {}).get("svg") != "quibs/blimp.svg":
        name += "_camo" * ("camo" in modifiers) + "_regrow" * ("regen" in modifiers)
    if name not in quibs:
        raise ValueError(f"{why}: the quibs sheet has no {name}")
    return quibs[name], spacing == "tight"


def _badge(tags, accent):
    return {"svg": "icons/goods.svg", "params": {"accent": accent}, "tags": tags}


def _recipe(manifest, sheets, icon, item, items):
    why = f"{manifest['catalogue']}: the icon {icon}"
    towers, quibs, powers = sheets
    original = item.get("SaleForOriginalItem")
    if isinstance(original, str) and original in items and items[original].get("Icon"):
        base = _recipe(manifest, sheets, items[original]["Icon"], items[original], items)
        return base + [_badge(["sale"], "#000000")]

    if icon.startswith("store_vet_power_"):
        power = icon[len("store_vet_power_"):]
        found = sorted(name for name in powers if name.startswith("hud_power_") and name.endswith(f"_{power}"))
        if found:
            return _layer(powers[found[0]])
        # A power the match never shows has its glyph here, on the same card as the others.
        if power not in manifest["powers"]:
            raise ValueError(f"{why}: neither the powers sheet nor the manifest's \"powers\" draw {power!r}")
        card = min(name for name in powers if name.startswith("hud_power_"))
        return _layer({**powers[card], "tags": manifest["powers"][power]})

    veteran = VETERAN.match(icon)
    if veteran:
        tower, path_a, path_b, send = veteran.groups()
        cell = dict(_tower_cell(towers, tower, why))
        cell["tags"] = list(cell.get("tags", [])) + [f"a{tier}" for tier in range(1, int(path_a) + 1)] + \
            [f"b{tier}" for tier in range(1, int(path_b) + 1)]
        quib, tight = _quib_cell(quibs, send, why)
        layers = _place(_layer(cell), [0.0, 0.0, 0.8, 0.8])
        if tight:
            layers += _place(_layer(quib), BEHIND)
        return layers + _place(_layer(quib), CORNER)

    if item.get("UnlockType") == "Decal":
        decal = manifest["decals"].get(item.get("ProfilePurchaseID"))
        if decal is None:
            raise ValueError(f"{why}: the decal {item.get('ProfilePurchaseID')!r} has no motif in the manifest")
        motif = decal["motif"] if isinstance(decal["motif"], list) else [decal["motif"]]
        return [{"svg": "icons/decal.svg", "params": {"accent": decal["accent"]}, "tags": motif}]

    if item.get("UnlockType") == "OneUseTower":
        tower = str(item.get("TowerType", ""))
        tower = manifest["aliases"].get(tower, tower)
        return _place(_layer(_tower_cell(towers, tower, why)), [0.0, 0.0, 0.9, 0.9]) + \
            [_badge(["once"], "#000000")]

    skin = manifest["towers"].get(icon)
    if skin is not None:
        cell = dict(_tower_cell(towers, skin["tower"], why))
        cell["params"] = {**cell.get("params", {}), **skin.get("colours", {})}
        cell["tags"] = [tag for tag in cell.get("tags", []) if not skin.get("costume")] + skin.get("costume", [])
        layers = _layer(cell)
        if "accent" in skin:
            layers.append(_badge(["brush"], skin["accent"]))
        return layers

    goods = manifest["goods"].get(icon)
    if goods is None:
        raise ValueError(f"{why} is of no kind the generator draws; give it a recipe under \"goods\"")
    return _layer(goods)


def cells(manifest):
    """The picture cell of every icon of the catalogue, in catalogue order."""
    by_icon, items = _catalogue(manifest)
    sheets = (_sheet_cells("towers"), _sheet_cells("quibs"), _sheet_cells("powers_icons"))
    size = int(manifest["size"])
    made = []
    for icon, item in by_icon.items():
        layers = _recipe(manifest, sheets, icon, item, items)
        made.append({"name": icon, "w": size, "h": size, "svg": layers})
    for icon, skin in _skins(manifest).items():
        if icon not in by_icon:
            made.append({"name": icon, "w": size, "h": size, "svg": _skin_recipe(icon, skin, sheets[0])})
    return made


def _icons(manifest):
    """Every icon drawn: the catalogue's, then the skins' that the catalogue does not draw."""
    by_icon, _ = _catalogue(manifest)
    return list(by_icon) + [icon for icon in _skins(manifest) if icon not in by_icon]


def layout(icon, sheet):
    """A still layout of one actor showing the icon's cell, centred."""
    pose = {"Position": [0, 0], "Scale": [1, 1], "Alignment": [0, 0], "Alpha": 1}
    return {
        "stageOptions": {"Version": 1, "StageLength": 0.0},
        "SpriteInfo": [{"SpriteInfo": icon, "Texture": sheet}],
        "actors": [{"type": 1, "uid": 1, "sprite": icon, **pose}],
        "timelines": [{"spriteuid": 1, "stage": [{"Time": 0, **pose}]}],
        "Alignment": [0, 0],
    }


def outputs(manifest):
    return [f"{LAYOUT_FOLDER}/{icon}" for icon in _icons(manifest)]


def inputs(manifest):
    files = [CONTENT / manifest["catalogue"]] + [CONTENT / "sheets" / f"{name}.json"
                                                  for name in ("towers", "quibs", "powers_icons")]
    for folder in manifest["skins"]:
        files += sorted((CONTENT / folder).glob("*.json"))
    for skin in _skins(manifest).values():
        files += [CONTENT / "sheets" / f"{entry.get('Location', '')}.json"
                  for entry in skin.get("ProjectileMap", {}).values()]
    return sorted({str(path) for path in files})


def build(manifest, root):
    for icon in _icons(manifest):
        text = json.dumps(layout(icon, manifest["sheet"]), indent=2) + "\n"
        contentlib.write_file(pathlib.Path(root) / LAYOUT_FOLDER / icon, text)


if __name__ == "__main__":
    sys.exit(contentlib.generator_main(sys.argv, __doc__, build, outputs, inputs))

#!/usr/bin/env python3
"""Writes the club rule sets: one for every choice of one to "most" of the manifest's rules.

  rulesets.py MANIFEST DEST         writes DEST/<folder>/<name>.ruleset for each choice and
                                    DEST/<folder>/CacheList.json naming them after the authored sets
  rulesets.py --list MANIFEST       prints the files it writes, ";"-separated
  rulesets.py --inputs MANIFEST     prints the files it reads (none besides the manifest)

The manifest: {"folder": …, "authored": [file names listed first], "most": 3, "rules": [{"name": …,
"DisplayName": …, "DisplayInfo": …, "DisplayIcon": …, "CardTextInfo": [{"Icon": …, "Text": …}]}]}.
A rule is a game mode of the same name ("Modes/<name>.mode"); a choice's rule set is named by
its rules in the manifest's order joined by "_", lists them in "rules" and shows their lines
one after another, so a room's card explains every rule it plays with. The lookup takes the set
with the fewest rules that covers a choice, so each choice resolves to its own set.
"""
import itertools
import json
import re
import sys

import contentlib

RULE_NAME = re.compile(r"^[A-Za-z][A-Za-z0-9]*$")


def rules(manifest):
    entries = manifest.get("rules")
    if not isinstance(entries, list) or not entries:
        raise ValueError('the manifest has no "rules" list')
    names = [entry.get("name", "") for entry in entries]
    if len(set(names)) != len(names) or not all(isinstance(n, str) and RULE_NAME.match(n) for n in names):
        raise ValueError(f"bad or repeated rule names {names!r}")
    return entries


def choices(manifest):
    entries = rules(manifest)
    most = manifest.get("most", 3)
    for count in range(1, min(most, len(entries)) + 1):
        yield from itertools.combinations(entries, count)


def rule_set(choice):
    if len(choice) == 1:
        only = choice[0]
        name, shown, info, icon = only["name"], only["DisplayName"], only["DisplayInfo"], only["DisplayIcon"]
    else:
        name = "_".join(entry["name"] for entry in choice)
        shown = "Mixed Rules"
        info = f"{len(choice)} club rules"
        icon = choice[0]["DisplayIcon"]
    lines = [dict(line) for entry in choice for line in entry.get("CardTextInfo", [])]
    return {
        "name": name,
        "version": "1.0",
        "rules": [entry["name"] for entry in choice],
        "UI": {"DisplayName": shown, "DisplayInfo": info, "DisplayIcon": icon, "CardTextInfo": lines},
    }


def file_name(choice):
    return "_".join(entry["name"] for entry in choice) + ".ruleset"


def outputs(manifest):
    folder = manifest["folder"].rstrip("/")
    return [f"{folder}/{file_name(choice)}" for choice in choices(manifest)] + [f"{folder}/CacheList.json"]


def build(manifest, dest):
    folder = dest / manifest["folder"]
    files = list(manifest.get("authored", []))
    for choice in choices(manifest):
        text = json.dumps(rule_set(choice), indent=2) + "\n"
        contentlib.write_file(folder / file_name(choice), text)
        files.append(file_name(choice))
    contentlib.write_file(folder / "CacheList.json", json.dumps({"Files": files}, indent=2) + "\n")


if __name__ == "__main__":
    sys.exit(contentlib.generator_main(sys.argv, __doc__, build, outputs, lambda manifest: []))

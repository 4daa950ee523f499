"""Reads tools/test-environment, the environment every test run gets (./test exports the same)."""

from pathlib import Path


def read(root):
    """The file's settings, NAME -> value, with {root} made the checkout's path."""
    settings = {}
    text = (Path(root) / "tools" / "test-environment").read_text(encoding="utf-8")
    for line in text.splitlines():
        if not line or line.startswith("#"):
            continue
        name, value = line.split("=", 1)
        settings[name] = value.replace("{root}", str(root))
    return settings

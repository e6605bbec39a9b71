#!/usr/bin/env python3
"""Writes the characters the game can show, for the font subset.

    font-glyphs.py OUT.txt ASSETS_DIR

Every printable ASCII character (letters, digits, punctuation: the score,
timer and level texts the code writes), and every other character in a
string of any JSON file under ASSETS_DIR (labels, level names, the house
ads' promotions). The text atlas bakes only ASCII and Latin-1, so that is
where the characters must lie.
"""
import json
import pathlib
import sys

out, assets = sys.argv[1], pathlib.Path(sys.argv[2])
chars = {chr(c) for c in range(0x20, 0x7F)}


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from strings(item)
    elif isinstance(value, list):
        for item in value:
            yield from strings(item)


for path in sorted(assets.rglob("*.json")):
    try:
        data = json.loads(path.read_text(encoding="utf-8"))
    except (ValueError, UnicodeDecodeError):
        continue  # broken files are the loader's to report
    for text in strings(data):
        chars.update(c for c in text if c.isprintable())
pathlib.Path(out).write_text("".join(sorted(chars)), encoding="utf-8")

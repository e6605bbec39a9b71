#!/usr/bin/env python3
"""Writes a C++ file that stands in for a shared library until it is needed.

    lazy-library.py OUT.cpp SONAME HEADER PREFIX SOURCE...

Every function that HEADER declares, whose name starts with PREFIX and that
one of the SOURCE files calls, gets a definition in OUT.cpp that opens
SONAME on the first call of any of them (SystemLibrary::Open), looks itself
up there once and calls through. Linking OUT.cpp in place of the library
keeps the library out of runs that never call it: a headless run loads no
window, GL or sound library.
"""
import re
import sys

out, soname, header, prefix, *sources = sys.argv[1:]
used = set()
for path in sources:
    with open(path, encoding="utf-8") as f:
        used.update(re.findall(r"\b(" + re.escape(prefix) + r"\w+)\s*\(", f.read()))

with open(header, encoding="utf-8") as f:
    text = f.read()
declaration = re.compile(r"^(?:GL_APICALL|GLFWAPI|AL_API|ALC_API)\s+([^;(]*?)\b(\w+)\s*\(([^)]*)\)\s*;", re.M)

include = header.split("/include/", 1)[-1]
lines = ["// Written by cmake/lazy-library.py from " + include + ": do not edit."]
if include.startswith("GLFW/"):
    lines.append("#define GLFW_INCLUDE_NONE")
lines += [
    f"#include <{include}>",
    "",
    '#include "platform/core/SystemLibrary.h"',
    "",
    "namespace {",
    "void* Library() {",
    f'    static void* library = droplet::SystemLibrary::Open("{soname}");',
    "    return library;",
    "}",
    "}  // namespace",
    "",
]
made = set()
for ret, name, params in declaration.findall(text):
    if name not in used or name in made:
        continue
    made.add(name)
    names = []
    if params.strip() not in ("", "void"):
        for param in params.split(","):
            names.append(re.search(r"(\w+)\s*(?:\[[^\]]*\])?\s*$", param.strip()).group(1))
    lines += [
        f"{ret.strip()} {name}({params.strip()}) {{",
        f"    static const auto call = reinterpret_cast<decltype(&{name})>(",
        f'        droplet::SystemLibrary::Find(Library(), "{soname}", "{name}"));',
        f"    return call({', '.join(names)});",
        "}",
        "",
    ]
with open(out, "w", encoding="utf-8") as f:
    f.write("\n".join(lines))

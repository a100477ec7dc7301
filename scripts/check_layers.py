#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the layers of src/: a library includes and links only itself and the
libraries below it, the libraries on Qt Core (or Qt Gui) alone include no
header of a Qt module above, only the unit that does HTTP uses libcurl, and
every source file is listed by a target.

Reads the listing the build writes (build folder/layers.txt): each target's
listed files and direct links. Usage: check_layers.py BUILD/layers.txt
"""
import os
import re
import sys

# The order of the layers: what each target may use directly (the libraries
# below those come with them), the Qt modules its files may include, and the
# other libraries it may link.
LAYERS = {
    "platform_core": ([], {"Core"}, {"Qt6::Core"}),
    "platform_fonts": (["platform_core"], {"Core", "Gui"}, {"Qt6::Gui"}),
    "platform_gui": (["platform_core", "platform_fonts"], {"Core", "Gui", "Widgets", "PrintSupport"},
                     {"Qt6::Widgets", "Qt6::PrintSupport"}),
    "core": (["platform_core"], {"Core"}, {"Qt6::Core"}),
    "core_draw": (["core", "platform_fonts"], {"Core", "Gui"}, {"Qt6::Gui", "JPEG::JPEG"}),
    "charts": (["core_draw", "platform_gui"], None, {"Qt6::Widgets", "Qt6::PrintSupport"}),
    "catalogue": (["charts"], None, {"Qt6::Widgets", "Qt6::PrintSupport", "CURL::libcurl", "Qt6::OpenGLWidgets"}),
    # The product-page browser, a plug-in loaded at run time: it sees the
    # catalogue's headers and links the web engine alone.
    "kv_productpage": (["catalogue"], None, {"Qt6::WebEngineWidgets"}),
    "sheet_document": (["core"], {"Core"}, {"Qt6::Core"}),
    "sheet": (["catalogue", "sheet_document"], None, {"Qt6::Widgets", "Qt6::PrintSupport"}),
    "kalvista2014": (["sheet"], None, set()),
    "selector": (["catalogue"], None, {"Qt6::Widgets", "Qt6::PrintSupport"}),
    "solvane2013": (["selector"], None, set()),
}
QT_MODULES = ["Core", "Gui", "Widgets", "PrintSupport"]
# The one unit that speaks HTTP.
CURL_UNITS = {"catalogue/web.cpp"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def below(target):
    """Every library a target may use: the direct ones and all below them."""
    seen = set()
    todo = list(LAYERS[target][0])
    while todo:
        t = todo.pop()
        if t not in seen:
            seen.add(t)
            todo.extend(LAYERS[t][0])
    return seen


def read_listing(path):
    source, qt_dirs, sources, links = None, [], {}, {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if parts[0] == "source":
                source = parts[1]
            elif parts[0] == "qt":
                qt_dirs = [p for p in parts[1].split(";") if p]
            elif parts[0] == "sources":
                sources[parts[1]] = [p for p in parts[2].split(";") if p]
            elif parts[0] == "links":
                links[parts[1]] = [p for p in parts[2].split(";") if p]
    return source, qt_dirs, sources, links


def qt_root(qt_dirs):
    for d in qt_dirs:
        if os.path.basename(os.path.normpath(d)) == "QtCore":
            return os.path.dirname(os.path.normpath(d))
    return None


def qt_module(header, root):
    """The Qt module of an angle-bracket include, or None for other headers."""
    if root is None:
        return None
    if "/" in header:
        folder, name = header.split("/", 1)
        if folder.startswith("Qt") and folder[2:] in QT_MODULES:
            return folder[2:]
        return None
    for module in QT_MODULES:
        if os.path.exists(os.path.join(root, "Qt" + module, header)):
            return module
    return None


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    source, qt_dirs, sources, links = read_listing(sys.argv[1])
    root = qt_root(qt_dirs)
    faults = []

    # Which library offers each header spelling ("core/luxData.h").
    files = {}
    owner = {}
    for target, listed in sources.items():
        paths = []
        for p in listed:
            full = os.path.normpath(p if os.path.isabs(p) else os.path.join(source, p))
            if os.path.commonpath([full, source]) != source:
                continue  # generated in the build folder
            rel = os.path.relpath(full, source)
            paths.append((full, rel))
            if rel.endswith(".h"):
                owner[rel] = target
        files[target] = paths
    for target in LAYERS:
        if target not in sources:
            faults.append(f"{target}: not in the build's listing")

    for target, paths in files.items():
        if target not in LAYERS:
            faults.append(f"{target}: has no place in the layers")
            continue
        allowed = below(target) | {target}
        modules = LAYERS[target][1]
        for full, rel in paths:
            if not re.search(r"\.(h|cpp)$", rel):
                continue
            with open(full, encoding="utf-8") as f:
                text = f.read()
            for kind, header in INCLUDE.findall(text):
                user = owner.get(header)
                if user is not None and user not in allowed:
                    faults.append(f"{rel}: includes \"{header}\" of {user}, a layer {target} must not use")
                if header.startswith("curl/") and rel not in CURL_UNITS:
                    faults.append(f"{rel}: includes <{header}>; only {', '.join(sorted(CURL_UNITS))} speaks HTTP")
                if kind == "<" and modules is not None:
                    module = qt_module(header, root)
                    if module is not None and module not in modules:
                        faults.append(f"{rel}: includes <{header}> of Qt {module}; {target} uses Qt "
                                      + " and ".join(sorted(modules)) + " alone")

    # Every source file belongs to a target: a file the lists forget is not built.
    listed = {rel for paths in files.values() for _, rel in paths}
    for folder, _, names in os.walk(source):
        for name in names:
            rel = os.path.relpath(os.path.join(folder, name), source)
            if re.search(r"\.(h|cpp|qrc)$", name) and rel not in listed:
                faults.append(f"{rel}: listed by no target in src/CMakeLists.txt")

    for target, linked in links.items():
        if target not in LAYERS:
            continue
        allowed = below(target) | LAYERS[target][2]
        for item in linked:
            name = re.sub(r"^\$<LINK_ONLY:(.*)>$", r"\1", item)
            if name not in allowed:
                faults.append(f"{target}: links {name}, which is not below it")

    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layer fault(s)")
        return 1
    print(f"layers: {sum(len(p) for p in files.values())} files of {len(files)} targets keep to their layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks of the README and the guides as a reader meets them.

usage: check_docs.py links SOURCE_DIR
  every relative link and picture in README.md and docs/**/*.md names a
  file of the tree, and every #anchor a heading of the page it points to.
"""

import os
import re
import sys


def markdown_files(top):
    yield os.path.join(top, "README.md")
    for base, _, names in os.walk(os.path.join(top, "docs")):
        for name in sorted(names):
            if name.endswith(".md"):
                yield os.path.join(base, name)


def anchors(path):
    """The anchors GitHub makes of a page's headings."""
    found = set()
    with open(path, encoding="utf-8") as f:
        in_code = False
        for line in f:
            if line.startswith("```"):
                in_code = not in_code
            if in_code or not line.startswith("#"):
                continue
            title = line.lstrip("#").strip().lower()
            title = re.sub(r"[^\w\- ]", "", title)
            found.add(title.replace(" ", "-"))
    return found


def broken_links(top):
    broken = []
    for path in markdown_files(top):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        text = re.sub(r"```.*?```", "", text, flags=re.S)
        targets = re.findall(r"\]\(([^)\s]+)\)", text) + re.findall(r'src="([^"]+)"', text)
        base = os.path.dirname(path)
        for target in targets:
            if re.match(r"^[a-z]+:", target):
                continue
            file_part, _, anchor = target.partition("#")
            linked = os.path.normpath(os.path.join(base, file_part)) if file_part else path
            where = os.path.relpath(path, top) + " -> " + target
            if not os.path.exists(linked):
                broken.append(where + " (no such file)")
            elif anchor and linked.endswith(".md") and anchor not in anchors(linked):
                broken.append(where + " (no such heading)")
    return broken


def main():
    if len(sys.argv) != 3 or sys.argv[1] != "links":
        print(__doc__)
        return 2
    broken = broken_links(sys.argv[2])
    for line in broken:
        print("broken link: " + line)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())

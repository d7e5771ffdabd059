#!/usr/bin/env python3
"""Checks of the README and the guides as a reader meets them.

usage: check_docs.py links SOURCE_DIR
         every relative link and picture in README.md and docs/**/*.md names
         a file of the tree, and every #anchor a heading of the page it
         points to.
       check_docs.py examples SOURCE_DIR BUILD_DIR
         runs the shell examples marked runnable, a page's examples in turn in
         one scratch folder that holds copies of the built programs in
         build/bin/ and of docs/, with HOME there too; a page's example fails
         when a command fails or when the page's examples take over a minute.

       check_docs.py pictures SOURCE_DIR SCREENSHOT_PROGRAM
         every page and dialog the screenshot program can draw (its --list)
         has a picture in docs/guide/pictures/ that a guide page shows;
         scripts/screenshots makes them.

An example is runnable when the line `<!-- runnable -->` stands before its
indented or fenced block (blank lines between them are allowed).
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

RUNNABLE = "<!-- runnable -->"
# The programs, and the module they load to reach ports and databases.
PROGRAMS = ["kestrin", "kestrin-tool", "pushwell", "kestrin-screenshot", "kestrin-preview-bench",
            "kestrin-link-system.so"]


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


def runnable_examples(path):
    """The page's examples marked runnable, each as (line number, text)."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    examples = []
    marked_at = None
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.strip() == RUNNABLE:
            marked_at = i
        elif marked_at is not None and line.strip():
            block = []
            if line.startswith("```"):
                i += 1
                while i < len(lines) and not lines[i].startswith("```"):
                    block.append(lines[i])
                    i += 1
            elif line.startswith("    "):
                while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
                    block.append(lines[i][4:])
                    i += 1
            else:
                raise SystemExit("%s:%d: %s stands before no code block" % (path, marked_at + 1, RUNNABLE))
            examples.append((marked_at + 2, "\n".join(block).strip() + "\n"))
            marked_at = None
        i += 1
    return examples


def run_examples(top, build):
    failed = []
    for path in markdown_files(top):
        examples = runnable_examples(path)
        if not examples:
            continue
        page = os.path.relpath(path, top)
        scratch = tempfile.mkdtemp(prefix="kestrin-docs-")
        try:
            os.makedirs(os.path.join(scratch, "build", "bin"))
            os.makedirs(os.path.join(scratch, "home"))
            for program in PROGRAMS:
                built = os.path.join(build, "bin", program)
                if os.path.exists(built):
                    shutil.copy2(built, os.path.join(scratch, "build", "bin"))
            shutil.copytree(os.path.join(top, "docs"), os.path.join(scratch, "docs"))
            script = "set -euo pipefail\n" + "".join(
                "echo '# %s:%d'\n%s" % (page, line, text) for line, text in examples)
            env = dict(os.environ, HOME=os.path.join(scratch, "home"), QT_QPA_PLATFORM="offscreen",
                       XDG_CONFIG_HOME=os.path.join(scratch, "home", ".config"),
                       XDG_DATA_HOME=os.path.join(scratch, "home", ".local", "share"),
                       XDG_CACHE_HOME=os.path.join(scratch, "home", ".cache"))
            # A group of its own, so an example's background process ends with it.
            # The output goes to a file: a background process keeps a pipe open.
            with tempfile.TemporaryFile(mode="w+") as log:
                process = subprocess.Popen(["bash", "-c", script], cwd=scratch, env=env, stdout=log,
                                           stderr=subprocess.STDOUT, text=True, start_new_session=True)
                try:
                    status = process.wait(timeout=60)
                except subprocess.TimeoutExpired:
                    status = "timed out"
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait()
                log.seek(0)
                output = log.read()
            print(("ok    " if status == 0 else "FAIL  ") + "%s: %d example(s)" % (page, len(examples)))
            if status != 0:
                print(output)
                failed.append(page)
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
    return failed


def missing_pictures(top, program):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    listed = subprocess.run([program, "--list"], env=env, capture_output=True, text=True, check=True).stdout
    shown = ""
    for path in markdown_files(top):
        with open(path, encoding="utf-8") as f:
            shown += f.read()
    missing = []
    for line in listed.splitlines():
        kind, name = line.split()
        picture = "pictures/%s.png" % name
        if not os.path.isfile(os.path.join(top, "docs", "guide", picture)):
            missing.append("%s %s: no docs/guide/%s (run scripts/screenshots)" % (kind, name, picture))
        elif picture not in shown:
            missing.append("%s %s: no guide page shows %s" % (kind, name, picture))
    return missing


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "links":
        broken = broken_links(sys.argv[2])
        for line in broken:
            print("broken link: " + line)
        return 1 if broken else 0
    if len(sys.argv) == 4 and sys.argv[1] == "pictures":
        missing = missing_pictures(sys.argv[2], sys.argv[3])
        for m in missing:
            print(m)
        return 1 if missing else 0
    if len(sys.argv) == 4 and sys.argv[1] == "examples":
        return 1 if run_examples(sys.argv[2], sys.argv[3]) else 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())

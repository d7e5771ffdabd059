#!/usr/bin/python3
"""What `cmake --install` and the Debian package hold, checked as a desktop
would use them: the files under the prefix, the desktop entries
(desktop-file-validate), the MIME type recognising project files by content
(a private shared-mime-info database asked through gio), the manual pages,
and the installed programs keeping their files in the per-user folder while
reading language files from the installed one.

usage: install_test.py install BUILD_DIR SOURCE_DIR
       install_test.py package BUILD_DIR
"""

import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import time

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)
    return condition


def run(args, env=None, cwd=None):
    return subprocess.run(args, env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def built(build, program):
    return os.path.exists(os.path.join(build, "bin", program))


def expected_files(build):
    files = [
        "usr/bin/kestrin",
        "usr/bin/kestrin-tool",
        "usr/lib/kestrin/kestrin-link-system.so",
        "usr/share/applications/kestrin.desktop",
        "usr/share/metainfo/io.github.kestrin.Kestrin.metainfo.xml",
        "usr/share/mime/packages/kestrin.xml",
        "usr/share/icons/hicolor/scalable/apps/kestrin.svg",
        "usr/share/icons/hicolor/48x48/apps/kestrin.png",
        "usr/share/icons/hicolor/256x256/apps/kestrin.png",
        "usr/share/icons/hicolor/scalable/mimetypes/application-x-kestrin-project.svg",
        "usr/share/man/man1/kestrin.1.gz",
        "usr/share/man/man1/kestrin-tool.1.gz",
        "usr/share/kestrin/README",
        "usr/share/doc/kestrin/copyright",
        "usr/share/doc/kestrin/guide/README.md",
        "usr/share/doc/kestrin/kestrin.png",
        "usr/share/doc/kestrin/samples/warehouse.KPR",
    ]
    if built(build, "pushwell"):
        files += ["usr/bin/pushwell", "usr/share/applications/pushwell.desktop", "usr/share/man/man1/pushwell.1.gz"]
    return files


def broken_links(folder):
    """Relative links and pictures of the Markdown files under folder that
    name no file there."""
    import re
    broken = []
    for base, _, names in os.walk(folder):
        for name in names:
            if not name.endswith(".md"):
                continue
            path = os.path.join(base, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            targets = re.findall(r"\]\(([^)\s]+)\)", text) + re.findall(r'src="([^"]+)"', text)
            for target in targets:
                if re.match(r"^[a-z]+:", target) or target.startswith("#"):
                    continue
                target = target.split("#")[0]
                if not os.path.exists(os.path.normpath(os.path.join(base, target))):
                    broken.append(os.path.relpath(path, folder) + " -> " + target)
    return broken


def content_type(path, env):
    result = run(["gio", "info", "--attributes=standard::content-type", path], env=env)
    for line in result.stdout.splitlines():
        if "standard::content-type:" in line:
            return line.split(":", 3)[-1].strip()
    return result.stdout.strip()


def check_install(build):
    work = tempfile.mkdtemp(prefix="kestrin-install-")
    try:
        root = os.path.join(work, "root")
        env = dict(os.environ, DESTDIR=root)
        result = run(["cmake", "--install", build, "--prefix", "/usr"], env=env)
        if not check(result.returncode == 0, "cmake --install into a DESTDIR"):
            print(result.stdout)
            return
        for path in expected_files(build):
            check(os.path.isfile(os.path.join(root, path)), "installed " + path)
        check(os.access(os.path.join(root, "usr/bin/kestrin"), os.X_OK), "kestrin is executable")
        # The programs load the link module from the library folder.
        result = run([os.path.join(root, "usr/bin/kestrin-tool"), "ports"])
        check(result.returncode == 0, "the installed tool loads the link module to list the ports")
        if result.returncode:
            print(result.stdout)

        applications = os.path.join(root, "usr/share/applications")
        for entry in sorted(os.listdir(applications)):
            result = run(["desktop-file-validate", os.path.join(applications, entry)])
            check(result.returncode == 0 and not result.stdout.strip(), "desktop-file-validate " + entry)
            if result.stdout.strip():
                print(result.stdout)
        with open(os.path.join(applications, "kestrin.desktop")) as f:
            desktop = f.read()
        check("Exec=kestrin %f" in desktop, "the designer's entry opens the file it is given")
        check("application/x-kestrin-project;" in desktop, "the designer's entry takes project files")

        # What software centres read: the metadata passes appstreamcli, and
        # validate-tree finds the desktop entry it launches under the prefix.
        metainfo = os.path.join(root, "usr/share/metainfo/io.github.kestrin.Kestrin.metainfo.xml")
        for what in (["validate", "--no-net", metainfo], ["validate-tree", "--no-net", os.path.join(root, "usr")]):
            result = run(["appstreamcli"] + what)
            check(result.returncode == 0, "appstreamcli " + what[0] + " passes the AppStream metadata")
            if result.returncode:
                print(result.stdout)
        with open(metainfo) as f:
            check("<launchable type=\"desktop-id\">kestrin.desktop</launchable>" in f.read(),
                  "the AppStream metadata launches the designer's desktop entry")

        for program in ["kestrin", "kestrin-tool"] + (["pushwell"] if built(build, "pushwell") else []):
            with gzip.open(os.path.join(root, "usr/share/man/man1", program + ".1.gz"), "rt") as f:
                page = f.read()
            check(".SH NAME" in page and program in page and ".SH FILES" in page,
                  "manual page of %s has its name and files" % program)
            check("\\-\\-help" in page or "--help" in page, "manual page of %s comes from its --help" % program)
        with gzip.open(os.path.join(root, "usr/share/man/man1/kestrin-tool.1.gz"), "rt") as f:
            lines = f.read().splitlines()
        commands = [i for i, line in enumerate(lines) if line.startswith(("new FILE", "info FILE", "receive OUT"))]
        check(len(commands) == 3 and all(lines[i + 1] == ".br" for i in commands),
              "man kestrin-tool lists one command a line")

        # The installed guide: every relative link and picture it names is there.
        doc = os.path.join(root, "usr/share/doc/kestrin")
        broken = broken_links(doc)
        check(not broken, "the installed guide's links resolve" + (": " + ", ".join(broken) if broken else ""))

        # The MIME type in a private database: by name, and by content for
        # files whose names tell nothing.
        data_home = os.path.join(work, "xdg")
        os.makedirs(os.path.join(data_home, "mime", "packages"))
        shutil.copy(os.path.join(root, "usr/share/mime/packages/kestrin.xml"),
                    os.path.join(data_home, "mime", "packages"))
        result = run(["update-mime-database", os.path.join(data_home, "mime")])
        check(result.returncode == 0 and "rror" not in result.stdout, "update-mime-database takes kestrin.xml")
        desktop_env = dict(os.environ, XDG_DATA_HOME=data_home, HOME=os.path.join(work, "home"))
        samples = os.path.join(work, "samples")
        os.makedirs(samples)
        new_project = os.path.join(samples, "current-layout")
        result = run([os.path.join(build, "bin", "kestrin-tool"), "new", new_project + ".KPR",
                      "--program-folder", samples])
        check(result.returncode == 0, "kestrin-tool new makes a project")
        os.rename(new_project + ".KPR", new_project)
        older = os.path.join(samples, "older-layout")
        with open(older, "wb") as f:
            f.write(b"Kiv-4.00" + bytes(10510 - 8))
        oldest = os.path.join(samples, "oldest-layout")
        with open(oldest, "wb") as f:
            f.write(b"Kiv-3.10" + bytes(10510 - 8))
        by_name = os.path.join(samples, "named.kpr")
        with open(by_name, "wb") as f:
            f.write(b"\x00\x01 not yet saved")
        template = os.path.join(samples, "FORMS.ATX")
        shutil.copy(new_project, template)
        plain = os.path.join(samples, "notes")
        with open(plain, "w") as f:
            f.write("Vexa is not at the start of this text\n")
        for path, expected in [(new_project, "application/x-kestrin-project"),
                               (older, "application/x-kestrin-project"),
                               (oldest, "application/x-kestrin-project"),
                               (by_name, "application/x-kestrin-project"),
                               (template, "application/x-kestrin-template")]:
            found = content_type(path, desktop_env)
            check(found == expected, "%s is %s (gio says %s)" % (os.path.basename(path), expected, found))
        check(content_type(plain, desktop_env) != "application/x-kestrin-project", "a text file is not a project")

        # A project opened from the file manager (gio open, as a double-click
        # does) starts the designer with its path, found by its content too.
        # Stand-ins on PATH take the programs' place and note how they were called.
        shutil.copytree(applications, os.path.join(data_home, "applications"))
        result = run(["update-desktop-database", os.path.join(data_home, "applications")])
        check(result.returncode == 0, "update-desktop-database takes the desktop entries")
        stand_ins = os.path.join(work, "stand-ins")
        os.makedirs(stand_ins)
        launched = os.path.join(work, "launched")
        for program in ("kestrin", "pushwell"):
            with open(os.path.join(stand_ins, program), "w") as f:
                f.write('#!/bin/sh\nprintf "%%s|" %s "$@" > "%s.part" && mv "%s.part" "%s"\n'
                        % (program, launched, launched, launched))
            os.chmod(os.path.join(stand_ins, program), 0o755)
        open_env = dict(desktop_env, PATH=stand_ins + os.pathsep + os.environ.get("PATH", ""),
                        XDG_CONFIG_HOME=os.path.join(work, "config"))
        result = run(["gio", "mime", "application/x-kestrin-project"], env=open_env)
        check("kestrin.desktop" in result.stdout.splitlines()[0] if result.stdout else False,
              "the designer opens project files by default (gio says %s)" % result.stdout.strip().replace("\n", "; "))
        if built(build, "pushwell"):
            check("pushwell.desktop" in result.stdout, "Pushwell is offered for project files")
        spaced = os.path.join(samples, "my project.KPR")
        shutil.copy(new_project, spaced)

        def launch(args):
            if os.path.exists(launched):
                os.remove(launched)
            result = run(args, env=open_env)
            deadline = time.monotonic() + 30
            while not os.path.exists(launched) and time.monotonic() < deadline:
                time.sleep(0.05)
            return open(launched).read() if os.path.exists(launched) else result.stdout.strip()

        for path in (spaced, new_project):
            called = launch(["gio", "open", path])
            check(called == "kestrin|%s|" % path, "opening %s starts the designer with it (%s)"
                  % (os.path.basename(path), called))
        if built(build, "pushwell"):
            # "Open With" Pushwell: the file's path is its one argument.
            called = launch(["gio", "launch", os.path.join(data_home, "applications", "pushwell.desktop"), spaced])
            check(called == "pushwell|%s|" % spaced, "Pushwell's entry sends the file it is given (%s)" % called)

        # Installed under /usr, a program keeps the user's files in the
        # user's folder and reads language files from share/kestrin too.
        user_data = os.path.join(work, "user-data")
        user_config = os.path.join(work, "user-config")
        home_env = dict(os.environ, HOME=os.path.join(work, "home"), XDG_DATA_HOME=user_data,
                        XDG_CONFIG_HOME=user_config)
        tool = os.path.join(root, "usr/bin/kestrin-tool")
        with open(os.path.join(root, "usr/share/kestrin/shipped.lng"), "wb") as f:
            f.write(b"Shipped\r\n1131=Programm speichern ?\r\n")
        result = run([tool, "new", os.path.join(work, "shipped.KPR"), "--language", "Shipped"], env=home_env)
        check(result.returncode == 0, "the installed tool finds a language shipped in share/kestrin")
        if result.returncode:
            print(result.stdout)
        os.makedirs(os.path.join(user_data, "Kestrin"), exist_ok=True)
        with open(os.path.join(user_data, "Kestrin", "own.lng"), "wb") as f:
            f.write(b"Own\r\n1131=Sichern ?\r\n")
        result = run([tool, "new", os.path.join(work, "own.KPR"), "--language", "Own"], env=home_env)
        check(result.returncode == 0, "the installed tool finds a language in the user's folder")
        # Settings files where an earlier version kept them (with the
        # language files) move once into $XDG_CONFIG_HOME/kestrin; one that
        # is in both places stays in both.
        with open(os.path.join(user_data, "Kestrin", "ComPorts.ini"), "w") as f:
            f.write("COM3=%s\n" % os.path.join(work, "no-such-device"))
        os.makedirs(os.path.join(user_config, "kestrin"), exist_ok=True)
        for folder, text in ((user_data, "/old/folder"), (user_config, "/new/folder")):
            with open(os.path.join(folder, "Kestrin" if folder == user_data else "kestrin", "Pushwell.ini"), "w") as f:
                f.write(text)
        # --force: a new project fails the check before a download.
        result = run([tool, "download", os.path.join(work, "own.KPR"), "--force", "--port", "COM3"], env=home_env)
        check(result.returncode != 0 and "no-such-device" in result.stdout,
              "COM3 is the device the user's ComPorts.ini names")
        if "no-such-device" not in result.stdout:
            print(result.stdout)
        check(os.path.isfile(os.path.join(user_config, "kestrin", "ComPorts.ini"))
              and not os.path.exists(os.path.join(user_data, "Kestrin", "ComPorts.ini")),
              "ComPorts.ini moved from the data folder into the settings folder")
        kept = [open(os.path.join(user_data, "Kestrin", "Pushwell.ini")).read(),
                open(os.path.join(user_config, "kestrin", "Pushwell.ini")).read()]
        check(kept == ["/old/folder", "/new/folder"], "a settings file in both places stays in both (%s)" % kept)
        check(os.path.isfile(os.path.join(user_data, "Kestrin", "own.lng")), "language files stay in the data folder")
        if built(build, "pushwell"):
            result = run([os.path.join(root, "usr/bin/pushwell"), "--batch", os.path.join(work, "own.KPR") + ",1,3,1"],
                         env=home_env)
            check(result.returncode == 1 and "no-such-device" in result.stdout,
                  "the installed Pushwell reads the same ComPorts.ini")
            if "no-such-device" not in result.stdout:
                print(result.stdout)
        check(sorted(os.listdir(os.path.join(root, "usr/bin"))) ==
              sorted(p for p in ["kestrin", "kestrin-tool", "pushwell"] if built(build, p)),
              "nothing was written beside the installed programs")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def check_package(build):
    work = tempfile.mkdtemp(prefix="kestrin-package-")
    try:
        result = run(["cpack", "-G", "DEB", "-B", work], cwd=build)
        if not check(result.returncode == 0, "cpack makes the Debian package"):
            print(result.stdout)
            return
        debs = [f for f in os.listdir(work) if f.endswith(".deb")]
        if not check(len(debs) == 1, "one .deb"):
            return
        deb = os.path.join(work, debs[0])
        listing = run(["dpkg-deb", "-c", deb]).stdout
        for path in expected_files(build):
            check(("./" + path) in listing, "the package holds /" + path)
        depends = run(["dpkg-deb", "-f", deb, "Depends"]).stdout
        check("libqt6widgets6" in depends and "libqt6serialport6" in depends and "libc6" in depends
              and "libxlsxwriter" in depends,
              "its dependencies come from the programs (%s)" % depends.strip())
        check(run(["dpkg-deb", "-f", deb, "Package"]).stdout.strip() == "kestrin", "the package is named kestrin")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    if sys.argv[1] == "install":
        check_install(sys.argv[2])
    else:
        check_package(sys.argv[2])
    print("%d failed" % len(failures) if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

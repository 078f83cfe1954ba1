#!/usr/bin/env python3
"""What the Debian package holds, read from the .deb itself.

  files      exactly the saver, its images, its links, the daemon's settings
             description, the manual page, copyright and changelog; root owns
             everything, with Debian's modes; every link is relative and ends
             on a file or folder inside the package
  control    name, version and architecture as the file name says; Depends
             from the libraries the executable links, the Wayland ones among
             them; Suggests xscreensaver and swayidle; Recommends a font
  documents  the manual page and changelog compressed as Debian wants, with
             the project's version; the copyright file machine-readable,
             with the licence text of LICENSE; the settings description in
             the daemon's format, offering only options the manual documents;
             every path in the manual's FILES section is in the package

Usage: check_deb_files.py --deb FILE --version VERSION --arch ARCH --license LICENSE
"""

import argparse
import gzip
import io
import posixpath
import re
import subprocess
import sys
import tarfile
import xml.etree.ElementTree as ElementTree

IMAGES = ("coinFront", "coinFrontDUDV", "coinBack", "coinBackDUDV", "coinSide", "coinSideDUDV",
          "spheremap")
EXECUTABLE = "usr/lib/lumora/lumora"
# Path -> (kind, mode); a link's mode is the link's own and not checked.
EXPECTED = {
    EXECUTABLE: ("file", 0o755),
    "usr/lib/lumora/Velantrix": ("link", None),
    "usr/bin/lumora": ("link", None),
    "usr/libexec/xscreensaver/lumora": ("link", None),
    "usr/share/xscreensaver/config/lumora.xml": ("file", 0o644),
    "usr/share/man/man6/lumora.6.gz": ("file", 0o644),
    "usr/share/doc/lumora/copyright": ("file", 0o644),
    "usr/share/doc/lumora/changelog.gz": ("file", 0o644),
}
EXPECTED.update({"usr/share/lumora/Velantrix/%s.png" % name: ("file", 0o644) for name in IMAGES})
# Where each link must end up, inside the package.
LINKS_RESOLVE_TO = {
    "usr/bin/lumora": EXECUTABLE,
    "usr/libexec/xscreensaver/lumora": EXECUTABLE,
    "usr/lib/lumora/Velantrix": "usr/share/lumora/Velantrix",
}
DEP5_FORMAT = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


class Package:
    def __init__(self, path):
        self.path = path
        data = subprocess.run(["dpkg-deb", "--fsys-tarfile", path], check=True,
                              capture_output=True).stdout
        self.tar = tarfile.open(fileobj=io.BytesIO(data))
        self.members = {posixpath.normpath(m.name): m for m in self.tar.getmembers()}
        self.members.pop(".", None)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "--field", self.path, name], check=True,
                              capture_output=True, text=True).stdout.strip()

    def read(self, path):
        return self.tar.extractfile(self.members[path]).read()

    def resolve(self, path, depth=0):
        """Follows links inside the package; None where a link leaves it or
        ends on nothing."""
        check(depth < 16, "%s: too many links" % path)
        parts = path.split("/")
        for i in range(1, len(parts) + 1):
            prefix = "/".join(parts[:i])
            member = self.members.get(prefix)
            if member is None:
                return None
            if member.issym():
                if member.linkname.startswith("/"):
                    return None
                target = posixpath.normpath(posixpath.join(posixpath.dirname(prefix),
                                                           member.linkname))
                if target.startswith(".."):
                    return None
                rest = "/".join([target] + parts[i:])
                return self.resolve(rest, depth + 1)
        return path


def check_files(package):
    kinds = {}
    for path, member in package.members.items():
        check(member.uname == "root" and member.gname == "root",
              "%s: owned by %s/%s, not root/root" % (path, member.uname, member.gname))
        if member.isdir():
            check(member.mode == 0o755, "%s/: mode %o, expected 755" % (path, member.mode))
            continue
        kinds[path] = "link" if member.issym() else "file" if member.isfile() else "other"
        expected = EXPECTED.get(path)
        if not check(expected is not None, "%s: not expected in the package" % path):
            continue
        kind, mode = expected
        check(kinds[path] == kind, "%s: a %s, expected a %s" % (path, kinds[path], kind))
        if kind == "file" and mode is not None:
            check(member.mode == mode,
                  "%s: mode %o, expected %o" % (path, member.mode, mode))
    for path in sorted(set(EXPECTED) - set(kinds)):
        check(False, "%s: missing" % path)

    for link, want in LINKS_RESOLVE_TO.items():
        member = package.members.get(link)
        if member is None or not member.issym():
            continue
        check(not member.linkname.startswith("/"),
              "%s -> %s: absolute, expected relative" % (link, member.linkname))
        got = package.resolve(link)
        check(got == want, "%s -> %s: resolves to %s, expected %s"
              % (link, member.linkname, got, want))
    check(package.read(EXECUTABLE)[:4] == b"\x7fELF", "%s: not an ELF file" % EXECUTABLE)
    for name in IMAGES:
        path = "usr/share/lumora/Velantrix/%s.png" % name
        if path in package.members:
            check(package.read(path)[:8] == b"\x89PNG\r\n\x1a\n", "%s: not a PNG file" % path)


def check_control(package, args):
    fields = {name: package.field(name) for name in
              ("Package", "Version", "Architecture", "Depends", "Suggests", "Recommends", "Section",
               "Priority", "Maintainer", "Description")}
    for name, want in (("Package", "lumora"), ("Version", args.version),
                       ("Architecture", args.arch), ("Section", "x11"),
                       ("Priority", "optional")):
        check(fields[name] == want, "control %s: %r, expected %r" % (name, fields[name], want))
    # dpkg-shlibdeps names the packages of the libraries, with the least
    # versions the executable needs.
    depends = {d.split(" ")[0]: d for d in re.split(r",\s*", fields["Depends"])}
    for library in ("libc6", "libpng16-16", "libx11-6", "libstdc++6", "libwayland-client0",
                    "libegl1", "libxkbcommon0", "libpangocairo-1.0-0"):
        check(library in depends, "control Depends lacks %s: %r" % (library, fields["Depends"]))
    check("(>= " in depends.get("libc6", ""),
          "control Depends: libc6 without a least version, not from dpkg-shlibdeps: %r"
          % fields["Depends"])
    check(fields["Suggests"] == "xscreensaver, swayidle",
          "control Suggests: %r, expected 'xscreensaver, swayidle'" % fields["Suggests"])
    # The Wayland message boxes draw their text with pango.
    check(fields["Recommends"] == "fonts-dejavu-core | fonts-freefont-ttf",
          "control Recommends: %r, expected a font" % fields["Recommends"])
    check(re.match(r"^[^<>]+ <[^@<> ]+@[^@<> ]+>$", fields["Maintainer"]) is not None,
          "control Maintainer: %r is not 'Name <address>'" % fields["Maintainer"])
    summary, _, long_text = fields["Description"].partition("\n")
    check(0 < len(summary) <= 80 and long_text.strip() != "",
          "control Description: needs a short summary and a long text: %r"
          % fields["Description"])


def gunzipped(package, path):
    """The text of a gzip member, after checking it was made with -n (no name
    or time inside, so that it depends on the text alone)."""
    data = package.read(path)
    check(data[:2] == b"\x1f\x8b", "%s: not gzip data" % path)
    flags, mtime = data[3], int.from_bytes(data[4:8], "little")
    check(not flags & 0x08 and mtime == 0,
          "%s: carries a file name or time (made without gzip -n)" % path)
    return gzip.decompress(data).decode("utf-8")


def licence_paragraphs(text):
    """The permission and warranty paragraphs, as lists of words."""
    paragraphs = [" ".join(p.split()) for p in re.split(r"\n\s*\n", text.strip())]
    start = next(i for i, p in enumerate(paragraphs) if p.startswith("Permission is hereby"))
    return paragraphs[start:]


def check_documents(package, args):
    manual = gunzipped(package, "usr/share/man/man6/lumora.6.gz")
    check(manual.startswith('.TH LUMORA 6 ') and ('"Lumora %s"' % args.version) in manual,
          "manual page: header does not name LUMORA 6 and 'Lumora %s'" % args.version)
    sections = re.findall(r'^\.SH "?([^"\n]+)"?$', manual, re.M)
    for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "FILES",
                    "EXIT STATUS"):
        check(section in sections, "manual page: no %s section (has %s)" % (section, sections))

    # Every path the FILES section names is in the package.
    files_section = manual.split(".SH FILES", 1)[-1].split(".SH ", 1)[0]
    for path in re.findall(r"^\.I[R]? (/\S+)", files_section, re.M):
        inside = path.strip("/").rstrip(",.")
        check(package.resolve(inside) is not None,
              "manual page FILES names %s, which the package lacks" % path)
    for image in re.findall(r"^\.IR? (\w+\.png)", files_section, re.M):
        check(package.resolve("usr/lib/lumora/Velantrix/" + image) is not None,
              "manual page FILES names the image %s, which the package lacks" % image)

    changelog = gunzipped(package, "usr/share/doc/lumora/changelog.gz")
    first = changelog.splitlines()[0] if changelog else ""
    check(re.match(r"^lumora \(%s\) \S+; urgency=\w+$" % re.escape(args.version), first),
          "changelog: first entry %r is not for lumora %s" % (first, args.version))

    copyright_text = package.read("usr/share/doc/lumora/copyright").decode("utf-8")
    check(copyright_text.splitlines()[0] == DEP5_FORMAT,
          "copyright: first line is not the machine-readable format's")
    paragraphs = [p for p in re.split(r"\n\s*\n", copyright_text) if p.strip()]
    files = [p for p in paragraphs if p.startswith("Files: *")]
    check(len(files) == 1 and "\nLicense: Expat" in files[0],
          "copyright: no 'Files: *' paragraph under the Expat (MIT) licence")
    standalone = [p for p in paragraphs if p.startswith("License: Expat\n")]
    if check(len(standalone) == 1, "copyright: no stand-alone 'License: Expat' paragraph"):
        body = "\n".join("" if line.strip() == "." else line[1:]
                         for line in standalone[0].splitlines()[1:])
        with open(args.license, encoding="utf-8") as licence:
            check(licence_paragraphs(body) == licence_paragraphs(licence.read()),
                  "copyright: the Expat text differs from %s" % args.license)

    settings = ElementTree.fromstring(package.read("usr/share/xscreensaver/config/lumora.xml"))
    check(settings.tag == "screensaver" and settings.get("name") == "lumora"
          and settings.get("_label") == "Lumora" and settings.get("gl") == "yes",
          "lumora.xml: root is not <screensaver name=lumora _label=Lumora gl=yes>: %s %s"
          % (settings.tag, settings.attrib))
    commands = [c.get("arg") for c in settings.iter("command")]
    check("--root" in commands, "lumora.xml: no <command arg=\"--root\"/>: %s" % commands)
    description = settings.find("_description")
    check(description is not None and description.text and description.text.strip(),
          "lumora.xml: no <_description>")
    # Only options the program has: each argument the dialog can pass is one
    # the manual documents under OPTIONS.
    options = manual.split(".SH OPTIONS", 1)[-1].split(".SH ", 1)[0].replace("\\-", "-")
    for element in settings.iter():
        for attribute in ("arg", "arg-set", "arg-unset"):
            value = element.get(attribute)
            if value is not None:
                option = value.split()[0]
                check(re.search(r"(^|\s)%s\b" % re.escape(option), options) is not None,
                      "lumora.xml passes %s, which the manual's OPTIONS do not document"
                      % option)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--deb", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--arch", required=True)
    parser.add_argument("--license", required=True)
    args = parser.parse_args()

    name = posixpath.basename(args.deb)
    check(name == "lumora_%s_%s.deb" % (args.version, args.arch),
          "package file %s, expected lumora_%s_%s.deb" % (name, args.version, args.arch))
    package = Package(args.deb)
    for part in (check_files, lambda p: check_control(p, args),
                 lambda p: check_documents(p, args)):
        part(package)
    for failure in failures:
        print("FAIL", failure)
    if not failures:
        print("%s: %d entries as expected" % (name, len(package.members)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

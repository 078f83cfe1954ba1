#!/usr/bin/env python3
"""Shows that check_manifest.py finds the manifest lumora.scr must carry and
tells it from the ways a manifest goes wrong, on small GUI programs built
with the same cross compiler and resource compiler as the saver, each with
a manifest of its own (the saver's, or the saver's with one fault), and on
files damaged byte by byte."""

import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import check_manifest  # noqa: E402

CC = "i686-w64-mingw32-gcc-win32"
WINDRES = "i686-w64-mingw32-windres"
PROGRAM = r"""
#include <windows.h>
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
  (void)instance; (void)previous; (void)line; (void)show;
  return MessageBoxA(NULL, "", "", MB_OK) == IDOK ? 0 : 1;
}
"""

with open(os.path.join(ROOT, "platform", "win32", "lumora.manifest.in")) as f:
    SAVER_MANIFEST = f.read().replace("@LUMORA_MANIFEST_VERSION@", "1.0.0.0")


def changed(old, new):
    assert old in SAVER_MANIFEST, old
    return SAVER_MANIFEST.replace(old, new)


# A resource script of a string table alone: resources, but no manifest.
STRINGS_ONLY = 0

# name | manifest text (None: no resources) | resource id (or STRINGS_ONLY) | exit status |
# text the report holds
CASES = [
    ("the saver's manifest", SAVER_MANIFEST, 1, 0, "Common Controls 6"),
    ("no resources", None, 1, 1, "carries no manifest: the file has no resources"),
    ("resources without a manifest", "", STRINGS_ONLY, 1, "no resource of type RT_MANIFEST"),
    ("the manifest as resource 2", SAVER_MANIFEST, 2, 1, "no manifest with id 1"),
    ("system DPI awareness only", changed("true/pm", "true").replace(
        "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
        "PerMonitorV2</dpiAwareness>", ""), 1, 1, "not true/pm"),
    ("no dpiAwareness", changed(
        "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
        "PerMonitorV2</dpiAwareness>", ""), 1, 1, "dpiAwareness is missing"),
    ("per-monitor awareness of the first version", changed(">PerMonitorV2<", ">PerMonitor<"),
     1, 1, "not PerMonitorV2 first"),
    ("the 2016 setting in the 2005 namespace", changed(
        "SMI/2016/WindowsSettings\">PerMonitorV2", "SMI/2005/WindowsSettings\">PerMonitorV2"),
     1, 1, "dpiAwareness is missing"),
    ("Windows 10 not supported", changed("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "{0}"),
     1, 1, "Windows 10 and 11 is not among"),
    ("Common Controls 5", changed("version=\"6.0.0.0\"", "version=\"5.82.0.0\""), 1, 1,
     "has version '5.82.0.0'"),
    ("no Common Controls", changed("Microsoft.Windows.Common-Controls", "Another.Assembly"), 1, 1,
     "no dependency on Common Controls"),
    ("not XML", changed("</assembly>", "</assembl"), 1, 1, "is not XML"),
]


def build(work, manifest, resource_id):
    source = os.path.join(work, "gui.c")
    with open(source, "w") as f:
        f.write(PROGRAM)
    command = [CC, "-mwindows", "-static", source, "-o", os.path.join(work, "out.exe")]
    if manifest is not None:
        with open(os.path.join(work, "app.manifest"), "w") as f:
            f.write(manifest)
        script = os.path.join(work, "app.rc")
        with open(script, "w") as f:
            if resource_id == STRINGS_ONLY:
                f.write('STRINGTABLE\n{\n  1, "Lumora"\n}\n')
            else:
                f.write('%d 24 "%s"\n' % (resource_id, os.path.join(work, "app.manifest")))
        subprocess.run([WINDRES, script, "-O", "coff", "-o", os.path.join(work, "app.res")],
                       check=True, capture_output=True)
        command.append(os.path.join(work, "app.res"))
    subprocess.run(command, check=True, capture_output=True)
    with open(os.path.join(work, "out.exe"), "rb") as f:
        return f.read()


def check(work, name, data, expected, text):
    path = os.path.join(work, "sample.exe")
    with open(path, "wb") as f:
        f.write(data)
    result = subprocess.run([sys.executable, os.path.join(HERE, "check_manifest.py"), path],
                            capture_output=True, text=True)
    report = (result.stdout + result.stderr).strip()
    if result.returncode != expected or text not in report or "Traceback" in report:
        print(f"FAIL {name}: exit {result.returncode} (want {expected}), report: {report or '<none>'}")
        return False
    first = report.splitlines()[0].split(": ", 1)[-1]
    print(f"ok   {name}: {first}")
    return True


def damaged(good):
    """The good sample broken in its resource section, as lying headers do."""
    image = check_manifest.Image(good)
    base, size, _ = check_manifest.resource_section(image)
    # The type directory's count of id entries, at offset 14 of the section.
    lying_count = bytearray(good)
    struct.pack_into("<H", lying_count, base + 14, 0xFFFF)
    # The first type entry's subdirectory offset, pointing far past the section.
    far_offset = bytearray(good)
    struct.pack_into("<I", far_offset, base + 16 + 4, 0x80000000 | 0x7FFFFF00)
    # The manifest's data entry claiming 2 GiB.
    huge = bytearray(good)
    names_at = check_manifest.subdirectory(
        check_manifest.directory_entries(image, base, size, 0), 24, "")
    languages_at = check_manifest.subdirectory(
        check_manifest.directory_entries(image, base, size, names_at), 1, "")
    leaf = check_manifest.directory_entries(image, base, size, languages_at)[0][1]
    struct.pack_into("<I", huge, base + leaf + 4, 0x80000000)
    return [
        ("cut inside the resource section", good[:base + size // 2], "outside"),
        ("a directory with 65535 entries", bytes(lying_count), "claims 65535 entries"),
        ("a subdirectory far past the section", bytes(far_offset), "outside the resource section"),
        ("a manifest of 2 GiB", bytes(huge), "the manifest"),
        ("cut inside the PE header", good[:0x90], "outside the file"),
        ("a native ELF program", open("/bin/true", "rb").read(), "not a PE file"),
    ]


def main():
    passed = True
    with tempfile.TemporaryDirectory() as work:
        good = None
        for name, manifest, resource_id, expected, text in CASES:
            data = build(work, manifest, resource_id)
            if manifest is SAVER_MANIFEST and resource_id == 1:
                good = data
            passed = check(work, name, data, expected, text) and passed
        for name, data, text in damaged(good):
            passed = check(work, name, data, 1, text) and passed
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())

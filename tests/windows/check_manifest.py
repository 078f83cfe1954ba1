#!/usr/bin/env python3
"""Checks the application manifest a Windows executable carries, read from
its PE resource section: resource type 24 (RT_MANIFEST), id 1, where Windows
looks when it starts the process. It must declare per-monitor DPI awareness
(dpiAware true/pm, dpiAwareness PerMonitorV2 first), name Windows Vista, 7,
8, 8.1 and 10 as supported, and depend on Common Controls 6.

Usage: check_manifest.py FILE
Prints one line for each fault and exits 1 if any; prints one line and
exits 0 when the manifest has every entry.

Every read of the file is bounded: a short file or a header that points
outside it is a fault, never a crash.
"""

import struct
import sys
import xml.etree.ElementTree as ElementTree

RT_MANIFEST = 24
PROCESS_MANIFEST_ID = 1
RESOURCE_DIRECTORY = 2
SUBDIRECTORY = 0x80000000
# A resource tree is three levels deep (type, name, language); more entries
# than this in one directory is no executable's.
MOST_ENTRIES = 4096

ASSEMBLY = "{urn:schemas-microsoft-com:asm.v1}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Windows Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}
COMMON_CONTROLS = {
    "type": "win32",
    "name": "Microsoft.Windows.Common-Controls",
    "version": "6.0.0.0",
    "publicKeyToken": "6595b64144ccf1df",
}


class Fault(Exception):
    pass


class Image:
    """The file's bytes with bounded reads, and its sections for turning
    relative virtual addresses into file offsets."""

    def __init__(self, data):
        self.data = data
        self.sections = []

    def read(self, offset, size, what):
        if offset < 0 or size < 0 or offset + size > len(self.data):
            raise Fault(f"{what} lies outside the file ({size} bytes at {offset}, file "
                        f"{len(self.data)} bytes)")
        return self.data[offset:offset + size]

    def unpack(self, layout, offset, what):
        return struct.unpack_from(layout, self.read(offset, struct.calcsize(layout), what))

    def offset_of(self, rva, size, what):
        for virtual_address, virtual_size, raw_size, raw_offset in self.sections:
            extent = max(virtual_size, raw_size)
            if virtual_address <= rva and rva + size <= virtual_address + extent:
                if rva + size > virtual_address + raw_size:
                    raise Fault(f"{what} is not stored in the file")
                return raw_offset + rva - virtual_address
        raise Fault(f"{what} (address {rva:#x}) is in no section")


def resource_section(image):
    """The file offset and size of the resource section."""
    if image.read(0, 2, "the DOS header") != b"MZ":
        raise Fault("not a PE file (no MZ header)")
    (pe_offset,) = image.unpack("<I", 0x3C, "the DOS header")
    if image.read(pe_offset, 4, "the PE signature") != b"PE\0\0":
        raise Fault("not a PE file (no PE signature)")
    sections, optional_size = image.unpack("<2xH12xH2x", pe_offset + 4, "the COFF header")
    optional = pe_offset + 24
    (magic,) = image.unpack("<H", optional, "the optional header")
    if magic == 0x10B:
        directories_at = 96
    elif magic == 0x20B:
        directories_at = 112
    else:
        raise Fault(f"optional header magic {magic:#x} is neither PE32 nor PE32+")
    (count,) = image.unpack("<I", optional + directories_at - 4, "the optional header")
    if count <= RESOURCE_DIRECTORY or directories_at + 8 * (RESOURCE_DIRECTORY + 1) > optional_size:
        raise Fault("carries no manifest: the file has no resource directory")
    rva, size = image.unpack("<II", optional + directories_at + 8 * RESOURCE_DIRECTORY,
                             "the data directories")
    if rva == 0 or size == 0:
        raise Fault("carries no manifest: the file has no resources")
    table = optional + optional_size
    for index in range(sections):
        virtual_size, virtual_address, raw_size, raw_offset = image.unpack(
            "<8xIIII", table + 40 * index, "the section table")
        image.sections.append((virtual_address, virtual_size, raw_size, raw_offset))
    return image.offset_of(rva, size, "the resource section"), size, rva


def directory_entries(image, base, size, offset):
    """(id or None for a named entry, offset field) of a resource directory."""
    if offset + 16 > size:
        raise Fault("a resource directory lies outside the resource section")
    named, ids = image.unpack("<HH", base + offset + 12, "a resource directory")
    if named + ids > MOST_ENTRIES:
        raise Fault(f"a resource directory claims {named + ids} entries")
    entries = []
    for index in range(named + ids):
        at = offset + 16 + 8 * index
        if at + 8 > size:
            raise Fault("a resource directory entry lies outside the resource section")
        name, target = image.unpack("<II", base + at, "a resource directory entry")
        entries.append((None if name & SUBDIRECTORY else name, target))
    return entries


def subdirectory(entries, wanted, what):
    for name, target in entries:
        if name == wanted:
            if not target & SUBDIRECTORY:
                raise Fault(f"{what} is a leaf, not a directory")
            return target & ~SUBDIRECTORY
    return None


def manifest_bytes(image):
    base, size, _ = resource_section(image)
    types = directory_entries(image, base, size, 0)
    names_at = subdirectory(types, RT_MANIFEST, "the manifest type")
    if names_at is None:
        raise Fault("carries no manifest: no resource of type RT_MANIFEST (24)")
    names = directory_entries(image, base, size, names_at)
    languages_at = subdirectory(names, PROCESS_MANIFEST_ID, "manifest 1")
    if languages_at is None:
        found = ", ".join(str(n) for n, _ in names if n is not None) or "none"
        raise Fault(f"carries no manifest with id {PROCESS_MANIFEST_ID}, which Windows reads "
                    f"at start-up (manifest ids: {found})")
    languages = directory_entries(image, base, size, languages_at)
    if not languages:
        raise Fault("manifest 1 has no language entry")
    _, leaf = languages[0]
    if leaf & SUBDIRECTORY or leaf + 16 > size:
        raise Fault("manifest 1's data entry lies outside the resource section")
    data_rva, data_size = image.unpack("<II", base + leaf, "manifest 1's data entry")
    return image.read(image.offset_of(data_rva, data_size, "the manifest"), data_size,
                      "the manifest")


def faults_of_manifest(text):
    try:
        root = ElementTree.fromstring(text)
    except ElementTree.ParseError as error:
        return [f"the manifest is not XML: {error}"]
    faults = []
    if root.tag != ASSEMBLY + "assembly" or root.get("manifestVersion") != "1.0":
        faults.append(f"the manifest's root is {root.tag} (manifestVersion "
                      f"{root.get('manifestVersion')}), not an assembly of manifestVersion 1.0")

    settings = root.findall(f"./{{urn:schemas-microsoft-com:asm.v3}}application/"
                            f"{{urn:schemas-microsoft-com:asm.v3}}windowsSettings")
    aware = [e.text or "" for s in settings for e in s.findall(SETTINGS_2005 + "dpiAware")]
    awareness = [e.text or "" for s in settings for e in s.findall(SETTINGS_2016 + "dpiAwareness")]
    if [a.strip().lower() for a in aware] != ["true/pm"]:
        faults.append(f"dpiAware is {aware or 'missing'}, not true/pm (per-monitor)")
    # A list of choices, the first Windows knows counting.
    first = awareness[0].split(",")[0].strip().lower() if len(awareness) == 1 else None
    if first != "permonitorv2":
        faults.append(f"dpiAwareness is {awareness or 'missing'}, not PerMonitorV2 first")

    supported = {e.get("Id", "").lower()
                 for e in root.findall(f"./{COMPATIBILITY}compatibility/{COMPATIBILITY}application/"
                                       f"{COMPATIBILITY}supportedOS")}
    for identifier, version in SUPPORTED_OS.items():
        if identifier not in supported:
            faults.append(f"{version} is not among the supported versions ({identifier})")

    dependencies = root.findall(f"./{ASSEMBLY}dependency/{ASSEMBLY}dependentAssembly/"
                                f"{ASSEMBLY}assemblyIdentity")
    controls = [d for d in dependencies if d.get("name") == COMMON_CONTROLS["name"]]
    if not controls:
        faults.append("no dependency on Common Controls (Microsoft.Windows.Common-Controls)")
    for identity in controls:
        for key, value in COMMON_CONTROLS.items():
            if (identity.get(key) or "").lower() != value.lower():
                faults.append(f"the Common Controls dependency has {key} "
                              f"{identity.get(key)!r}, not {value!r}")
    return faults


def main(argv):
    if len(argv) != 1:
        print(__doc__.strip().split("\n\n")[1])
        return 2
    path = argv[0]
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as error:
        print(f"{path}: cannot be read ({error.strerror})")
        return 1
    try:
        text = manifest_bytes(Image(data))
    except (Fault, struct.error) as fault:
        print(f"{path}: {fault}")
        return 1
    faults = faults_of_manifest(text)
    for fault in faults:
        print(f"{path}: {fault}")
    if faults:
        return 1
    print(f"{path}: manifest 1 declares per-monitor DPI awareness (true/pm, PerMonitorV2), "
          f"Windows Vista to 11, Common Controls 6")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env bash
# Builds libpng as a static 32-bit Windows library from Debian's libpng1.6
# source package, against the static MinGW zlib. Runs once: later calls find
# the installed library and return at once.
# Usage: windows-libpng.sh DEPS_DIR   (installs into DEPS_DIR/libpng)
set -euo pipefail
source_root=$(cd "$(dirname "$0")/.." && pwd)
source "$source_root/scripts/lib/debian-libpng.sh"

mingw_root=/usr/i686-w64-mingw32
LIBPNG_JOBS=${LUMORA_WINDOWS_JOBS:-$(nproc)} build_debian_libpng windows-libpng "$1" \
  "toolchain: i686-w64-mingw32" \
  -DCMAKE_TOOLCHAIN_FILE="$source_root/cmake/toolchain-i686-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DZLIB_LIBRARY="$mingw_root/lib/libz.a" -DZLIB_INCLUDE_DIR="$mingw_root/include"

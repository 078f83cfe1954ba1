#!/usr/bin/env bash
# Builds libpng as a static 32-bit Windows library from Debian's libpng1.6
# source package, against the static MinGW zlib. Runs once: later calls find
# the installed library and return at once.
# Usage: windows-libpng.sh DEPS_DIR   (installs into DEPS_DIR/libpng)
set -euo pipefail
source_root=$(cd "$(dirname "$0")/.." && pwd)
deps=$(mkdir -p "$1" && cd "$1" && pwd)
prefix=$deps/libpng
stamp=$prefix/built-from
[ -f "$stamp" ] && [ -f "$prefix/lib/libpng16.a" ] && exit 0

mingw_root=/usr/i686-w64-mingw32
work=$deps/libpng-work
log=$deps/libpng.log
rm -rf "$work" "$prefix"
mkdir -p "$work"
: >"$log"

fail() {
  echo "windows-libpng: $1 (log: $log)" >&2
  tail -n 30 "$log" >&2
  exit 1
}

source "$source_root/scripts/lib/debian-source.sh"
fetch_debian_source libpng1.6 "$work" windows-libpng
source_dir=$debian_source_dir

cmake -S "$source_dir" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$source_root/cmake/toolchain-i686-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DSKIP_INSTALL_FILES=ON -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_PROGRAMS=ON \
  -DZLIB_LIBRARY="$mingw_root/lib/libz.a" -DZLIB_INCLUDE_DIR="$mingw_root/include" \
  >>"$log" 2>&1 || fail "configuring libpng failed"
cmake --build "$work/build" --target install --parallel "${LUMORA_WINDOWS_JOBS:-$(nproc)}" \
  >>"$log" 2>&1 || fail "building libpng failed"
[ -f "$prefix/lib/libpng16.a" ] || fail "libpng16.a was not installed"

cp "$work/origin" "$stamp"
rm -rf "$work"

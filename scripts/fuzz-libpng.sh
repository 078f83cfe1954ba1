#!/usr/bin/env bash
# Builds libpng as a static library instrumented for fuzzing, from Debian's
# libpng1.6 source package (the same source the Windows build uses), against
# the system's zlib. The fuzz targets link it, so the fuzzer sees libpng's own
# branches and the sanitizers watch its memory. Runs once per set of flags:
# later calls with the same compiler and flags return at once.
# Usage: fuzz-libpng.sh DEPS_DIR   (installs into DEPS_DIR/libpng)
# Environment: CC (clang) and CFLAGS (the instrumentation, from the fuzz tree).
set -euo pipefail
source_root=$(cd "$(dirname "$0")/.." && pwd)
deps=$(mkdir -p "$1" && cd "$1" && pwd)
prefix=$deps/libpng
stamp=$prefix/built-from
cc=${CC:-clang}
cflags=${CFLAGS:-}
wanted="flags: $cc $cflags"
if [ -f "$stamp" ] && [ -f "$prefix/lib/libpng16.a" ] && [ "$(tail -n 1 "$stamp")" = "$wanted" ]; then
  exit 0
fi

work=$deps/libpng-work
log=$deps/libpng.log
rm -rf "$work" "$prefix"
mkdir -p "$work"
: >"$log"

fail() {
  echo "fuzz-libpng: $1 (log: $log)" >&2
  tail -n 30 "$log" >&2
  exit 1
}

source "$source_root/scripts/lib/debian-source.sh"
fetch_debian_source libpng1.6 "$work" fuzz-libpng

# The library's own tests and tools are not built: they would need the
# fuzzer's runtime to link.
cmake -S "$debian_source_dir" -B "$work/build" -G Ninja \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$cflags" \
  -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DSKIP_INSTALL_FILES=ON -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_PROGRAMS=ON \
  >>"$log" 2>&1 || fail "configuring libpng failed"
cmake --build "$work/build" --target install --parallel "${LUMORA_FUZZ_JOBS:-$(nproc)}" \
  >>"$log" 2>&1 || fail "building libpng failed"
[ -f "$prefix/lib/libpng16.a" ] || fail "libpng16.a was not installed"

{
  cat "$work/origin"
  echo "$wanted"
} >"$stamp"
rm -rf "$work"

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
source "$source_root/scripts/lib/debian-libpng.sh"

cc=${CC:-clang}
cflags=${CFLAGS:-}
LIBPNG_JOBS=${LUMORA_FUZZ_JOBS:-$(nproc)} build_debian_libpng fuzz-libpng "$1" \
  "flags: $cc $cflags" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$cflags" -DCMAKE_BUILD_TYPE=None

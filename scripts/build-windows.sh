#!/usr/bin/env bash
# Cross-builds the Windows screensaver: build-windows/lumora.scr, a 32-bit GUI
# executable linked statically against libpng and zlib, with the Velantrix/
# folder of coin images beside it. libpng is built once and kept in
# build-windows/deps; the images are painted by the native tool in a small
# native tree of its own, build-windows/native.
# Prints the path of lumora.scr.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows
jobs=${LUMORA_WINDOWS_JOBS:-$(nproc)}
mingw_root=/usr/i686-w64-mingw32
mkdir -p "$out"

# One build at a time in this tree, whoever starts it.
exec 9>"$out/.build-lock"
flock 9

scripts/windows-libpng.sh "$out/deps"
png=$out/deps/libpng

# The images, painted natively. Only the painter and what it needs are built.
cmake -S . -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMORA_TESTS=OFF >/dev/null
cmake --build "$out/native" --parallel "$jobs" --target coin_art

# The toolchain's compiler flags reach a tree's cache only when it is first
# configured, so a tree made with an earlier toolchain file is made afresh.
toolchain=$root/cmake/toolchain-i686-w64-mingw32.cmake
toolchain_sum=$(sha256sum "$toolchain" | cut -d ' ' -f 1)
if [ "$(cat "$out/.toolchain-sum" 2>/dev/null)" != "$toolchain_sum" ]; then
  rm -f "$out/CMakeCache.txt"
fi
cmake -S . -B "$out" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DPNG_LIBRARY="$png/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$png/include" \
  -DZLIB_LIBRARY="$mingw_root/lib/libz.a" -DZLIB_INCLUDE_DIR="$mingw_root/include" >/dev/null
echo "$toolchain_sum" >"$out/.toolchain-sum"
cmake --build "$out" --parallel "$jobs"

rm -rf "$out/Velantrix"
cp -R "$out/native/Velantrix" "$out/Velantrix"
echo "$out/lumora.scr"

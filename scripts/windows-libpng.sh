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

# A private apt configuration whose source lists are the machine's own with
# every entry turned into deb-src, so that `apt-get source` works without
# touching the system's apt state.
apt_dir=$work/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
eval "$(apt-config shell system_list Dir::Etc::sourcelist/f system_parts Dir::Etc::sourceparts/d)"
: >"$apt_dir/sources.list"
if [ -f "${system_list:-}" ]; then
  sed -E 's/^([[:space:]]*)deb([[:space:]])/\1deb-src\2/' "$system_list" >>"$apt_dir/sources.list"
fi
for f in "${system_parts:-/nonexistent}"/*.list; do
  [ -f "$f" ] || continue
  sed -E 's/^([[:space:]]*)deb([[:space:]])/\1deb-src\2/' "$f" >>"$apt_dir/sources.list"
done
for f in "${system_parts:-/nonexistent}"/*.sources; do
  [ -f "$f" ] || continue
  sed -E 's/^Types:.*/Types: deb-src/I' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done

apt_opts=(
  -q -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o Debug::NoLocking=1
)
apt-get "${apt_opts[@]}" update >>"$log" 2>&1 || fail "apt-get update on the source lists failed"

# The newest source package comes first. A security suite can list a .dsc and
# Debian tarball that it no longer serves while the upstream tarball still
# arrives; then each suite is asked in turn for a complete package, and only
# if none has one is the upstream tarball unpacked without Debian's patches.
suites=$({
  sed -n -E 's/^Suites:[[:space:]]*//Ip' "$apt_dir"/sources.list.d/*.sources 2>/dev/null | tr ' ' '\n'
  sed -E 's/\[[^]]*\]//' "$apt_dir/sources.list" | awk '$1 == "deb-src" { print $3 }'
} | awk 'NF && !seen[$0]++')
source_dir=""
attempt=0
for request in libpng1.6 $(printf 'libpng1.6/%s ' $suites); do
  attempt=$((attempt + 1))
  dl=$work/download-$attempt
  mkdir -p "$dl"
  echo "== apt-get source --download-only $request" >>"$log"
  (cd "$dl" && apt-get "${apt_opts[@]}" source --download-only "$request") >>"$log" 2>&1 || true
  dsc=$(find "$dl" -maxdepth 1 -name 'libpng1.6_*.dsc' | head -n 1)
  if [ -n "$dsc" ] && (cd "$dl" && dpkg-source -x "$dsc" unpacked) >>"$log" 2>&1; then
    source_dir=$dl/unpacked
    echo "$(basename "$dsc")" >"$work/origin"
    break
  fi
done
if [ -z "$source_dir" ]; then
  orig=$(find "$work" -path "$work/download-*" -name 'libpng1.6_*.orig.tar.*' | head -n 1)
  [ -n "$orig" ] || fail "no libpng1.6 source arrived"
  echo "windows-libpng: no complete source package; building the upstream tarball without Debian's patches" >&2
  mkdir -p "$work/upstream"
  tar -xf "$orig" -C "$work/upstream" >>"$log" 2>&1 || fail "cannot unpack $orig"
  source_dir=$(find "$work/upstream" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  echo "$(basename "$orig")" >"$work/origin"
fi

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

# Builds libpng as a static library from Debian's libpng1.6 source package,
# for the scripts that need one built their own way (the Windows build, the
# fuzz trees). Sourced, not run. Call
#   build_debian_libpng NAME DEPS_DIR NOTE CMAKE_ARGUMENT...
# It installs into DEPS_DIR/libpng (lib/libpng16.a, include/), with the
# arguments (compiler, flags, zlib) added to the configuration, and returns
# at once when that folder already holds a library built with the same NOTE
# (the stamp DEPS_DIR/libpng/built-from names the source, then the NOTE).
# NAME starts its messages; LIBPNG_JOBS sets the build's parallelism.

source "$(dirname "${BASH_SOURCE[0]}")/debian-source.sh"

build_debian_libpng() {
  local name=$1 deps note=$3
  deps=$(mkdir -p "$2" && cd "$2" && pwd)
  shift 3
  local prefix=$deps/libpng work=$deps/libpng-work
  local stamp=$prefix/built-from
  if [ -f "$stamp" ] && [ -f "$prefix/lib/libpng16.a" ] && [ "$(tail -n 1 "$stamp")" = "$note" ]; then
    return 0
  fi

  # The names debian-source.sh expects of its caller.
  log=$deps/libpng.log
  libpng_build_name=$name
  fail() {
    echo "$libpng_build_name: $1 (log: $log)" >&2
    tail -n 30 "$log" >&2
    exit 1
  }

  rm -rf "$work" "$prefix"
  mkdir -p "$work"
  : >"$log"
  fetch_debian_source libpng1.6 "$work" "$name"

  # The library alone: its tests and tools are not built.
  cmake -S "$debian_source_dir" -B "$work/build" -G Ninja -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DSKIP_INSTALL_FILES=ON -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_PROGRAMS=ON \
    "$@" >>"$log" 2>&1 || fail "configuring libpng failed"
  cmake --build "$work/build" --target install --parallel "${LIBPNG_JOBS:-$(nproc)}" \
    >>"$log" 2>&1 || fail "building libpng failed"
  [ -f "$prefix/lib/libpng16.a" ] || fail "libpng16.a was not installed"

  {
    cat "$work/origin"
    echo "$note"
  } >"$stamp"
  rm -rf "$work"
}

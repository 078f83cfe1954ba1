#!/usr/bin/env bash
# Makes the two downloads in dist/:
#   lumora_<version>_<arch>.deb  the Linux saver as a Debian package, packed by
#                                CPack from build-package/ (a tree without the
#                                tests, built with Debian's build flags) and
#                                checked with lintian: any error fails;
#   lumora-<version>-win32.zip   the Windows saver from build-windows/, which
#                                scripts/build-windows.sh builds.
# <version> is the CMake project version. Prints the two paths.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

# What only packaging needs; the build's own packages come from install-deps.sh.
packages=(lintian zip)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "package: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Debian's build flags, with every hardening feature, as Debian's own packages
# are built; paths in the debugging data are relative to the source tree.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
tree=$root/build-package
cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_TESTS=OFF \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$tree" --parallel "$jobs" >&2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$tree/CMakeCache.txt")
[ -n "$version" ] || { echo "package: no project version in $tree/CMakeCache.txt" >&2; exit 1; }

mkdir -p dist
rm -rf "$tree/cpack"
cpack --config "$tree/CPackConfig.cmake" -B "$tree/cpack" >/dev/null
debs=("$tree"/cpack/lumora_"$version"_*.deb)
[ -f "${debs[0]}" ] || { echo "package: cpack made no lumora_${version}_*.deb" >&2; exit 1; }
deb=dist/$(basename "${debs[0]}")
cp "${debs[0]}" "$deb"

# Every tag lintian finds is shown; only errors fail.
echo "lintian $deb:" >&2
lintian --fail-on error --display-info "$deb" >&2 || {
  echo "package: lintian found errors in $deb" >&2
  exit 1
}

saver=$(scripts/build-windows.sh | tee -a /dev/stderr | tail -n 1)
zip=dist/lumora-$version-win32.zip
packaging/make-windows-zip.sh "$(dirname "$saver")" "$version" "$zip"

echo "$root/$deb"
echo "$root/$zip"

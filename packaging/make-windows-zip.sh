#!/usr/bin/env bash
# Packs the Windows saver of a cross-built tree into a zip for users:
# lumora.scr with its Velantrix/ folder, README.txt on installing, and the
# licences of Lumora and of the libraries lumora.scr carries inside. The text
# files get Windows line ends.
# Usage: make-windows-zip.sh WINDOWS_TREE VERSION OUTPUT.zip
#   WINDOWS_TREE holds lumora.scr and Velantrix/ (scripts/build-windows.sh
#   leaves them in build-windows/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
tree=$1
version=$2
output=$3

# The Windows build holds this lock while it writes the tree.
if [ -e "$tree/.build-lock" ]; then
  exec 9<"$tree/.build-lock"
  flock -s 9
fi

images=(coinFront coinFrontDUDV coinBack coinBackDUDV coinSide coinSideDUDV spheremap)
[ -f "$tree/lumora.scr" ] || { echo "make-windows-zip: no $tree/lumora.scr" >&2; exit 1; }
for image in "${images[@]}"; do
  [ -f "$tree/Velantrix/$image.png" ] || {
    echo "make-windows-zip: no $tree/Velantrix/$image.png" >&2
    exit 1
  }
done

# The licences of the libraries as Debian ships them: libpng's from the
# package of the same source that the Windows build compiles, zlib's from the
# MinGW zlib that it links.
libpng_licence=/usr/share/doc/libpng16-16/copyright
zlib_licence=/usr/share/doc/libz-mingw-w64-dev/copyright
for licence in "$libpng_licence" "$zlib_licence"; do
  [ -f "$licence" ] || { echo "make-windows-zip: no $licence" >&2; exit 1; }
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
with_crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }

cp "$tree/lumora.scr" "$stage/lumora.scr"
mkdir "$stage/Velantrix"
for image in "${images[@]}"; do
  cp "$tree/Velantrix/$image.png" "$stage/Velantrix/"
done
sed "s/@VERSION@/$version/g" "$root/packaging/README.txt" >"$stage/README.in"
with_crlf "$stage/README.in" "$stage/README.txt"
rm "$stage/README.in"
with_crlf "$root/LICENSE" "$stage/LICENSE.txt"
with_crlf "$libpng_licence" "$stage/LICENSE-libpng.txt"
with_crlf "$zlib_licence" "$stage/LICENSE-zlib.txt"

# Written anew each time, in a fixed order; -X leaves out the Unix owner and
# time records, which Windows has no use for.
mkdir -p "$(dirname "$output")"
output=$(cd "$(dirname "$output")" && pwd)/$(basename "$output")
rm -f "$output"
entries=(lumora.scr Velantrix/)
for image in "${images[@]}"; do entries+=("Velantrix/$image.png"); done
entries+=(README.txt LICENSE.txt LICENSE-libpng.txt LICENSE-zlib.txt)
(cd "$stage" && zip -q -X "$output" "${entries[@]}")

#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the run command need.
# Quick and silent when everything is already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev
  libx11-dev libgl-dev libglx-dev libgl1-mesa-dri
  xvfb xauth xdotool x11-utils x11-apps x11-xserver-utils
  imagemagick netpbm python3-pil libstb-dev
  clang libclang-rt-14-dev
  g++-mingw-w64-i686-win32 libz-mingw-w64-dev dpkg-dev
  libxrandr-dev libxfixes-dev libxtst-dev
  strace
  libxdamage-dev python3-xlib
  xscreensaver openbox
  zip file
  libwayland-dev wayland-protocols libxkbcommon-dev libegl-dev libegl1-mesa-dev
  libcairo2-dev libpango1.0-dev libglib2.0-dev
  sway weston grim wtype mesa-utils wayland-utils
  sway-backgrounds swaybg swaylock
  gnome-shell dbus-daemon python3-gi gir1.2-glib-2.0
  cage
  kwin-wayland plasma-wayland-protocols
  fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

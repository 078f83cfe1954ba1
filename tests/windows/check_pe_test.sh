#!/usr/bin/env bash
# Shows that check_pe.sh tells a self-contained GUI program from the usual
# ways a Windows build goes wrong, on small programs built with the same
# cross compiler.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cc=i686-w64-mingw32-gcc-win32
cxx=i686-w64-mingw32-g++-win32
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/gui.c" <<'SRC'
#include <windows.h>
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
  (void)instance; (void)previous; (void)line; (void)show;
  return MessageBoxA(NULL, "", "", MB_OK) == IDOK ? 0 : 1;
}
SRC
cat >"$work/console.c" <<'SRC'
#include <windows.h>
int main(void) { return MessageBoxA(NULL, "", "", MB_OK) == IDOK ? 0 : 1; }
SRC
cat >"$work/zlib.c" <<'SRC'
#include <windows.h>
#include <zlib.h>
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
  (void)instance; (void)previous; (void)line; (void)show;
  return MessageBoxA(NULL, zlibVersion(), "", MB_OK) == IDOK ? 0 : 1;
}
SRC
cat >"$work/cxx.cpp" <<'SRC'
#include <windows.h>
#include <string>
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR line, int) {
  std::string text(line);
  return MessageBoxA(nullptr, text.c_str(), "", MB_OK) == IDOK ? 0 : 1;
}
SRC
printf 'not a program\n' >"$work/text.scr"

# name | build command | expected exit status | text the report must hold
cases=(
  "static GUI program|$cc -mwindows -static $work/gui.c -o $work/out.exe|0|"
  "console subsystem|$cc -mconsole -static $work/console.c -o $work/out.exe|1|not 00000002"
  "zlib as a DLL|$cc -mwindows $work/zlib.c -o $work/out.exe -lz|1|imports zlib1.dll"
  "shared C++ runtime|$cxx -mwindows $work/cxx.cpp -o $work/out.exe|1|imports libstdc++-6.dll"
  "native ELF program|cp /bin/true $work/out.exe|1|objdump cannot read it"
  "text file|cp $work/text.scr $work/out.exe|1|objdump cannot read it"
)

failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name build expected text <<<"$entry"
  rm -f "$work/out.exe"
  if ! $build >"$work/build.log" 2>&1; then
    echo "FAIL $name: building the sample failed"
    cat "$work/build.log"
    failed=1
    continue
  fi
  status=0
  report=$("$here/check_pe.sh" "$work/out.exe") || status=$?
  if [ "$status" != "$expected" ] || ! grep -qF -- "$text" <<<"$report"; then
    echo "FAIL $name: exit $status (want $expected), report: ${report:-<none>}"
    failed=1
  else
    echo "ok   $name"
  fi
done
exit "$failed"

#!/usr/bin/env bash
# Runs the Windows screensaver under Wine on a private X server and checks:
# - the paths that need no bump-mapping driver: "/c" shows the configure box
#   and exits 0 once it is dismissed, an unknown switch exits 0 at once, and
#   "/s" on Wine's OpenGL with GL_ATI_envmap_bumpmap hidden by
#   LUMORA_EXTENSION_OVERRIDE shows the "Error" box and exits 0 once it is
#   dismissed;
# - every run at Wine's DPI of 144 (LogPixels, Windows' display scaling at
#   150 %), where a saver that did not declare itself DPI aware (lumora.scr's
#   manifest does) would get a screen two thirds the server's size;
# - "/s" on Wine's own OpenGL (Mesa, which lacks GL_ATI_envmap_bumpmap: the
#   layer emulates it): the coin is drawn, the first frame fills the server's
#   screen and equals the Linux build's there within a bound
#   (tests/windows/first_frame.py; the Linux build with --samples 0, since
#   the Windows saver asks for no samples and Wine's driver adds none), a
#   later frame differs, and a key ends the run with exit code 0; the same
#   saver at the root of drive C, started in another folder, finds its images;
# - the command line: WinMain receives what follows the program name, skipped
#   as on every other host, for each form the command-line unit test knows;
#   a quoted name with no blank after it and bytes above 127 in the name
#   start the saver itself (its "Error" box, the extension hidden);
# - past the gate: with the recording OpenGL driver (tests/windows/recorder)
#   as opengl32.dll and glu32.dll in place of Wine's, "/s" draws frames and
#   ends on a key, and its start-up and first frame equal the native build's
#   with the same driver: the same calls in the same order, the same image
#   digests, floating-point values within the comparer's tolerance
#   (tests/windows/compare_recordings.py).
# Installs 32-bit Wine and Mesa first (about 1.5 GB); not part of `make test`.
# Usage: wine-check.sh [--install-only]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# The checks, on the X server that the outer call started. Every wait has a
# deadline, so a box or a frame that never comes fails instead of hanging.
run_checks() {
  local saver=$1 tools=$2 recorded_saver=$3 work=$4 linux_saver=$5
  local failures=0 status="" start windows

  report() {
    if [ "$1" = 0 ]; then echo "ok   $2"; else echo "FAIL $2"; failures=1; fi
  }

  # The bytes of a text as hex, for run_with_command_line.exe.
  hex() {
    printf '%s' "$1" | od -An -tx1 | tr -d ' \n'
  }

  # A text with its control characters and bytes above 127 as \xNN.
  shown() {
    local byte
    for byte in $(printf '%s' "$1" | od -An -tu1 -v); do
      if [ "$byte" -lt 32 ] || [ "$byte" -gt 126 ]; then
        printf '\\x%02x' "$byte"
      else
        printf '%b' "\\0$(printf '%03o' "$byte")"
      fi
    done
  }

  # Waits up to $3 seconds for a visible window of X class instance $1
  # titled exactly $2 and sets `window` to its id. With a process id $4,
  # gives up as soon as that process has ended.
  wait_for_window() {
    local id
    window=""
    for _ in $(seq $(($3 * 10))); do
      for id in $(xdotool search --onlyvisible --classname "$1" 2>/dev/null); do
        if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$2" ]; then
          window=$id
          return 0
        fi
      done
      if [ -n "${4:-}" ] && ! kill -0 "$4" 2>/dev/null; then return 1; fi
      sleep 0.1
    done
    return 1
  }

  # Waits up to $2 seconds for process $1 to end and sets `status` to its
  # exit code; fails if it is still running.
  wait_for_end() {
    local tenths=$(($2 * 10))
    while kill -0 "$1" 2>/dev/null; do
      [ "$tenths" -gt 0 ] || return 1
      tenths=$((tenths - 1))
      sleep 0.1
    done
    status=0
    wait "$1" || status=$?
  }

  # The same, ending the process after the deadline with `status` "timeout".
  wait_for_exit() {
    wait_for_end "$1" "$2" && return
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    status=timeout
  }

  # Starts the saver (the command in the remaining arguments), dismisses the
  # box of the given caption with Return and expects exit code 0. With
  # `behind` set, a window of that title must cover the screen while the box
  # is up.
  box_then_exit() {
    local caption=$1 label=$2 behind=$3 id pid screen size
    shift 3
    "$@" </dev/null &
    pid=$!
    if ! wait_for_window '^lumora\.scr$' "$caption" 60 "$pid"; then
      wait_for_exit "$pid" 0
      report 1 "$label: no box titled '$caption' appeared (exit $status)"
      return
    fi
    id=$window
    if [ -n "$behind" ]; then
      screen=$(xdotool getdisplaygeometry | tr ' ' x)
      size=none
      if wait_for_window '^lumora\.scr$' "$behind" 10; then
        size=$(xdotool getwindowgeometry "$window" | sed -n -E 's/.*Geometry: ([0-9]+x[0-9]+).*/\1/p')
      fi
      [ "$size" = "$screen" ]
      report $? "$label: window titled '$behind' behind the box is $size, the screen $screen"
    fi
    # A box that has not taken the keyboard yet misses the key, so Return is
    # pressed again each second until the saver has ended (30 s at most).
    status=timeout
    for _ in $(seq 30); do
      xdotool windowfocus --sync "$id" key Return 2>/dev/null || xdotool key Return 2>/dev/null || true
      wait_for_end "$pid" 1 && break
    done
    [ "$status" != timeout ] || wait_for_exit "$pid" 0
    [ "$status" = 0 ]
    report $? "$label: box titled '$caption' shown, exit $status once dismissed"
  }

  # Display scaling at 150 %: Windows (and Wine) give a program that is not
  # DPI aware a screen of 96/144 the size and stretch its picture.
  local dpi
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$wine_dpi" /f \
    >/dev/null 2>&1
  wineserver -w
  dpi=$(wine reg query 'HKCU\Control Panel\Desktop' /v LogPixels 2>/dev/null |
    sed -n -E 's/.*REG_DWORD[[:space:]]+0x([0-9a-fA-F]+).*/\1/p' | head -n 1)
  [ -n "$dpi" ] && [ $((16#$dpi)) = "$wine_dpi" ]
  report $? "Wine's DPI (LogPixels) is $((16#${dpi:-0})), as at 150 % display scaling"

  # The configure box has an empty caption, so its window has an empty title.
  box_then_exit "" '"/c"' "" wine "$saver" /c

  start=$(date +%s)
  wine "$saver" /p 1234 </dev/null &
  wait_for_exit $! 30
  windows=$(xdotool search --onlyvisible --classname '^lumora\.scr$' 2>/dev/null | wc -l)
  [ "$status" = 0 ] && [ "$windows" = 0 ]
  report $? "\"/p 1234\": exit $status after $(($(date +%s) - start)) s, $windows windows shown"

  box_then_exit Error '"/s" without GL_ATI_envmap_bumpmap (hidden on Wine'"'"'s OpenGL)' Lumora \
    env "$override_variable=$hide_bump" wine "$saver" /s

  first_frame_checks "$saver" "$linux_saver" "$work"
  command_line_checks "$saver" "$tools" "$work"
  past_the_gate "$saver" "$tools" "$recorded_saver" "$work"

  wineserver -k 2>/dev/null || true
  return "$failures"
}

# What WinMain receives: the saver's own entry (platform/win32) in a probe
# that writes its text to a file, started with each whole command line of the
# command-line unit test (tests/platform/posix) and the same expected text.
# Then the real saver with the two forms the start-up code of MinGW-w64 gets
# wrong, which must reach the saver (its "Error" box on Wine's OpenGL).
command_line_checks() {
  local saver=$1 tools=$2 work=$3
  local launcher=$tools/run_with_command_line.exe probe text got bad=() entry line want
  probe=$(winepath -w "$tools/command_line_probe.exe")
  text=$work/probe-text
  # command line | text WinMain must receive (with the escapes of printf %b)
  local cases=(
    '"C:\\Program Files\\lumora.scr" /s|/s'
    'lumora.scr     /s|/s'
    'lumora.scr\t \t/s|/s'
    'lumora.scr /s |/s '
    '"lumora.scr /s|'
    '"lumora"/s|/s'
    'lumora|'
    '|'
    'C:\\Users\\J\xc3\xb6rg\\lumora.scr /s|/s'
    '   /s|/s'
    'lumora.scr /c:1234|/c:1234'
    'lumora.scr /p 1234|/p 1234'
  )
  for entry in "${cases[@]}"; do
    line=$(printf '%b' "${entry%%|*}")
    want=$(printf '%b.' "${entry#*|}")
    want=${want%.}
    rm -f "$text"
    LUMORA_PROBE_OUTPUT=$(winepath -w "$text") wine "$launcher" "$probe" "$(hex "$line")" \
      </dev/null >/dev/null 2>&1 || true
    got="<nothing>"
    [ -f "$text" ] && got=$(cat "$text"; printf .) && got=${got%.}
    if [ "$got" != "$want" ]; then
      bad+=("'$(shown "$line")' gave '$(shown "$got")', not '$(shown "$want")'")
    fi
  done
  [ ${#bad[@]} = 0 ]
  report $? "command line: WinMain receives the text after the program name in all ${#cases[@]} forms"
  for line in "${bad[@]}"; do echo "     $line"; done

  local app
  app=$(winepath -w "$saver")
  line='"lumora.scr"/s'
  box_then_exit Error "'$line' (a quoted name, no blank) runs the saver" "" \
    env "$override_variable=$hide_bump" wine "$launcher" "$app" "$(hex "$line")"
  line=$(printf '%b' 'C:\\Users\\J\xc3\xb6rg\\lumora.scr /s')
  box_then_exit Error "'$(shown "$line")' (bytes above 127 in the name) runs the saver" "" \
    env "$override_variable=$hide_bump" wine "$launcher" "$app" "$(hex "$line")"
}

# The saver's first frame under "/s", caught by tests/windows/first_frame.py
# into $1, then the run ended by a key; the remaining arguments are the
# command. Run again (three runs at most) when the first frame came together
# with the second. Sets `result` to what the capture saw, `status` to its
# exit code.
capture_first_frame() {
  local picture=$1 attempt
  shift
  for attempt in 1 2 3; do
    status=0
    result=$("$system_python" "$root/tests/windows/first_frame.py" capture "$picture" "$@") || status=$?
    [ "$status" = 3 ] || return 0
  done
}

# "/s" on Wine's own OpenGL, where the layer emulates GL_ATI_envmap_bumpmap:
# its first frame against the Linux build's on this server, under the same
# Mesa release (32-bit beneath Wine, 64-bit beneath the Linux build). The
# animation steps once a frame, so both show the start pose, drawn from the
# same vertices (the recording comparison below finds them equal) by the
# same emulation program. They come out equal; the bound leaves room for
# rounding in the last bits of a few pixels' shading, should the two builds
# of the rasteriser round differently, and for no other picture.
first_frame_checks() {
  local saver=$1 linux_saver=$2 work=$3
  local label='"/s" on Wine'"'"'s OpenGL' windows_dir=$work/first-windows linux_dir=$work/first-linux
  local windows_result linux_result figures max_pixels=64 max_difference=32

  rm -rf "$windows_dir" "$linux_dir"
  mkdir -p "$windows_dir" "$linux_dir"
  cp "$saver" "$windows_dir/"
  cp -R "$(dirname "$saver")/Velantrix" "$windows_dir/"
  cp "$linux_saver" "$linux_dir/lumora"
  cp -R "$(dirname "$saver")/Velantrix" "$linux_dir/"

  capture_first_frame "$linux_dir/first.png" env -u "$override_variable" "$linux_dir/lumora" \
    --samples 0 /s
  linux_result=$result
  if [ "$status" != 0 ]; then
    report 1 "$label: the Linux build's first frame: $linux_result"
    return
  fi
  capture_first_frame "$windows_dir/first.png" env -u "$override_variable" \
    wine "$windows_dir/lumora.scr" /s
  windows_result=$result
  if [ ! -f "$windows_dir/first.png" ]; then
    report 1 "$label: no coin drawn: $windows_result"
    return
  fi
  status=0
  figures=$("$system_python" "$root/tests/windows/first_frame.py" compare "$linux_dir/first.png" \
    "$windows_dir/first.png" "$max_pixels" "$max_difference") || status=$?
  report "$status" "$label at $wine_dpi DPI: coin drawn, first frame over the server's whole screen equal to the Linux build's ($figures; bound $max_pixels pixels, $max_difference)"
  [ "$status" = 0 ] || echo "     pictures: $linux_dir/first.png, $windows_dir/first.png"
  [[ "$windows_result" = *"later frame differs"*"exit 0" ]]
  report $? "$label: $windows_result (Linux build: $linux_result)"

  root_folder_check "$saver" "$linux_dir/first.png" "$work"
}

# The saver at the root of drive C, started from another folder of that
# drive: it must make "C:\" its working directory (a bare "C:" would name
# the drive's current folder, C:\windows here) and find Velantrix\ there,
# so its first frame is the Linux build's again.
root_folder_check() {
  local saver=$1 linux_first=$2 work=$3 drive=$WINEPREFIX/drive_c
  local label='"/s" from C:\lumora.scr, started in C:\windows' picture figures
  picture=$work/first-root.png
  rm -rf "$drive/Velantrix" "$picture"
  cp "$saver" "$drive/lumora.scr"
  cp -R "$(dirname "$saver")/Velantrix" "$drive/Velantrix"
  (cd "$drive/windows" && capture_first_frame "$picture" env -u "$override_variable" \
    wine 'C:\lumora.scr' /s && echo "$result" >"$picture.result")
  rm -rf "$drive/lumora.scr" "$drive/Velantrix"
  if [ ! -f "$picture" ]; then
    report 1 "$label: no coin drawn: $(cat "$picture.result" 2>/dev/null)"
    return
  fi
  status=0
  figures=$("$system_python" "$root/tests/windows/first_frame.py" compare "$linux_first" \
    "$picture" 64 32) || status=$?
  report "$status" "$label: first frame equal to the Linux build's, so it found its images ($figures)"
}

# How many frames a recording holds.
recorded_frames() {
  grep -c '^wglSwapBuffers ' "$1" 2>/dev/null || true
}

# Runs one saver with the recording driver until it has drawn three frames,
# then ends it with a key. $1: the recording, $2: X class instance of its
# window, $3: label, then the command. Sets `status` to its exit code.
record_saver() {
  local recording=$1 instance=$2 label=$3 pid frames
  shift 3
  rm -f "$recording"
  "$@" </dev/null >"$recording.out" 2>&1 &
  pid=$!
  frames=0
  for _ in $(seq 600); do
    frames=$(recorded_frames "$recording")
    [ "${frames:-0}" -ge 3 ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ "${frames:-0}" -lt 3 ]; then
    wait_for_exit "$pid" 1
    report 1 "$label: ${frames:-0} frames drawn in 60 s (exit $status); its output:"
    sed 's/^/     /' "$recording.out" | tail -n 20
    status=none
    return
  fi
  # The key goes to the saver's window. It is sent again while the saver
  # runs, in case it came before the window had the input focus.
  for _ in 1 2 3; do
    if wait_for_window "$instance" Lumora 10 "$pid"; then
      xdotool windowfocus --sync "$window" key Escape 2>/dev/null || xdotool key Escape
    fi
    wait_for_end "$pid" 10 && return
  done
  wait_for_exit "$pid" 0
  report 1 "$label: still running 30 s after the first key"
  status=none
}

# The saver past the gate: the Windows build under Wine with the recording
# driver as its opengl32.dll and glu32.dll (a native override for this run
# only), and the native build with the same driver linked in, both with the
# same images; then the comparison of their start-up and first frame.
past_the_gate() {
  local saver=$1 tools=$2 recorded_saver=$3 work=$4
  local label='"/s" past the gate' windows_dir=$work/windows native_dir=$work/native
  local windows_status native_status result frames teardown

  rm -rf "$windows_dir" "$native_dir"
  mkdir -p "$windows_dir" "$native_dir"
  cp "$saver" "$tools/opengl32.dll" "$tools/glu32.dll" "$windows_dir/"
  cp -R "$(dirname "$saver")/Velantrix" "$windows_dir/"
  cp "$recorded_saver" "$native_dir/lumora"
  cp -R "$(dirname "$saver")/Velantrix" "$native_dir/"

  record_saver "$native_dir/recording.txt" '^lumora$' "$label, native build" \
    env LUMORA_GL_RECORDING="$native_dir/recording.txt" "$native_dir/lumora" /s
  native_status=$status
  record_saver "$windows_dir/recording.txt" '^lumora\.scr$' "$label, Windows build" \
    env WINEDLLOVERRIDES="$WINEDLLOVERRIDES;opengl32,glu32=n" \
    LUMORA_GL_RECORDING="$(winepath -w "$windows_dir/recording.txt")" \
    wine "$windows_dir/lumora.scr" /s
  windows_status=$status
  if [ "$native_status" = none ] || [ "$windows_status" = none ]; then return; fi

  # Frames after the third are only counted, in a note "# frames 4 to N ...".
  frames=$(sed -n -E 's/^# frames [0-9]+ to ([0-9]+) .*/\1/p' "$windows_dir/recording.txt")
  [ -n "$frames" ] || frames=$(recorded_frames "$windows_dir/recording.txt")
  teardown=$(tail -n 1 "$windows_dir/recording.txt" | cut -d ' ' -f 1)
  [ "$windows_status" = 0 ] && [ "$native_status" = 0 ] && [ "$teardown" = wglDeleteContext ]
  report $? "$label: $frames frames drawn, ended by a key, last call $teardown, exit $windows_status (native build: exit $native_status)"

  status=0
  result=$(python3 "$root/tests/windows/compare_recordings.py" --names "native build,Windows build" \
    "$native_dir/recording.txt" "$windows_dir/recording.txt") || status=$?
  if [ "$status" = 0 ]; then
    report 0 "$label: start-up and first frame equal the native build's ($(head -n 1 <<<"$result" | sed -E 's/.*\(([0-9]+) calls\).*/\1/') calls)"
    tail -n +2 <<<"$result" | sed 's/^/     /'
  else
    report 1 "$label: the Windows build's start-up and first frame against the native build's:"
    sed 's/^/     /' <<<"$result"
    echo "     recordings: $native_dir/recording.txt, $windows_dir/recording.txt"
  fi
}

# Debian's Python, where install-deps.sh puts the picture and X modules that
# first_frame.py uses, ahead of any other python3 on the PATH.
system_python=/usr/bin/python3
[ -x "$system_python" ] || system_python=python3
override_variable=LUMORA_EXTENSION_OVERRIDE
hide_bump=-GL_ATI_envmap_bumpmap
wine_dpi=144

if [ "${1:-}" = --under-x ]; then
  set +e
  shift
  run_checks "$@"
  exit $?
fi

# Wine's 32-bit half needs 32-bit OpenGL too: the dispatch library, its GLX
# vendor library and Mesa's drivers.
packages=(wine wine32:i386 libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "wine-check: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $sudo dpkg --add-architecture i386
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
[ "${1:-}" = --install-only ] && exit 0

scripts/build-windows.sh
saver=$root/build-windows/lumora.scr

# The programs of the checks: the Windows ones (tests/windows/wine) with the
# saver's toolchain, and the native saver with the recording driver in a
# native tree of its own. One build at a time, as for the saver.
checks=$root/build-windows/wine-check
jobs=${LUMORA_WINDOWS_JOBS:-$(nproc)}
(
  flock 9
  cmake -S tests/windows/wine -B "$checks/tools" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" >/dev/null
  cmake --build "$checks/tools" --parallel "$jobs"
  cmake -S . -B "$checks/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$checks/native" --parallel "$jobs" --target recorded_saver lumora
) 9>"$root/build-windows/.build-lock"

# A private Wine prefix, made once. Without a window manager a managed
# window waits about two seconds for one at every start, so Wine manages
# none of its windows here.
export WINEPREFIX=$root/build-windows/wine-prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/unmanaged" ]; then
  rm -rf "$WINEPREFIX"
  tests/support/with-xvfb.sh bash -c '
    wineboot --init >/dev/null 2>&1 &&
    wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 &&
    wineserver -w'
  touch "$WINEPREFIX/unmanaged"
fi

mkdir -p "$checks/run"
tests/support/with-xvfb.sh "$root/scripts/wine-check.sh" --under-x "$saver" "$checks/tools" \
  "$checks/native/tests/windows/recorded_saver" "$checks/run" "$checks/native/lumora"

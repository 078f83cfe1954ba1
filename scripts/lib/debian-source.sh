# Fetches and unpacks one Debian source package, for the scripts that build a
# library from Debian's source. Sourced, not run: the caller defines
#   fail MESSAGE     reports a failure and exits
#   log              the file that collects the tools' output
# and calls
#   fetch_debian_source PACKAGE WORK_DIR NOTE_PREFIX
# which leaves the unpacked tree's path in $debian_source_dir and the name of
# what was unpacked in WORK_DIR/origin. NOTE_PREFIX starts the one line printed
# when only the upstream tarball could be unpacked.

fetch_debian_source() {
  local package=$1 work=$2 note_prefix=$3

  # A private apt configuration whose source lists are the machine's own with
  # every entry turned into deb-src, so that `apt-get source` works without
  # touching the system's apt state.
  local apt_dir=$work/apt
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local system_list="" system_parts=""
  eval "$(apt-config shell system_list Dir::Etc::sourcelist/f system_parts Dir::Etc::sourceparts/d)"
  : >"$apt_dir/sources.list"
  if [ -f "${system_list:-}" ]; then
    sed -E 's/^([[:space:]]*)deb([[:space:]])/\1deb-src\2/' "$system_list" >>"$apt_dir/sources.list"
  fi
  local f
  for f in "${system_parts:-/nonexistent}"/*.list; do
    [ -f "$f" ] || continue
    sed -E 's/^([[:space:]]*)deb([[:space:]])/\1deb-src\2/' "$f" >>"$apt_dir/sources.list"
  done
  for f in "${system_parts:-/nonexistent}"/*.sources; do
    [ -f "$f" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/I' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done

  local apt_opts=(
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
  local suites
  suites=$({
    sed -n -E 's/^Suites:[[:space:]]*//Ip' "$apt_dir"/sources.list.d/*.sources 2>/dev/null | tr ' ' '\n'
    sed -E 's/\[[^]]*\]//' "$apt_dir/sources.list" | awk '$1 == "deb-src" { print $3 }'
  } | awk 'NF && !seen[$0]++')
  debian_source_dir=""
  local attempt=0 request dl dsc
  for request in "$package" $(printf "$package/%s " $suites); do
    attempt=$((attempt + 1))
    dl=$work/download-$attempt
    mkdir -p "$dl"
    echo "== apt-get source --download-only $request" >>"$log"
    (cd "$dl" && apt-get "${apt_opts[@]}" source --download-only "$request") >>"$log" 2>&1 || true
    dsc=$(find "$dl" -maxdepth 1 -name "${package}_*.dsc" | head -n 1)
    if [ -n "$dsc" ] && (cd "$dl" && dpkg-source -x "$dsc" unpacked) >>"$log" 2>&1; then
      debian_source_dir=$dl/unpacked
      basename "$dsc" >"$work/origin"
      break
    fi
  done
  if [ -z "$debian_source_dir" ]; then
    local orig
    orig=$(find "$work" -path "$work/download-*" -name "${package}_*.orig.tar.*" | head -n 1)
    [ -n "$orig" ] || fail "no $package source arrived"
    echo "$note_prefix: no complete source package; building the upstream tarball without Debian's patches" >&2
    mkdir -p "$work/upstream"
    tar -xf "$orig" -C "$work/upstream" >>"$log" 2>&1 || fail "cannot unpack $orig"
    debian_source_dir=$(find "$work/upstream" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    basename "$orig" >"$work/origin"
  fi
}

#!/usr/bin/env bash
# Cross-builds libserialport for 64-bit Windows, as a static library, from
# Debian's source package of the very version that the Linux build uses (the
# installed libserialport-dev), with Debian's patches applied. It lands in
# build/windows-deps/libserialport (include/, lib/), where the windows-cross
# preset finds it; the version built is kept there, so a second run with the
# same version does nothing.
#
# The source comes from Debian's archive through apt-get source only. When no
# deb-src line is enabled on this machine, a private apt configuration under
# build/windows-deps/apt adds one for the archive and suite that the installed
# version came from; the system's own sources are never changed.
set -euo pipefail
cd "$(dirname "$0")/.."

host=x86_64-w64-mingw32
deps=$PWD/build/windows-deps
prefix=$deps/libserialport
built_version_file=$prefix/debian-version
work=$deps/libserialport-work

fail() { echo "libserialport for Windows: FAILED: $*" >&2; exit 1; }

scripts/setup.sh

version=$(dpkg-query -W -f='${Version}' libserialport-dev 2>/dev/null) ||
  fail "libserialport-dev is not installed"
if [[ -f "$prefix/lib/libserialport.a" && -f "$built_version_file" &&
      $(<"$built_version_file") == "$version" ]]; then
  echo "libserialport $version for Windows: built already in ${prefix#"$PWD"/}"
  exit 0
fi

# "URI SUITE COMPONENT" of the archive that the installed version came from,
# read from apt-cache policy's version table ("500 http://deb.debian.org/debian
# bookworm/main amd64 Packages" under the installed version's line).
archive_of_installed_version() {
  apt-cache policy libserialport-dev | awk -v version="$version" '
    $1 == "***" { mine = ($2 == version); next }
    $1 ~ /^[0-9]/ && NF == 2 { mine = ($1 == version); next }
    mine && $2 ~ /^https?:/ { split($3, at, "/"); print $2, at[1], at[2]; exit }'
}

# Options that point apt-get at a private sources list, index and cache with
# one deb-src line; nothing of the system's apt state is written.
private_apt_options() {
  local apt=$deps/apt
  local archive
  archive=$(archive_of_installed_version)
  [[ -n "$archive" ]] || fail "apt-cache policy names no Debian archive for libserialport-dev $version"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
  echo "deb-src $archive" >"$apt/sources.list"
  apt_options=(
    -o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
  # As root, apt fetches as the user _apt, who may not write into build/.
  [[ $(id -u) -ne 0 ]] || apt_options+=(-o APT::Sandbox::User=root)
  echo "== apt-get update with a private deb-src line: $archive"
  apt-get "${apt_options[@]}" update -qq || fail "apt-get update of the private deb-src line failed"
}

fetch_source() {
  apt_options=()
  if ! apt-get source --print-uris -qq "libserialport=$version" >/dev/null 2>&1; then
    private_apt_options
  fi
  rm -rf "$work"
  mkdir -p "$work"
  echo "== apt-get source libserialport=$version"
  if ! (cd "$work" && apt-get "${apt_options[@]}" source -qq --download-only "libserialport=$version"); then
    fail "Debian's archive did not hand out the source package libserialport $version" \
      "(the files that apt-get could not fetch are named above); without it there is no" \
      "libserialport for Windows, and no Windows program that opens a serial port"
  fi
  # Unpacks the upstream release and applies Debian's patches. apt-get checked
  # the .dsc against the archive's signed index, and dpkg-source checks the
  # tarballs against the .dsc; its warning that it cannot check the
  # uploader's own signature (no debian-keyring here) stays in the log.
  dpkg-source -x "$work"/libserialport_*.dsc "$work/source" >"$work/unpack.log" 2>&1 || {
    cat "$work/unpack.log" >&2
    fail "dpkg-source could not unpack the source package"
  }
}

# The upstream release ships its configure script; a source without one gets
# its build system generated first.
cross_build() {
  echo "== cross-build for $host (static library only)"
  local log=$work/build.log
  # One chain: under "||" the shell's -e no longer stops at a failed step.
  (cd "$work/source" &&
    { [[ -x configure ]] || autoreconf --install; } &&
    ./configure --host="$host" --prefix="$prefix" --enable-static --disable-shared \
      CC="$host-gcc-posix" CFLAGS="-O2" &&
    make -j "$(nproc)" &&
    rm -rf "$prefix" &&
    make install) >"$log" 2>&1 || {
    tail -n 30 "$log" >&2
    fail "the cross build failed (the end of $log is above; the source is in $work/source)"
  }
  [[ -f "$prefix/lib/libserialport.a" && -f "$prefix/include/libserialport.h" ]] ||
    fail "the build installed no lib/libserialport.a and include/libserialport.h into $prefix"
}

fetch_source
cross_build
echo "$version" >"$built_version_file"
rm -rf "$work" "$deps/apt"
echo "libserialport $version for Windows: built in ${prefix#"$PWD"/}"

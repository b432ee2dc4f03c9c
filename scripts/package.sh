#!/usr/bin/env bash
# Builds the Debian package of the tool into build/: a Release build of its
# own (build/package, no tests) with Debian's hardening flags, packed by
# CPack, then checked with lintian, desktop-file-validate and appstreamcli.
# Prints the package's path on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

cmake --preset package \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+bindnow dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build --preset package -j "$(nproc)"

cpack_log=build/package/cpack.log
cpack --preset package >"$cpack_log" 2>&1 || { cat "$cpack_log" >&2; exit 1; }
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$cpack_log")
[[ -f "$deb" ]] || { cat "$cpack_log" >&2; echo "CPack made no .deb" >&2; exit 1; }

echo "== lintian"
lintian --fail-on error "$deb"

echo "== desktop entry and AppStream metadata, as packaged"
contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
desktop-file-validate "$contents"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml

echo "== $(stat -c %s "$deb") bytes, installs $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "$deb"

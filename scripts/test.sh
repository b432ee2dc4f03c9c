#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# Debian package installed and removed, the core's tests cross-built for
# Windows under wine, then a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs=$(nproc)

for preset in default asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done

echo "== Debian package: built, installed, used and removed"
scripts/package-test.sh
echo "== Windows: the Qt-free core and its tests under wine"
scripts/windows-test.sh

if [[ -f tests/fuzz/run.sh ]]; then
  echo "== fuzz targets"
  tests/fuzz/run.sh
fi

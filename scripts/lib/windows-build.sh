# shellcheck shell=bash
# Sourced by the scripts that need the Windows programs: the mingw-w64 cross
# build (preset windows-cross, with libserialport cross-built from Debian's
# source first), installed and stripped into a folder as the packages hold
# them.
#
#   build_windows_programs FOLDER   returns non-zero, having said why, when
#                                   the build fails
#
# Callers set -euo pipefail and run from the repository's top folder.

windows_build=build/windows-cross

build_windows_programs() {
  local folder=$1
  scripts/libserialport-windows.sh || return 1
  cmake --preset windows-cross >/dev/null || return 1
  cmake --build --preset windows-cross -j "$(nproc)" || return 1
  rm -rf "$folder"
  cmake --install "$windows_build" --prefix "$folder" --strip >/dev/null
}

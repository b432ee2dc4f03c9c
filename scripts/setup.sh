#!/usr/bin/env bash
# Installs what a fresh Debian machine needs to build, run and test the tool.
# Idempotent, and silent when everything is already there.
set -euo pipefail

# What each group is for:
#   compilers and build: the default and asan presets (gcc), the fuzz preset
#     (clang with its libFuzzer runtime), CMake with Ninja
#   Qt 6: the window (Widgets)
#   the serial library under the real port: libserialport (through pkg-config)
#   the command line: CLI11 for its arguments, nlohmann-json for its report
#   tests and benchmarks: GoogleTest, GoogleMock, Google Benchmark, and
#     srec_cat for bench/image/compare_srec_cat.sh
#   the window's face away from Windows: IPA P Gothic
#   a virtual display for scripts/run.sh without one: xvfb-run (xvfb, xauth)
#   looking at the window under a window manager on that display: openbox,
#     xdotool to press its buttons, imagemagick's import for screenshots
#   image/firmware/generate_firmware.py: python3
#   Windows: the mingw-w64 cross compiler, GoogleTest's source for the cross
#     build, wine for the tests and checks, NSIS and zip for the packages
#     (scripts/package-windows.sh)
packages=(
  build-essential cmake ninja-build clang libclang-rt-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libserialport-dev pkgconf
  libcli11-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev srecord
  fonts-ipafont-gothic
  xvfb xauth
  openbox xdotool imagemagick
  python3
  dpkg-dev file lintian desktop-file-utils appstream
  g++-mingw-w64-x86-64-posix googletest wine64 nsis zip unzip
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Missing packages: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup.sh: installing them needs root, and this account is not root and has no sudo." >&2
    echo "Run this script as root, or install the packages above with your package manager." >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "Installing them with apt-get"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "${missing[@]}" >/dev/null

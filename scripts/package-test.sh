#!/usr/bin/env bash
# Builds the Debian package, installs it with apt-get, runs the installed
# programs without a display (the simulated receiver on a pseudo-terminal and,
# once the package holds it, an update by the command line), then removes the
# package and checks that nothing of it is left.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/receiver.sh

package=vk-n52-update
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"

installed() { [[ $(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) == "install ok installed" ]]; }
fail() { echo "package test: FAILED: $*" >&2; exit 1; }

if installed; then
  fail "$package is installed already; remove it first: apt-get remove --purge $package"
fi

mkdir -p build
scripts/package.sh | tee build/package.log
deb=$(tail -n 1 build/package.log)

work=$(mktemp -d)
cleanup() {
  if [[ -n "$receiver_pid" ]]; then kill "$receiver_pid" 2>/dev/null || true; fi
  if installed; then $sudo apt-get remove --purge -y -qq "$package" >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# The simulated receiver links its terminal in a private ports folder.
export XDG_CONFIG_HOME="$work/config"

echo "== apt-get install $deb"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
installed || fail "apt-get did not install $package"
dpkg-query -L "$package" >"$work/files"
version=$(dpkg-query -W -f='${Version}' "$package")
version=${version%-*}

echo "== installed files"
for program in vk-n52-update vk-n52-receiver; do
  [[ $(command -v "$program") == "/usr/bin/$program" ]] || fail "$program is not on the PATH"
done
while read -r program; do
  [[ -f "/usr/share/man/man1/$program.1.gz" ]] || fail "no manual page for $program"
done < <(sed -n 's|^/usr/bin/||p' "$work/files")
desktop=$(grep '^/usr/share/applications/.*\.desktop$' "$work/files") || fail "no desktop entry"
desktop-file-validate "$desktop"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ $(command -v "$exec_program") == "/usr/bin/$exec_program" ]] || fail "the menu entry runs $exec_program, not installed"
[[ -f "/usr/share/icons/hicolor/scalable/apps/$icon.svg" ]] || fail "no icon $icon in the hicolor theme"
appstreamcli validate --no-net /usr/share/metainfo/*.metainfo.xml >/dev/null
[[ -f "/usr/share/doc/$package/copyright" && -f "/usr/share/doc/$package/changelog.Debian.gz" ]] ||
  fail "no copyright or changelog"

echo "== the window's program loads its libraries and says that no display is there"
if env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM vk-n52-update >"$work/window.log" 2>&1; then
  fail "vk-n52-update ran without a display"
fi
grep -q "needs a graphical display" "$work/window.log" || { cat "$work/window.log"; fail "vk-n52-update did not start"; }

# Starts the installed receiver on COM1 with its flash written to
# $work/flash.bin at exit; sets device to its pseudo-terminal.
start_installed_receiver() {
  start_receiver vk-n52-receiver 1 "$work/flash.bin" "$work/receiver.log" ||
    fail "vk-n52-receiver did not start"
  device=$receiver_device
  [[ $(readlink "$XDG_CONFIG_HOME/vk-n52/ports/COM1") == "$device" ]] || fail "no COM1 link to $device"
}

stop_installed_receiver() {
  stop_receiver || fail "vk-n52-receiver failed"
  [[ ! -e "$XDG_CONFIG_HOME/vk-n52/ports/COM1" ]] || fail "vk-n52-receiver left its COM1 link"
}

echo "== the installed receiver answers identification on its pseudo-terminal"
start_installed_receiver
exec 3<>"$device"
stty -F "$device" 57600 raw -echo
printf 'QZ~VK-N52E\r' >&3
# The receiver echoes the command, then frames its status "OK".
printf 'QZ~VK-N52E\r\r\nOK\r\n' >"$work/expected-reply"
timeout 5 head -c "$(stat -c %s "$work/expected-reply")" <&3 >"$work/reply" || true
exec 3<&-
cmp -s "$work/expected-reply" "$work/reply" || { od -c "$work/reply"; fail "wrong identification reply"; }
stop_installed_receiver

if [[ -x /usr/bin/vk-n52 ]]; then
  echo "== vk-n52 --version"
  vk-n52 --version >"$work/version" || fail "vk-n52 --version ended with status $?"
  cat "$work/version"
  grep -qF "$version" "$work/version" || fail "vk-n52 --version does not say $version"

  echo "== the installed vk-n52 updates the installed receiver"
  start_installed_receiver
  vk-n52 update --port "$device" --yes || fail "vk-n52 update ended with status $?"
  stop_installed_receiver
  flash_holds_carried_image "$work/flash.bin" || fail "the receiver's flash differs from the carried image"
else
  echo "== SKIPPED: vk-n52 --version and the update by the command line (the package holds no /usr/bin/vk-n52 yet)"
fi

echo "== apt-get remove --purge $package"
$sudo apt-get remove --purge -y -qq "$package" >/dev/null
! installed || fail "$package is still installed"
[[ -z $(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null) ]] || fail "dpkg still knows $package"
left=()
while read -r path; do
  [[ -e "$path" || -L "$path" ]] || continue
  # Folders that other packages share stay, and so does an empty one they own.
  [[ -d "$path" ]] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
  left+=("$path")
done <"$work/files"
[[ ${#left[@]} -eq 0 ]] || fail "left behind: ${left[*]}"

echo "package test: passed (installed, used and removed $(basename "$deb"))"

# shellcheck shell=bash
# Sourced by the scripts that run Windows programs under wine: one private
# wine prefix (build/wine) shared by the core's tests and the wine checks,
# created once and reused, and COM ports mapped onto pseudo-terminals.
#
#   wine_prefix_up              makes the prefix (about 10 to 20 s, once)
#                               and keeps its server running until
#                               wine_prefix_down
#   run_wine PROGRAM ARGS...    runs a Windows program in the prefix
#   map_com_port N DEVICE       makes COMn of the prefix open DEVICE
#   unmap_com_port N
#
# Callers set -euo pipefail and run from the repository's top folder.

export WINEPREFIX="$PWD/build/wine" WINEDEBUG=-all WINEARCH=win64
# No prompts to install the .NET or browser runtimes into a new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine_program=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver_program=$(command -v wineserver || echo /usr/lib/wine/wineserver)
wine_log="$PWD/build/wine.log"

wine_prefix_up() {
  mkdir -p build
  # A server left by an earlier run may lack this run's display.
  wine_prefix_down
  if [[ ! -f "$WINEPREFIX/.created" ]]; then
    local started=$SECONDS
    echo "== creating the wine prefix ${WINEPREFIX#"$PWD"/}"
    rm -rf "$WINEPREFIX"
    # The new prefix's registry is on disk once its server has ended.
    if ! "$wine_program" wineboot --init >>"$wine_log" 2>&1 || ! "$wineserver_program" -w; then
      cat "$wine_log" >&2
      echo "wine could not create its prefix $WINEPREFIX" >&2
      return 1
    fi
    touch "$WINEPREFIX/.created"
    echo "   created in $((SECONDS - started)) s"
  fi
  # One server for every program of this run, so that each start is quick and
  # the COM links made below are not undone (the prefix's mount manager
  # resets com1.. to the machine's own serial ports when its server starts).
  if ! "$wineserver_program" -p >>"$wine_log" 2>&1 ||
     ! "$wine_program" cmd /c exit >>"$wine_log" 2>&1; then
    cat "$wine_log" >&2
    echo "wine could not start a program in its prefix $WINEPREFIX" >&2
    return 1
  fi
}

wine_prefix_down() {
  if [[ -d "$WINEPREFIX" ]]; then
    "$wineserver_program" -k >>"$wine_log" 2>&1 || true
    "$wineserver_program" -w >>"$wine_log" 2>&1 || true
  fi
}

run_wine() {
  "$wine_program" "$@"
}

map_com_port() {
  local number=$1 device=$2
  [[ -c "$device" ]] || { echo "map_com_port: $device is no terminal" >&2; return 1; }
  ln -sfn "$device" "$WINEPREFIX/dosdevices/com$number"
}

unmap_com_port() {
  rm -f "$WINEPREFIX/dosdevices/com$1"
}

#!/usr/bin/env bash
# Every program answers --help with its usage on standard output and status 0,
# instead of reading "--help" as a file name or an unknown option.
# Usage: help_option_test.sh PROGRAM...
set -uo pipefail
failed=0
for program in "$@"; do
  name=$(basename "$program")
  out=$("$program" --help 2>/tmp/help-err.$$)
  status=$?
  err=$(cat /tmp/help-err.$$)
  if [[ $status -ne 0 ]]; then echo "FAIL: $name --help exits with $status: $err" >&2; failed=1; fi
  if ! grep -qi "^usage: $name" <<<"$out"; then echo "FAIL: $name --help prints no usage: $out" >&2; failed=1; fi
  if [[ -n $err ]]; then echo "FAIL: $name --help writes to stderr: $err" >&2; failed=1; fi
done
rm -f /tmp/help-err.$$
exit $failed

#!/usr/bin/env bash
# The end of the input in the start-up menu ends the program with the break
# exit code 130, as Ctrl+C does, and not as an invalid key (exit code 1):
#   end_of_input.sh BIN_DIR
# Standard input is /dev/null, closed, or a pipe that ends with no key.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/lib.sh"

[ $# -eq 1 ] || fail "usage: $0 BIN_DIR"
bin=$(cd "$1" && pwd)
require_commands timeout

for how in /dev/null closed "empty pipe"; do
  code=0
  case "$how" in
    /dev/null) timeout 10 "$bin/pixed" </dev/null >"$E2E_TMP/out" 2>&1 || code=$? ;;
    closed) timeout 10 "$bin/pixed" <&- >"$E2E_TMP/out" 2>&1 || code=$? ;;
    "empty pipe") : | timeout 10 "$bin/pixed" >"$E2E_TMP/out" 2>&1 || code=$? ;;
  esac
  [ "$code" = 130 ] || fail "standard input $how: exit code $code, expected 130; the output: $(cat "$E2E_TMP/out")"
  grep -q "Please choose a graphic mode:" "$E2E_TMP/out" || fail "standard input $how: no menu shown"
  ! grep -q "Error - please restart!" "$E2E_TMP/out" || fail "standard input $how: taken as an invalid key"
  echo "standard input $how: the menu, then exit code 130"
done

#!/usr/bin/env bash
# One scripted session of the whole program on the headless device under
# valgrind's memcheck: painting with the colour keys, save, clear, load, a
# size change, a load of a missing file and of a damaged one, Exit. Fails on
# any invalid access, use of uninitialised memory or leak.
#   valgrind_session.sh BIN_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
command -v valgrind >/dev/null || { echo "FAIL: valgrind is not installed (scripts/deps)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/pixed-valgrind.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '3\r\n1\r\n4\r\nfour\r\n' >BAD.PIX
keys='{Down}{Down}{Down}{Enter}{F4}+{Right}{Right}{Down}{PgDn}{F2}-{End}{Esc}'
keys+='{Up}{Up}{Enter}VG{Enter}{Down}{Enter}{Up}{Up}{Enter}VG{Enter}'
keys+='{Down}{Down}{Down}{Down}{Enter}0712'
keys+='{Up}{Up}{Up}{Up}{Enter}NONE{Enter}x{Enter}BAD{Enter}x{Up}{Enter}'
valgrind -q --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect,possible \
  --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes \
  "$bin/pixed_headless_shot" ega "$keys" "$work/end.ppm" 2>"$work/log" || {
  cat "$work/log" >&2
  echo "FAIL: memcheck reported errors (above)" >&2
  exit 1
}
grep -q "exit code 0" "$work/log" || { cat "$work/log" >&2; echo "FAIL: the session did not end with Exit" >&2; exit 1; }
[ -s VG.PIX ] || { echo "FAIL: the session saved no picture" >&2; exit 1; }
cat "$work/log"
echo "memcheck: no invalid access, no uninitialised use, no leak in the session"

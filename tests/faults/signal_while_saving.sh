#!/usr/bin/env bash
# A signal that asks the program to end while the window is open, with a
# private Xvfb:
#   signal_while_saving.sh BIN_DIR SIGNAL idle|saving [term-ignored]
# idle: the signal comes while a key is awaited. saving: "Save picture" is
# chosen, a name typed and Enter pressed, and the signal comes while the
# save holds its temporary file: under strace, the temporary file's flush to
# the disk is held back for 1.5 s. Either way the program ends with the break
# exit code 130, and the disk holds exactly what was saved: nothing, or the
# whole picture, and no temporary file. term-ignored: pixed starts with
# SIGTERM ignored, so that nothing turns a signal into a request to quit and
# the program itself must notice the hang-up at its next wait.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../e2e/lib.sh"

[ $# -ge 3 ] || fail "usage: $0 BIN_DIR SIGNAL idle|saving [term-ignored]"
bin=$(cd "$1" && pwd) sig=$2 when=$3 term=${4:-}
ignore=""
[ "$term" = term-ignored ] && ignore="trap '' TERM;"
require_commands xdotool timeout strace
start_xvfb

work="$E2E_TMP/work"
mkdir -p "$work"
pidfile="$E2E_TMP/pid"
held=()
case "$when" in
  idle) ;;
  # The first fsync of a save is the temporary file's, before the rename.
  saving) held=(strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:delay_exit=1500000:when=1) ;;
  *) fail "idle or saving, not '$when'" ;;
esac
(
  cd "$work"
  # shellcheck disable=SC2016  # expanded by the inner shell
  exec "${held[@]}" sh -c "$ignore"' echo $$ >"$0"; exec "$1" ega' "$pidfile" "$bin/pixed" \
    </dev/null >"$E2E_TMP/output" 2>&1
) &
runner=$!
E2E_PIDS+=("$runner")
wait_until 10 test -s "$pidfile" || fail "pixed did not start: $(cat "$E2E_TMP/output")"
pid=$(cat "$pidfile")

win=$(timeout 10 xdotool search --sync --pid "$pid" 2>/dev/null | head -n 1) || true
[ -n "$win" ] || fail "no window opened: $(cat "$E2E_TMP/output")"
timeout 10 xdotool windowfocus --sync "$win" || fail "cannot focus the window"

if [ "$when" = saving ]; then
  xdotool key --delay 20 Down Return
  sleep 0.9  # the panel rises for 0.6 s
  xdotool key --delay 20 p i c Return
  temporary() { compgen -G "$work/.*.tmp" >/dev/null; }
  wait_until 5 temporary || fail "no temporary file appeared; the directory holds '$(ls -A "$work")'"
  echo "the save holds its temporary file"
fi
kill "-$sig" "$pid"
wait_for_exit "$runner" 5
[ "$E2E_EXIT" = 130 ] || fail "SIG$sig while $when: exit code $E2E_EXIT, expected 130: $(cat "$E2E_TMP/output")"
echo "SIG$sig while $when: exit code 130"

if [ "$when" = idle ]; then
  check_saved_files "$work" nothing
else
  check_saved_files "$work" picture
  echo "the save was finished, no temporary file"
fi

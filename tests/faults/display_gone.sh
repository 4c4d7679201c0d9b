#!/usr/bin/env bash
# The display going away under the window, with a private Xvfb:
#   display_gone.sh BIN_DIR idle|killed|rising|saving
# idle: the X server ends while a key is awaited. killed: the server breaks
# the program's connection (xkill) while a key is awaited. rising: the
# server ends while the Save panel rises (the program is in a pause).
# saving: "Save picture" is chosen, a name typed and Enter pressed, and the
# server ends while the save holds its temporary file (under strace, the
# temporary file's flush to the disk is held back for 1.5 s).
# Every time the program ends as when its window is closed: exit code 130,
# "pixed: the display closed" alone on standard error (no line of the X
# library's), and the disk holds exactly what was saved: nothing, or the
# whole picture, and no temporary file.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../e2e/lib.sh"

[ $# -eq 2 ] || fail "usage: $0 BIN_DIR idle|killed|rising|saving"
bin=$(cd "$1" && pwd) when=$2
require_commands xdotool xkill timeout strace
start_xvfb
xvfb=${E2E_PIDS[-1]}

work="$E2E_TMP/work"
mkdir -p "$work"
pidfile="$E2E_TMP/pid"
trace="$E2E_TMP/trace"
: >"$trace"
held=()
case "$when" in
  idle | killed | rising) ;;
  # The first fsync of a save is the temporary file's, before the rename.
  saving) held=(strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:delay_exit=1500000:when=1) ;;
  *) fail "idle, killed, rising or saving, not '$when'" ;;
esac
(
  cd "$work"
  # shellcheck disable=SC2016  # expanded by the inner shell
  PIXED_TRACE_FD=3 exec "${held[@]}" sh -c 'echo $$ >"$0"; exec "$1" ega' "$pidfile" "$bin/pixed" \
    </dev/null >"$E2E_TMP/output" 2>"$E2E_TMP/errors" 3>"$trace"
) &
runner=$!
E2E_PIDS+=("$runner")
wait_until 10 test -s "$pidfile" || fail "pixed did not start: $(cat "$E2E_TMP/errors")"
pid=$(cat "$pidfile")
wait_for_trace "$trace" 0 "key-wait 0" 10 || fail "pixed did not wait for a key: $(cat "$E2E_TMP/errors")"
win=$(timeout 10 xdotool search --sync --pid "$pid" 2>/dev/null | head -n 1) || true
[ -n "$win" ] || fail "no window opened: $(cat "$E2E_TMP/errors")"
timeout 10 xdotool windowfocus --sync "$win" || fail "cannot focus the window"

case "$when" in
  killed)
    xkill -id "$win" >/dev/null || fail "xkill could not break the connection"
    ;;
  rising)
    xdotool key Down
    wait_for_trace "$trace" 0 "key-wait 1" 10 || fail "Down was not read: $(tail -n 3 "$trace")"
    from=$TRACE_AT
    xdotool key Return
    rising() { [ "$(trace_count "$trace" "$from" '^pause ')" -ge 5 ]; }
    wait_until 10 rising || fail "the Save panel did not start to rise: $(tail -n 3 "$trace")"
    kill "$xvfb"
    ;;
  saving)
    xdotool key --delay 20 Down Return
    wait_for_trace "$trace" 0 "key-wait 2" 10 || fail "the Save panel did not rise: $(tail -n 3 "$trace")"
    xdotool key --delay 20 p i c Return
    temporary() { compgen -G "$work/.*.tmp" >/dev/null; }
    wait_until 5 temporary || fail "no temporary file appeared; the directory holds '$(ls -A "$work")'"
    echo "the save holds its temporary file"
    kill "$xvfb"
    ;;
  idle)
    kill "$xvfb"
    ;;
esac
wait_for_exit "$runner" 10
[ "$E2E_EXIT" = 130 ] || fail "the display gone ($when): exit code $E2E_EXIT, expected 130: $(cat "$E2E_TMP/errors")"
[ "$(cat "$E2E_TMP/errors")" = "pixed: the display closed" ] ||
  fail "standard error holds, instead of 'pixed: the display closed' alone:
$(cat "$E2E_TMP/errors")"
echo "the display gone ($when): exit code 130, 'pixed: the display closed'"
if [ "$when" = rising ] && [ -n "$(trace_find "$trace" "$from" "key-wait 2")" ]; then
  fail "the program went on to its next key wait after the display had gone"
fi
if [ "$when" = saving ]; then
  check_saved_files "$work" picture
  echo "the save was finished, no temporary file"
else
  check_saved_files "$work" nothing
fi

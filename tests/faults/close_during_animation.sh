#!/usr/bin/env bash
# The window closed while a panel moves, in a real terminal (tmux) with a
# private Xvfb:
#   close_during_animation.sh BIN_DIR rising|sinking
# rising: "Save picture" is chosen and the window is closed while the Save
# panel rises. sinking: a name is typed and Enter pressed, and the window is
# closed while the panel sinks, after the file was written.
#
# The case follows the program's trace (tests/e2e/lib.sh). The headless run
# of the same keys gives the animation's pauses; the window is closed at
# one tenth of them, and the program must end at once: with the break exit
# code 130, at most a few pauses after the close, never reaching the key
# wait that follows the animation, and in far less time than the rest of
# the animation takes. The terminal's mode is as before, and the disk holds
# exactly what was saved: nothing, or the whole picture.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../e2e/lib.sh"

[ $# -eq 2 ] || fail "usage: $0 BIN_DIR rising|sinking"
bin=$(cd "$1" && pwd) when=$2
require_commands tmux xdotool timeout
case "$when" in
  rising) script="{Down}{Enter}" keys=(Down Return) name=() ;;
  sinking) script="{Down}{Enter}pic{Enter}" keys=(Down Return) name=(p i c Return) ;;
  *) fail "rising or sinking, not '$when'" ;;
esac
# The program's pauses after the close that the case allows: the close
# reaches the program through the X server, a pause or two later.
allowed_pauses=10

# The animation as the headless device runs it: the pauses after the last
# key but one.
headless="$E2E_TMP/headless.trace"
mkdir -p "$E2E_TMP/headless"
(cd "$E2E_TMP/headless" && headless_trace "$headless" "$bin/pixed_headless_shot" ega "$script" "$E2E_TMP/headless.ppm")
presses=$(awk 'END { if ($1 == "key-wait") print $2 }' "$headless")
[ -n "$presses" ] || fail "the headless run did not end waiting for a key: $(tail -n 3 "$headless")"
start_line=$(trace_find "$headless" 0 "key-wait $((presses - 1))")
steps=$(trace_count "$headless" "$start_line" '^pause ')
step_ms=$(awk -v from="$start_line" 'NR > from && $1 == "pause" { print $3; exit }' "$headless")
[ "$steps" -ge 100 ] || fail "the headless run shows $steps pauses, expected a whole animation"
close_at=$((steps / 10))

start_xvfb
use_tmux "fault-$when"
work="$E2E_TMP/work"
mkdir -p "$work"
result="$E2E_TMP/result"
trace="$E2E_TMP/trace"
: >"$trace"
tmux_ new-session -d -x 80 -y 25 -s e2e \
  "cd '$work'; before=\$(stty -g); PIXED_TRACE_FD=3 DISPLAY='$DISPLAY' '$bin/pixed' ega 3>'$trace'; \
   code=\$?; end=\$(date +%s%N); after=\$(stty -g); \
   [ \"\$before\" = \"\$after\" ] && mode=same || mode=changed; \
   echo \"\$code \$mode \$end\" > '$result'; sleep 60"
shows() { tmux_ capture-pane -p -t e2e; }

win=$(timeout 10 xdotool search --sync --class '^pixed$' 2>/dev/null | head -n 1) || true
[ -n "$win" ] || fail "no window opened; the terminal shows: $(shows)"
wait_for_trace "$trace" 0 "key-wait 0" 10 || fail "the program never waited for a key; the terminal shows: $(shows)"
timeout 10 xdotool windowfocus --sync "$win" || fail "cannot focus the window"
xdotool key --delay 20 "${keys[@]}"
if [ ${#name[@]} -gt 0 ]; then
  wait_for_trace "$trace" 0 "key-wait 2" 10 || fail "the name was never asked for; trace ends: $(tail -n 2 "$trace")"
  xdotool key --delay 20 "${name[@]}"
fi
wait_for_trace "$trace" 0 "key-wait $((presses - 1))" 10 ||
  fail "the program did not take the keys; trace ends: $(tail -n 2 "$trace")"
from=$TRACE_AT
wait_for_trace "$trace" "$from" "pause $close_at $step_ms" 10 ||
  fail "the animation did not reach pause $close_at; trace ends: $(tail -n 2 "$trace")"

closed_ms=$(now_ms)
closed_at=$(trace_count "$trace" "$from" '^pause ')
"$bin/pixed_e2e_close" "$win" || fail "cannot ask the window to close"

finished() { [ -s "$result" ]; }
wait_until 10 finished || fail "pixed did not end within 10 s of the window's closing"
read -r code mode end_ns <"$result"
ended_ms=$((end_ns / 1000000 - closed_ms))
paused=$(trace_count "$trace" "$from" '^pause ')
left_ms=$(((steps - closed_at) * step_ms))
echo "closed at pause $closed_at of $steps ($step_ms ms each); the program paused $((paused - closed_at)) more times" \
  "and ended $ended_ms ms after the close, $left_ms ms before the animation's end"
[ "$code" = 130 ] || fail "exit code $code, expected 130; the terminal shows: $(shows)"
[ "$(trace_count "$trace" "$from" '^key-wait ')" = 0 ] ||
  fail "the program ran the animation to its end and waited for a key after the close"
[ $((paused - closed_at)) -le "$allowed_pauses" ] ||
  fail "the program paused $((paused - closed_at)) times after the close, at most $allowed_pauses allowed"
[ $((2 * ended_ms)) -lt "$left_ms" ] ||
  fail "the program ended $ended_ms ms after the close: not well before the animation's end ($left_ms ms)"
[ "$mode" = same ] || fail "the terminal's mode was not restored"
echo "window closed while the panel was $when: exit code 130, terminal restored"

if [ "$when" = rising ]; then
  check_saved_files "$work" nothing
else
  check_saved_files "$work" picture
fi

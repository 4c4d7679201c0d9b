#!/usr/bin/env bash
# One end-to-end case in a real window under Xvfb:
#   window_case.sh BIN_DIR OUT_DIR NAME PROGRAM MODE XDOTOOL_KEYS KEY_SCRIPT [END]
# PROGRAM is "pixed", "pixed-file" (pixed MODE pictures/START.PIX, a small
# picture written for the case), "pixed-full" (the same with a 30 x 30
# picture, every cell painted) or "probe" (the window probe: the palette
# and the code of every character read). Starts PROGRAM MODE on a private Xvfb, checks
# that its window is 640 x H times the scale, types XDOTOOL_KEYS (xdotool
# key names, blank-separated; may be empty), and compares every pixel of
# the window with the headless device's screen after KEY_SCRIPT, scaled up. XDOTOOL_KEYS may hold pointer words too (see pointer() below),
# and KEY_SCRIPT their pointer events ({press X,Y}, ParseKeyScript).
# END "break" then types Ctrl+C and expects exit code 130;
# END "close" closes the window (as a window manager's close button does)
# and expects exit code 130 within 3 s, with nothing traced after the close;
# END "signal:NAME" sends the signal (TERM, HUP) and expects exit code 130.
# END "display" ends the X server and expects exit code 130 and "pixed: the
# display closed" on standard error.
# After break, close, a signal and the display's end, the picture kept in
# the state folder (or none, without unsaved changes) must be the one the
# headless run keeps.
# END "resize:WxH" resizes the window and expects the screen at the largest
# whole scale that fits, centred, with black borders. The case follows the
# program's trace (lib.sh) instead of sleeping: it types once the program
# waits for its first key, and compares once the program has come as far as
# the headless run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/lib.sh"

[ $# -ge 7 ] || fail "usage: $0 BIN_DIR OUT_DIR NAME PROGRAM MODE XDOTOOL_KEYS KEY_SCRIPT [END]"
bin=$1 out=$2 name=$3 program=$4 mode=$5 xkeys=$6 script=$7 end=${8:-}
require_commands xdotool xwd convert compare timeout

height=$(mode_height "$mode")
scale=$(expected_scale "$height")
picture=()
case "$program" in
  pixed) run=("$bin/pixed" "$mode") shot=("$bin/pixed_headless_shot" "$mode") ;;
  pixed-file|pixed-full)
    # Started with a picture in a folder of its own, on both sides.
    picture=(pictures/START.PIX)
    run=("$bin/pixed" "$mode" "${picture[@]}") shot=("$bin/pixed_headless_shot" "$mode") ;;
  probe) run=("$bin/pixed_e2e_probe" "$mode") shot=("$bin/pixed_headless_shot" --probe "$mode") ;;
  *) fail "PROGRAM must be pixed, pixed-file, pixed-full or probe, not '$program'" ;;
esac

# What the program must show and do after these keys: the headless run's
# screen, and its trace (tests/e2e/lib.sh). The window case waits until the
# real program's trace has come as far: to the last key wait, or into a
# long pause (a second or more) that comes just before it.
mkdir -p "$E2E_TMP/headless" "$E2E_TMP/work" "$out"
if [ ${#picture[@]} -gt 0 ]; then
  # A 4 x 3 picture with colours of both palettes, and CR LF line ends (or
  # the full one).
  for side in work headless; do
    mkdir -p "$E2E_TMP/$side/pictures"
    if [ "$program" = pixed-full ]; then
      # 30 x 30, every cell painted (colours 1 to 15 in turn).
      { echo 30; echo 30; for i in $(seq 0 899); do echo $((i % 15 + 1)); done; } | sed 's/$/\r/' \
        >"$E2E_TMP/$side/${picture[0]}"
    else
      printf '%s\r\n' 4 3 1 2 3 4 14 0 15 200 9 10 11 12 >"$E2E_TMP/$side/${picture[0]}"
    fi
  done
fi
headless="$E2E_TMP/headless.trace"
keep=()
case "$end" in break | close | signal:* | display) keep=(--keep) ;; esac
(cd "$E2E_TMP/headless" && XDG_STATE_HOME="$E2E_TMP/headless-state" \
  headless_trace "$headless" "${shot[0]}" "${keep[@]}" "${shot[@]:1}" "$script" "$E2E_TMP/expected.ppm" "${picture[@]}")
target=$(awk 'END { print NR }' "$headless")
case "$(sed -n "${target}p" "$headless")" in
  key-wait*) ;;
  *) fail "the headless run did not end waiting for a key: $(tail -n 2 "$headless")" ;;
esac
if [ "$target" -gt 1 ] && awk -v n=$((target - 1)) 'NR == n && $1 == "pause" && $3 >= 1000 { ok = 1 } END { exit !ok }' "$headless"; then
  target=$((target - 1))
fi
target_line=$(sed -n "${target}p" "$headless")

start_xvfb
xvfb=${E2E_PIDS[-1]}
trace="$E2E_TMP/trace"
: >"$trace"
(cd "$E2E_TMP/work" && PIXED_TRACE_FD=3 exec "${run[@]}" </dev/null >"$E2E_TMP/program.out" 2>&1 3>"$trace") &
pid=$!
E2E_PIDS+=("$pid")

win=$(timeout 10 xdotool search --sync --pid "$pid" 2>/dev/null | head -n 1) || true
[ -n "$win" ] || fail "no window of ${run[*]} appeared within 10 s: $(cat "$E2E_TMP/program.out")"
check_window_size "$win" "$height"
wait_for_trace "$trace" 0 "key-wait 0" 10 || fail "the program never waited for a key: $(cat "$E2E_TMP/program.out")"

# The pointer's words, ACTION:X,Y at screen pixel (X, Y): press, drag and
# release of the left button, right (a click of the right one), wheelup and
# wheeldown (one notch). Each is one pointer event for the program. A press
# or a right click moves there first, with no button held (no event).
pointer() {
  local action=${1%%:*} at=${1#*:}
  local x=$(( ${at%,*} * scale + scale / 2 )) y=$(( ${at#*,} * scale + scale / 2 ))
  local move=(mousemove --window "$win" "$x" "$y")
  case "$action" in
    press) timeout 10 xdotool "${move[@]}" mousedown 1 ;;
    drag) timeout 10 xdotool "${move[@]}" ;;
    release) timeout 10 xdotool mouseup 1 ;;
    right) timeout 10 xdotool "${move[@]}" click 3 ;;
    wheelup) timeout 10 xdotool "${move[@]}" click 4 ;;
    wheeldown) timeout 10 xdotool "${move[@]}" click 5 ;;
    *) fail "unknown pointer word '$1'" ;;
  esac || fail "xdotool could not do '$1'"
}

if [ -n "$xkeys" ]; then
  timeout 10 xdotool windowfocus --sync "$win" || fail "cannot focus the window"
  # Keys are typed in runs; before a pointer word the case waits until the
  # program has taken everything sent so far and waits again, since the
  # pointer acts only where the program takes it (not in a pause).
  sent=0 run_of_keys=()
  type_run() {
    [ ${#run_of_keys[@]} -gt 0 ] || return 0
    timeout 30 xdotool key --delay 12 "${run_of_keys[@]}" || fail "xdotool could not type '${run_of_keys[*]}'"
    sent=$((sent + ${#run_of_keys[@]}))
    run_of_keys=()
  }
  for word in $xkeys; do
    case "$word" in
      *:*,*)
        type_run
        wait_for_trace "$trace" 0 "key-wait $sent" 30 ||
          fail "the program did not take the $sent inputs before '$word': $(tail -n 2 "$trace")"
        pointer "$word"
        sent=$((sent + 1))
        ;;
      *) run_of_keys+=("$word") ;;
    esac
  done
  type_run
fi

came_as_far() { [ "$(sed -n "${target}p" "$trace")" = "$target_line" ]; }
if ! wait_until 30 came_as_far; then
  fail "the program's trace did not reach line $target, '$target_line', within 30 s; it differs from the headless run's:
$(diff "$headless" "$trace" | head -n 8)"
fi
head -n "$target" "$trace" | cmp -s - <(head -n "$target" "$headless") ||
  fail "the program's trace differs from the headless run's:
$(diff <(head -n "$target" "$headless") <(head -n "$target" "$trace") | head -n 8)"
echo "the program traced what the headless run did, up to '$target_line' (line $target)"

# The trace line comes just before the device puts the screen into the
# window, and the X server draws it a moment later: compare until the
# screens agree or time runs out. compare_window WIDTH HEIGHT EXPECTED: the whole window against an
# image of its size.
compare_window() {
  local w=$1 h=$2 expected=$3
  same_screen() {
    xwd -id "$win" -silent >"$E2E_TMP/shot.xwd" 2>/dev/null || return 1
    convert "xwd:$E2E_TMP/shot.xwd" -sample "${w}x${h}!" "$E2E_TMP/actual.ppm" 2>/dev/null || return 1
    differing=$(compare -metric AE "$E2E_TMP/actual.ppm" "$expected" null: 2>&1) || true
    [ "$differing" = 0 ]
  }
  differing=unknown
  if ! wait_until 10 same_screen; then
    convert "$E2E_TMP/actual.ppm" "$out/e2e-$name-actual.png" 2>/dev/null || true
    convert "$expected" "$out/e2e-$name-expected.png" 2>/dev/null || true
    compare "$E2E_TMP/actual.ppm" "$expected" "$out/e2e-$name-diff.png" 2>/dev/null || true
    fail "the window differs from the headless screen in $differing pixels; see $out/e2e-$name-*.png"
  fi
}
# Every pixel of the window: the headless screen with each pixel made a
# scale x scale block.
convert "$E2E_TMP/expected.ppm" -sample "$((640 * scale))x$((height * scale))!" "$E2E_TMP/expected-scaled.ppm"
compare_window "$((640 * scale))" "$((height * scale))" "$E2E_TMP/expected-scaled.ppm"
echo "window matches the headless screen after '$script'"
# The title names the picture, with a star while it is unsaved.
title=$(sed -n 's/^title: //p' "$headless.err")
if [ -n "$title" ]; then
  shown_title() { [ "$(xdotool getwindowname "$win" 2>/dev/null)" = "$title" ]; }
  wait_until 10 shown_title || fail "the window's title is '$(xdotool getwindowname "$win")', expected '$title'"
  echo "the window's title is '$title'"
fi

case "$end" in
  break)
    timeout 10 xdotool key ctrl+c || fail "xdotool could not type Ctrl+C"
    wait_for_exit "$pid" 10
    [ "$E2E_EXIT" = 130 ] || fail "exit code after Ctrl+C is $E2E_EXIT, expected 130"
    echo "Ctrl+C ended the program with exit code 130"
    ;;
  close)
    "$bin/pixed_e2e_close" "$win" || fail "cannot ask the window to close"
    wait_for_exit "$pid" 3
    [ "$E2E_EXIT" = 130 ] || fail "exit code after closing the window is $E2E_EXIT, expected 130"
    # It ended where it was: in the wait or in the pause, not after it.
    [ "$(awk 'END { print NR }' "$trace")" = "$target" ] ||
      fail "the program went on after the close: $(tail -n +$((target + 1)) "$trace" | head -n 3)"
    echo "closing the window during '$target_line' ended the program there with exit code 130"
    ;;
  signal:*)
    kill -"${end#signal:}" "$pid"
    wait_for_exit "$pid" 10
    [ "$E2E_EXIT" = 130 ] || fail "exit code after SIG${end#signal:} is $E2E_EXIT, expected 130"
    echo "SIG${end#signal:} ended the program with exit code 130"
    ;;
  display)
    kill "$xvfb"
    wait_for_exit "$pid" 10
    [ "$E2E_EXIT" = 130 ] || fail "exit code after the display's end is $E2E_EXIT, expected 130: $(cat "$E2E_TMP/program.out")"
    grep -qxF "pixed: the display closed" "$E2E_TMP/program.out" ||
      fail "standard error does not say 'pixed: the display closed': $(cat "$E2E_TMP/program.out")"
    echo "the display's end ended the program with exit code 130"
    ;;
  resize:*)
    size=${end#resize:} rw=${size%x*} rh=${size#*x}
    timeout 10 xdotool windowsize --sync "$win" "$rw" "$rh" || fail "cannot resize the window"
    s=$((rw / 640 < rh / height ? rw / 640 : rh / height))
    [ "$s" -ge 1 ] || s=1
    convert "$E2E_TMP/expected.ppm" -sample "$((640 * s))x$((height * s))!" -background black \
      -gravity center -extent "${rw}x${rh}" "$E2E_TMP/expected-resized.ppm"
    compare_window "$rw" "$rh" "$E2E_TMP/expected-resized.ppm"
    echo "resized to ${rw}x${rh}: scale $s with black borders"
    ;;
  file:*)
    # The file the real program wrote is the one the headless run wrote.
    file=${end#file:}
    [ -f "$E2E_TMP/work/$file" ] || fail "the program wrote no $file"
    cmp "$E2E_TMP/work/$file" "$E2E_TMP/headless/$file" ||
      fail "$file differs from the one the headless run wrote"
    echo "$file on disk is the headless run's, byte for byte"
    ;;
  "") ;;
  *) fail "unknown END '$end'" ;;
esac

if [ ${#keep[@]} -gt 0 ]; then
  mapfile -t kept < <(kept_files "$XDG_STATE_HOME")
  mapfile -t expected_kept < <(kept_files "$E2E_TMP/headless-state")
  [ ${#kept[@]} = ${#expected_kept[@]} ] ||
    fail "the program kept ${#kept[@]} pictures in the state folder, the headless run ${#expected_kept[@]}: $(cat "$E2E_TMP/program.out")"
  if [ ${#kept[@]} = 1 ]; then
    cmp "${kept[0]}" "${expected_kept[0]}" || fail "the kept picture differs from the headless run's"
    grep -qxF "pixed: unsaved changes kept in ${kept[0]}" "$E2E_TMP/program.out" ||
      fail "standard error does not name the kept picture: $(cat "$E2E_TMP/program.out")"
    echo "the unsaved picture was kept in ${kept[0]}, as the headless run keeps it"
  else
    echo "nothing unsaved, nothing kept"
  fi
fi

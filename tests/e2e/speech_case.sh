#!/usr/bin/env bash
# The window's speech, end to end, against a stand-in speech server:
#   speech_case.sh BIN_DIR NAME PROGRAM MODE XDOTOOL_KEYS KEY_SCRIPT [no-server]
# PROGRAM is "pixed" or "probe" (the window probe, which says each
# character it reads). Starts the stand-in (pixed_speech_standin) on a
# private socket and PROGRAM --speak MODE on a private Xvfb, pointed at it
# with SPEECHD_ADDRESS; types XDOTOOL_KEYS with a fixed pause between keys
# and, once the program has come as far as the headless run of KEY_SCRIPT
# (its trace, lib.sh), expects the texts the stand-in was sent, with their
# SSIP priorities, to be the headless run's sentences in their order: a
# move at priority "text" (which the next sentence cancels), every other
# sentence, an alert too, at "message"; nothing more, and nothing on
# standard error. The server gets every sentence: cancelling the moves a
# later one replaced is its part.
# With no-server, SPEECHD_ADDRESS names a socket nobody listens on: then
# standard error holds one line, why there is no speech, the program goes
# on as the headless run does, and Ctrl+C ends it with exit code 130.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/lib.sh"

[ $# -ge 6 ] || fail "usage: $0 BIN_DIR NAME PROGRAM MODE XDOTOOL_KEYS KEY_SCRIPT [no-server]"
bin=$1 name=$2 program=$3 mode=$4 xkeys=$5 script=$6 server=${7:-stand-in}
require_commands xdotool timeout

case "$program" in
  pixed) run=("$bin/pixed") shot=("$bin/pixed_headless_shot") ;;
  probe) run=("$bin/pixed_e2e_probe") shot=("$bin/pixed_headless_shot" --probe) ;;
  *) fail "PROGRAM must be pixed or probe, not '$program'" ;;
esac

# What the program must say after these keys, and how far it must come.
mkdir -p "$E2E_TMP/headless" "$E2E_TMP/work"
headless="$E2E_TMP/headless.trace"
(cd "$E2E_TMP/headless" && XDG_STATE_HOME="$E2E_TMP/headless-state" \
  headless_trace "$headless" "${shot[@]}" --said "$E2E_TMP/said" "$mode" "$script" "$E2E_TMP/expected.ppm")
target=$(awk 'END { print NR }' "$headless")
target_line=$(sed -n "${target}p" "$headless")
# The sentences as the server must get them: kind to SSIP priority.
awk -F '\t' 'BEGIN { OFS = "\t" } { $1 = ($1 == "move") ? "text" : "message"; print }' "$E2E_TMP/said" \
  >"$E2E_TMP/expected.log"
expected_lines=$(awk 'END { print NR }' "$E2E_TMP/expected.log")
echo "$name: the headless run said $expected_lines sentences for '$script'"

socket="$E2E_TMP/speech.sock"
log="$E2E_TMP/speech.log"
: >"$log"
if [ "$server" = stand-in ]; then
  "$bin/pixed_speech_standin" "$socket" "$log" >"$E2E_TMP/standin.out" 2>&1 &
  E2E_PIDS+=("$!")
  standin_ready() { grep -qx listening "$E2E_TMP/standin.out"; }
  wait_until 10 standin_ready || fail "the stand-in speech server did not start: $(cat "$E2E_TMP/standin.out")"
fi

start_xvfb
trace="$E2E_TMP/trace"
: >"$trace"
(cd "$E2E_TMP/work" && SPEECHD_ADDRESS="unix_socket:$socket" PIXED_TRACE_FD=3 \
  exec "${run[@]}" --speak "$mode" </dev/null >"$E2E_TMP/program.out" 2>"$E2E_TMP/program.err" 3>"$trace") &
pid=$!
E2E_PIDS+=("$pid")
win=$(timeout 10 xdotool search --sync --pid "$pid" 2>/dev/null | head -n 1) || true
[ -n "$win" ] || fail "no window of ${run[*]} appeared within 10 s: $(cat "$E2E_TMP/program.err")"
wait_for_trace "$trace" 0 "key-wait 0" 10 || fail "the program never waited for a key: $(cat "$E2E_TMP/program.err")"
if [ -n "$xkeys" ]; then
  timeout 10 xdotool windowfocus --sync "$win" || fail "cannot focus the window"
  # shellcheck disable=SC2086
  timeout 60 xdotool key --delay 40 $xkeys || fail "xdotool could not type '$xkeys'"
fi
came_as_far() { [ "$(sed -n "${target}p" "$trace")" = "$target_line" ]; }
wait_until 30 came_as_far ||
  fail "the program's trace did not reach line $target, '$target_line': $(diff "$headless" "$trace" | head -n 8)"
echo "the program came as far as the headless run, to '$target_line'"

if [ "$server" = no-server ]; then
  timeout 10 xdotool key ctrl+c || fail "xdotool could not type Ctrl+C"
  wait_for_exit "$pid" 10
  [ "$E2E_EXIT" = 130 ] || fail "exit code after Ctrl+C is $E2E_EXIT, expected 130: $(cat "$E2E_TMP/program.err")"
  expected_error="pixed: no speech: no speech server at $socket (No such file or directory)"
  [ "$(cat "$E2E_TMP/program.err")" = "$expected_error" ] ||
    fail "standard error is not the one line '$expected_error':
$(cat "$E2E_TMP/program.err")"
  echo "without a server: '$expected_error', once, and the program went on"
  exit 0
fi

# Everything said before the wait was handed to the server: the log
# reaches the headless count, and no more comes after it.
logged() { [ "$(awk 'END { print NR }' "$log")" -ge "$expected_lines" ]; }
wait_until 10 logged || true
sleep 0.3
if ! cmp -s "$log" "$E2E_TMP/expected.log"; then
  fail "the speech server got other texts or priorities than the headless run's sentences (< headless, > window):
$(diff "$E2E_TMP/expected.log" "$log" | head -n 20)"
fi
[ -s "$E2E_TMP/program.err" ] && fail "the program wrote on standard error: $(cat "$E2E_TMP/program.err")"
echo "the speech server got the headless run's $expected_lines sentences, each at its priority"

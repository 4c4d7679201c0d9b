#!/usr/bin/env bash
# The desktop entry's "Recover unsaved picture" action in a real window:
#   recover_case.sh BIN_DIR DESKTOP_FILE
# A first pixed is closed with unsaved changes, so that it keeps its
# picture; the action's command (its Exec line, with pixed from BIN_DIR)
# then opens that picture, recovered: the window's title says so, and the
# next start's notice names --recover.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/lib.sh"
[ $# -eq 2 ] || fail "usage: $0 BIN_DIR DESKTOP_FILE"
bin=$(realpath "$1") desktop=$2
require_commands xdotool timeout
start_xvfb
mkdir -p "$E2E_TMP/work"
cd "$E2E_TMP/work"

# The action's command, as a desktop runs it.
exec_line=$(awk '/^\[Desktop Action recover\]/ { in_action = 1; next } /^\[/ { in_action = 0 }
                 in_action && /^Exec=/ { sub(/^Exec=/, ""); print; exit }' "$desktop")
[ "$exec_line" = "pixed --recover" ] || fail "the action runs '$exec_line', not 'pixed --recover'"

window_of() {
  local pid=$1
  found() { WIN=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1) || true; [ -n "$WIN" ]; }
  wait_until 20 found || fail "no window of pid $pid appeared"
}

# A picture with unsaved changes, the window closed.
"$bin/pixed" v2 </dev/null >/dev/null 2>"$E2E_TMP/first.err" &
first=$!
E2E_PIDS+=("$first")
window_of "$first"
timeout 20 xdotool windowfocus --sync "$WIN" 2>/dev/null || true
timeout 20 xdotool key Down Down Down Return plus plus space Escape || fail "xdotool could not type"
title_has() { xdotool getwindowname "$WIN" 2>/dev/null | grep -q '^pixed - \*untitled - Main menu'; }
wait_until 10 title_has || fail "the first window's title is '$(xdotool getwindowname "$WIN")'"
"$bin/pixed_e2e_close" "$WIN" || fail "cannot ask the window to close"
wait_for_exit "$first" 20
unset 'E2E_PIDS[-1]'
[ "$(kept_files "$XDG_STATE_HOME" | wc -l)" -eq 1 ] || fail "the first pixed kept no picture: $(cat "$E2E_TMP/first.err")"

# The action: the kept picture, recovered.
read -r -a words <<<"$exec_line"
"$bin/${words[0]}" "${words[@]:1}" </dev/null >/dev/null 2>"$E2E_TMP/second.err" &
second=$!
E2E_PIDS+=("$second")
window_of "$second"
want='pixed - *untitled (recovered) - Main menu: Load picture, colour 0 black, step 1'
shown() { [ "$(xdotool getwindowname "$WIN" 2>/dev/null)" = "$want" ]; }
wait_until 10 shown || fail "the recovered window's title is '$(xdotool getwindowname "$WIN")', expected '$want'"
grep -q 'to open them: pixed --recover$' "$E2E_TMP/second.err" ||
  fail "the notice does not name pixed --recover: $(cat "$E2E_TMP/second.err")"
timeout 20 xdotool windowfocus --sync "$WIN" 2>/dev/null || true
timeout 20 xdotool key Up Return || fail "xdotool could not type"
wait_for_exit "$second" 20
unset 'E2E_PIDS[-1]'
echo "the action opened the kept picture: '$want'"

#!/usr/bin/env bash
# The display going away while the program takes its window down: SIGTERM
# to pixed and the end of its X server at the same moment, ten times, each
# with a server of its own. Whichever the program notices first, it ends
# within 10 s with the break code, 130; it never waits for ever on the dead
# connection.
#   display_gone_at_end.sh BIN_DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../e2e/lib.sh"

[ $# -eq 1 ] || fail "usage: $0 BIN_DIR"
bin=$(cd "$1" && pwd)
for round in 1 2 3 4 5 6 7 8 9 10; do
  start_xvfb
  xvfb=${E2E_PIDS[-1]}
  trace="$E2E_TMP/trace-$round"
  : >"$trace"
  PIXED_TRACE_FD=3 "$bin/pixed" ega </dev/null >/dev/null 2>"$E2E_TMP/errors" 3>"$trace" &
  pid=$!
  E2E_PIDS+=("$pid")
  wait_for_trace "$trace" 0 "key-wait 0" 10 || fail "round $round: pixed did not wait for a key: $(cat "$E2E_TMP/errors")"
  kill -TERM "$pid" "$xvfb"
  wait_for_exit "$pid" 10
  [ "$E2E_EXIT" = 130 ] || fail "round $round: exit code $E2E_EXIT, expected 130: $(cat "$E2E_TMP/errors")"
done
echo "ten endings with the display going at the same moment: each ended with 130"

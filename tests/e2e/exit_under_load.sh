#!/usr/bin/env bash
# "Exit" with every CPU kept busy, many times over:
#   exit_under_load.sh BIN_DIR SESSIONS
# Starts pixed in each mode in turn on a private Xvfb, chooses "Exit" and
# fails on any exit code other than 0 or any output on standard error. A
# race at the end of the program shows only now and then, so this case is
# never run a second time after a failure (label noretry).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/lib.sh"

[ $# -eq 2 ] || fail "usage: $0 BIN_DIR SESSIONS"
bin=$1 sessions=$2
require_commands xdotool timeout

start_xvfb
start_busy_loops "$(nproc)"
modes=(ega v1 v2)
failures=0
for ((i = 0; i < sessions; i++)); do
  mode=${modes[i % 3]}
  end_session "$bin/pixed" "$mode" exit
  if [ "$SESSION_EXIT" != 0 ] || [ -n "$SESSION_ERR" ]; then
    failures=$((failures + 1))
    echo "session $((i + 1)) ($mode): exit code $SESSION_EXIT${SESSION_ERR:+, standard error:
$SESSION_ERR}" >&2
  fi
done
[ "$failures" = 0 ] || fail "$failures of $sessions sessions did not end with exit code 0 and nothing on standard error"
echo "$sessions sessions ended with exit code 0 and nothing on standard error"

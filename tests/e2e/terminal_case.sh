#!/usr/bin/env bash
# The text menu in a real terminal (tmux), with a private Xvfb for the window:
#   terminal_case.sh BIN_DIR NAME TMUX_KEYS EXPECT_TEXT EXPECT_EXIT [window]
# Starts pixed with no word, waits for the menu, sends TMUX_KEYS (tmux key
# names), waits for EXPECT_TEXT on the terminal (may be empty), and with
# "window" checks that a 640 x 350 window opens and then sends Ctrl+C to the
# terminal. Checks the exit code, and that the terminal's mode is as before.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/lib.sh"

[ $# -ge 5 ] || fail "usage: $0 BIN_DIR NAME TMUX_KEYS EXPECT_TEXT EXPECT_EXIT [window]"
bin=$1 name=$2 keys=$3 text=$4 expect_exit=$5 window=${6:-}
require_commands tmux xdotool timeout

start_xvfb
use_tmux "e2e-$name"

mkdir -p "$E2E_TMP/work"
result="$E2E_TMP/result"
# The pane stays open after the run so that its text can still be read.
tmux_ new-session -d -x 80 -y 25 -s e2e \
  "cd '$E2E_TMP/work'; before=\$(stty -g); DISPLAY='$DISPLAY' '$bin/pixed'; code=\$?; \
   after=\$(stty -g); [ \"\$before\" = \"\$after\" ] && mode=same || mode=changed; \
   echo \"\$code \$mode\" > '$result'; sleep 60"

pane() { tmux_ capture-pane -p -t e2e; }
menu_shown() { pane | grep -q "Please choose a graphic mode:"; }
wait_until 10 menu_shown || fail "the menu did not appear; the terminal shows:
$(pane)"
# The menu stands where the program put it: row 10 from column 2, the letters in column 12.
row() { pane | sed -n "$1p"; }
[ "$(row 10)" = " Please choose a graphic mode:" ] || fail "row 10 is '$(row 10)'"
[ "$(row 11)" = "           A - EGA mode(640*350*16)" ] || fail "row 11 is '$(row 11)'"
[ "$(row 13)" = "           C - VGA mode(640*480*256)" ] || fail "row 13 is '$(row 13)'"
echo "menu shown"

# shellcheck disable=SC2086  # tmux key names, blank-separated
tmux_ send-keys -t e2e $keys

if [ -n "$text" ]; then
  text_shown() { pane | grep -qF -- "$text"; }
  wait_until 10 text_shown || fail "'$text' did not appear; the terminal shows:
$(pane)"
  echo "'$text' shown"
fi

if [ "$window" = window ]; then
  win=$(timeout 10 xdotool search --sync --class '^pixed$' 2>/dev/null | head -n 1) || true
  [ -n "$win" ] || fail "no window opened after '$keys'; the terminal shows:
$(pane)"
  check_window_size "$win" 350
  tmux_ send-keys -t e2e C-c
fi

finished() { [ -s "$result" ]; }
wait_until 10 finished || fail "pixed did not end within 10 s; the terminal shows:
$(pane)"
read -r code mode <"$result"
[ "$code" = "$expect_exit" ] || fail "exit code $code, expected $expect_exit"
[ "$mode" = same ] || fail "the terminal's mode was not restored"
echo "exit code $code, terminal mode restored"

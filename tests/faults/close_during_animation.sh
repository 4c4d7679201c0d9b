#!/usr/bin/env bash
# The window closed while a panel moves, in a real terminal (tmux) with a
# private Xvfb:
#   close_during_animation.sh BIN_DIR rising|sinking
# rising: "Save picture" is chosen and the window is closed while the Save
# panel rises. sinking: a name is typed and Enter pressed, and the window is
# closed while the panel sinks, after the file was written. Either way the
# program ends within 3 s with the break exit code 130, the terminal's mode
# is as before, and the disk holds exactly what was saved: nothing, or the
# whole picture.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../e2e/lib.sh"

[ $# -eq 2 ] || fail "usage: $0 BIN_DIR rising|sinking"
bin=$(cd "$1" && pwd) when=$2
require_commands tmux xdotool timeout
start_xvfb
use_tmux "fault-$when"

work="$E2E_TMP/work"
mkdir -p "$work"
result="$E2E_TMP/result"
tmux_ new-session -d -x 80 -y 25 -s e2e \
  "cd '$work'; before=\$(stty -g); DISPLAY='$DISPLAY' '$bin/pixed' ega; code=\$?; \
   after=\$(stty -g); [ \"\$before\" = \"\$after\" ] && mode=same || mode=changed; \
   echo \"\$code \$mode\" > '$result'; sleep 60"

win=$(timeout 10 xdotool search --sync --name '^pixed$' 2>/dev/null | head -n 1) || true
[ -n "$win" ] || fail "no window opened; the terminal shows: $(tmux_ capture-pane -p -t e2e)"
timeout 10 xdotool windowfocus --sync "$win" || fail "cannot focus the window"

case "$when" in
  rising)
    xdotool key --delay 20 Down Return
    sleep 0.2  # the panel rises for 0.6 s
    ;;
  sinking)
    xdotool key --delay 20 Down Return
    sleep 0.8
    xdotool key --delay 20 p i c Return
    sleep 0.6  # the panel sinks for 1.8 s
    ;;
  *) fail "rising or sinking, not '$when'" ;;
esac
"$bin/pixed_e2e_close" "$win" || fail "cannot ask the window to close"
start=$SECONDS
finished() { [ -s "$result" ]; }
wait_until 3 finished || fail "pixed did not end within 3 s of the window's closing"
read -r code mode <"$result"
[ "$code" = 130 ] || fail "exit code $code, expected 130; the terminal shows: $(tmux_ capture-pane -p -t e2e)"
[ "$mode" = same ] || fail "the terminal's mode was not restored"
echo "window closed while the panel was $when: exit code 130 after $((SECONDS - start)) s, terminal restored"

files=$(ls -A "$work")
if [ "$when" = rising ]; then
  [ -z "$files" ] || fail "files left behind: $files"
  echo "no file written"
else
  [ "$files" = pic.PIX ] || fail "the directory holds '$files', expected pic.PIX alone"
  expected="$E2E_TMP/expected.PIX"
  { printf '30\r\n30\r\n'; for _ in $(seq 900); do printf '0\r\n'; done; } >"$expected"
  cmp "$work/pic.PIX" "$expected" || fail "pic.PIX is not the whole picture"
  echo "pic.PIX holds the whole picture"
fi

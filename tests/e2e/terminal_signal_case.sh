#!/usr/bin/env bash
# A signal sent to pixed while its start-up menu waits for a key in a real
# terminal (tmux), started from an interactive shell:
#   terminal_signal_case.sh BIN_DIR NAME SHELL SIGNAL
# SIGNAL "TSTP": pixed stops with the terminal's mode put back (the shell
#   reads a line again), "fg" continues it in raw mode, and a single "x",
#   without Enter and without echo, is an invalid key: "Error - please
#   restart!" and exit code 1.
# SIGNAL "CTRL-Z": the same, stopped by typing Ctrl+Z into the menu (which
#   the terminal in raw mode delivers as a byte) rather than by kill.
# Any other SIGNAL: pixed ends as that signal ends a program, and the
#   terminal's mode is as before even under a shell that does not put it
#   back itself (dash).
# Either way the terminal's mode afterwards is the one from before pixed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/lib.sh"

[ $# -eq 4 ] || fail "usage: $0 BIN_DIR NAME SHELL SIGNAL"
bin=$(cd "$1" && pwd) name=$2 shell=$3 sig=$4
require_commands tmux "$shell" stty
use_tmux "signal-$name"

work="$E2E_TMP/work"
mkdir -p "$work"
case "$shell" in
  bash) interactive="bash --norc --noprofile --noediting -i" ;;  # no line editor: the mode stays the terminal's own
  *) interactive="$shell -i" ;;
esac
tmux_ new-session -d -x 80 -y 25 -s e2e -c "$work" "env -i PATH='$PATH' PS1='$ ' HOME='$work' $interactive"
tty=$(tmux_ display-message -p -t e2e '#{pane_tty}')
pane() { tmux_ capture-pane -p -t e2e; }
mode() { stty -F "$tty" -a; }
# The mode's own flags, as "icanon echo" or "-icanon -echo".
flags() { mode | tr ' ' '\n' | grep -E '^-?(icanon|echo)$' | tr '\n' ' '; }
# A prompt on the last line that holds anything: the shell reads a line again.
prompt_again() { [ "$(pane | grep -v '^$' | tail -n 1)" = '$' ]; }
wait_until 10 prompt_again || fail "$shell showed no prompt; the terminal shows:
$(pane)"
before=$(mode)

# Type a line into the shell (tmux sends it literally) and Enter.
line() { tmux_ send-keys -t e2e -l "$1"; tmux_ send-keys -t e2e Enter; }
line "sh -c 'echo \$\$ >pid; exec \"\$0\"' '$bin/pixed'"
menu_shown() { pane | grep -q "Please choose a graphic mode:"; }
wait_until 10 menu_shown || fail "the menu did not appear; the terminal shows:
$(pane)"
raw() { [ "$(flags)" = "-icanon -echo " ]; }
wait_until 5 raw || fail "the terminal is not in raw mode while the menu waits: $(flags)"
pid=$(cat "$work/pid")
ended() { ! kill -0 "$pid" 2>/dev/null || [ "$(ps -o stat= -p "$pid" | cut -c1)" = Z ]; }

if [ "$sig" = TSTP ] || [ "$sig" = CTRL-Z ]; then
  if [ "$sig" = TSTP ]; then kill -TSTP "$pid"; else tmux_ send-keys -t e2e C-z; fi
  stopped() { [ "$(ps -o stat= -p "$pid" | cut -c1)" = T ]; }
  wait_until 5 stopped || fail "pixed did not stop; the terminal shows:
$(pane)"
  wait_until 5 prompt_again || fail "$shell did not take the terminal back; the terminal shows:
$(pane)"
  [ "$(mode)" = "$before" ] || fail "stopped with the terminal left as: $(flags)"
  echo "stopped, the terminal's mode put back"
  line "fg"
  wait_until 5 raw || fail "after fg the terminal is not in raw mode: $(flags)"
  tmux_ send-keys -t e2e x
  error_shown() { pane | grep -qF "Error - please restart!"; }
  wait_until 5 error_shown || fail "'x' without Enter did not count after fg; the terminal shows:
$(pane)"
  expect="exit 1"  # fg's status is the job's
else
  kill "-$sig" "$pid"
  expect="exit $((128 + $(kill -l "$sig")))"
fi

wait_until 10 ended || fail "pixed did not end; the terminal shows:
$(pane)"
wait_until 5 prompt_again || fail "no prompt after pixed ended; the terminal shows:
$(pane)"
[ "$(mode)" = "$before" ] || fail "the terminal was left as: $(flags)"
line "echo \"exit \$?\" >done"
finished() { [ -s "$work/done" ]; }
wait_until 5 finished || fail "$shell did not run a line after pixed; the terminal shows:
$(pane)"
[ "$(cat "$work/done")" = "$expect" ] || fail "$(cat "$work/done"), expected $expect"
echo "$expect; the terminal's mode is as before ($(flags))"

# Shared parts of the end-to-end cases: a private Xvfb, waiting with a
# deadline, clean-up, and failing with a clear message.

E2E_SCREEN_W=1920
E2E_SCREEN_H=1080

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

require_commands() {
  local c
  for c in "$@"; do
    command -v "$c" >/dev/null 2>&1 ||
      fail "'$c' is not installed (scripts/deps installs xvfb, xdotool, x11-apps, imagemagick and tmux)"
  done
}

E2E_PIDS=()
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/pixed-e2e.XXXXXX")
# Every case, and every run of it, has a state folder of its own: pictures
# kept at an ending, and the notice of them, are never shared.
export XDG_STATE_HOME="$E2E_TMP/state"
# No case reaches a real speech server, or finds a screen reader on a
# session bus that would turn the window's speech on: the speech cases
# start their own stand-in server and pass --speak.
export SPEECHD_ADDRESS="unix_socket:$E2E_TMP/no-speech-server.sock"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/no-session-bus"
# The processes end in the reverse order of their start, each waited for
# before the next: the program (which may keep its unsaved picture first)
# is gone before its display.
e2e_cleanup() {
  local i p
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    p=${E2E_PIDS[i]}
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

# use_tmux NAME: a private tmux server for this case, called through tmux_
# and stopped with everything else when the case ends.
use_tmux() {
  E2E_TMUX_SOCKET="pixed-$1-$$"
  trap 'tmux_ kill-server 2>/dev/null || true; e2e_cleanup' EXIT
}
tmux_() { tmux -L "$E2E_TMUX_SOCKET" -f /dev/null "$@"; }

# wait_until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds;
# false when the time runs out.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# Starts Xvfb on a free display and exports DISPLAY.
start_xvfb() {
  require_commands Xvfb
  local fifo="$E2E_TMP/display"
  : >"$fifo"
  # E2E_XVFB_ARGS: more options for the server (words), such as an
  # extension turned off.
  # shellcheck disable=SC2086
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN_W}x${E2E_SCREEN_H}x24" -nolisten tcp -noreset ${E2E_XVFB_ARGS:-} \
    3>"$fifo" >"$E2E_TMP/xvfb.log" 2>&1 &
  local xvfb=$!
  E2E_PIDS+=("$xvfb")
  display_ready() { grep -q '^[0-9][0-9]*$' "$fifo" || ! kill -0 "$xvfb" 2>/dev/null; }
  wait_until 10 display_ready || fail "Xvfb did not report a display within 10 s"
  kill -0 "$xvfb" 2>/dev/null || fail "Xvfb could not start: $(tail -n 5 "$E2E_TMP/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$fifo")"
  unset WAYLAND_DISPLAY
}

# The scale the program must choose for a 640 x HEIGHT screen on our Xvfb.
expected_scale() {
  local h=$1 sx sy
  sx=$((E2E_SCREEN_W / 640))
  sy=$((E2E_SCREEN_H / h))
  local s=$((sx < sy ? sx : sy))
  echo $((s < 1 ? 1 : s))
}

mode_height() {
  case "$1" in
    e | E | ega | EGA) echo 350 ;;
    v1 | V1 | vga1 | VGA1) echo 400 ;;
    v2 | V2 | vga2 | VGA2) echo 480 ;;
    *) fail "unknown mode '$1'" ;;
  esac
}

# check_window_size WINDOW HEIGHT: the window is 640 x HEIGHT times the scale.
check_window_size() {
  local win=$1 h=$2 s WIDTH HEIGHT
  s=$(expected_scale "$h")
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [ "$WIDTH" = $((640 * s)) ] && [ "$HEIGHT" = $((h * s)) ] ||
    fail "window is ${WIDTH}x${HEIGHT}, expected $((640 * s))x$((h * s)) (scale $s on ${E2E_SCREEN_W}x${E2E_SCREEN_H})"
  echo "window ${WIDTH}x${HEIGHT} (scale $s)"
}

# wait_for_exit PID SECONDS: sets E2E_EXIT to the exit code of PID (a child
# of this shell), or fails.
wait_for_exit() {
  local pid=$1
  gone() { ! kill -0 "$pid" 2>/dev/null || [ "$(ps -o stat= -p "$pid" 2>/dev/null | cut -c1)" = Z ]; }
  wait_until "$2" gone || fail "the program did not end within $2 s"
  E2E_EXIT=0
  wait "$pid" || E2E_EXIT=$?
}

# start_busy_loops N: N shell loops that keep a CPU each busy until the case
# ends.
start_busy_loops() {
  local i
  for ((i = 0; i < $1; i++)); do
    (while :; do :; done) &
    E2E_PIDS+=("$!")
  done
}

# end_session PROGRAM MODE ENDING: runs PROGRAM MODE in $E2E_TMP/work, waits
# for its window and ends it the way ENDING says: "exit" chooses "Exit" (Up,
# Enter), "break" types Ctrl+C into the window, "close" asks the window to
# close as a window manager's close button does (with pixed_e2e_close next
# to PROGRAM). Sets SESSION_EXIT to the exit code and SESSION_ERR to what the
# program wrote on standard error.
end_session() {
  local program mode=$2 ending=$3 pid win="" keys
  program=$(realpath "$1")
  mkdir -p "$E2E_TMP/work"
  (cd "$E2E_TMP/work" && exec "$program" "$mode" </dev/null >/dev/null 2>"$E2E_TMP/session.err") &
  pid=$!
  window_or_end() {
    win=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1) || true
    [ -n "$win" ] || ! kill -0 "$pid" 2>/dev/null
  }
  wait_until 20 window_or_end || true
  if [ -z "$win" ]; then
    local code=0
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || code=$?
    fail "no window of $program $mode appeared (exit code $code): $(cat "$E2E_TMP/session.err")"
  fi
  case "$ending" in
    exit | break)
      timeout 20 xdotool windowfocus --sync "$win" 2>/dev/null || true
      if [ "$ending" = exit ]; then keys=(Up Return); else keys=(ctrl+c); fi
      timeout 20 xdotool key "${keys[@]}" || fail "xdotool could not type ${keys[*]}"
      ;;
    close) "$(dirname "$program")/pixed_e2e_close" "$win" || fail "cannot ask the window to close" ;;
    *) fail "unknown ending '$ending'" ;;
  esac
  E2E_PIDS+=("$pid")
  wait_for_exit "$pid" 20
  unset 'E2E_PIDS[-1]'  # waited for: its number may be reused
  SESSION_EXIT=$E2E_EXIT
  SESSION_ERR=$(cat "$E2E_TMP/session.err")
}

# check_saved_files DIR nothing|picture: DIR holds no file at all, or
# pic.PIX alone with the whole blank 30 x 30 picture (what "Save picture"
# writes for the start picture); fails otherwise.
check_saved_files() {
  local dir=$1 files expected
  files=$(ls -A "$dir")
  case "$2" in
    nothing)
      [ -z "$files" ] || fail "files left behind: $files"
      echo "no file written"
      ;;
    picture)
      [ "$files" = pic.PIX ] || fail "the directory holds '$files', expected pic.PIX alone"
      expected="$E2E_TMP/expected.PIX"
      { printf '30\r\n30\r\n'; for _ in $(seq 900); do printf '0\r\n'; done; } >"$expected"
      cmp "$dir/pic.PIX" "$expected" || fail "pic.PIX is not the whole picture"
      echo "pic.PIX holds the whole picture"
      ;;
    *) fail "nothing or picture, not '$2'" ;;
  esac
}

# The program's progress trace (graphics/console.h): a program started with
#   PIXED_TRACE_FD=3 PROGRAM ... 3>FILE
# writes "key-wait N" before it waits for a key press (N read so far) and
# "pause K MS" before each pause (the K-th since the last key wait). The
# cases wait on these lines instead of sleeping.

# trace_find FILE FROM LINE: the number of the first line after line FROM
# that is LINE exactly (nothing when there is none yet).
trace_find() { awk -v from="$2" -v want="$3" 'NR > from && $0 == want { print NR; exit }' "$1" 2>/dev/null; }

# wait_for_trace FILE FROM LINE SECONDS: waits until trace_find finds LINE,
# looking every 10 ms, and sets TRACE_AT to its number; false on time-out.
wait_for_trace() {
  local file=$1 from=$2 want=$3 deadline=$((SECONDS + $4))
  while :; do
    TRACE_AT=$(trace_find "$file" "$from" "$want")
    [ -z "$TRACE_AT" ] || return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.01
  done
}

# trace_count FILE FROM PATTERN: lines after line FROM that match the
# extended regular expression PATTERN.
trace_count() { awk -v from="$2" -v re="$3" 'NR > from && $0 ~ re { n++ } END { print n + 0 }' "$1"; }

# headless_trace FILE SHOT...: runs the headless shot (pixed_headless_shot
# and its words) with the trace in FILE: what the real program must trace
# for the same keys.
headless_trace() {
  local file=$1
  shift
  PIXED_TRACE_FD=3 "$@" 3>"$file" >/dev/null 2>"$file.err" ||
    fail "the headless run failed: $(cat "$file.err")"
}

# kept_files DIR: the pictures kept at an ending in the state folder DIR/pixed.
kept_files() { find "$1/pixed" -maxdepth 1 -name 'unsaved-*.PIX' 2>/dev/null | sort; }

# now_ms: the clock in milliseconds.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Sourced by the scripts that run a program on a virtual X display.
# wait_for_window PID NAME: sets window to the id of the first window named NAME (a pattern for
# xdotool), waiting up to 10 s; otherwise ends PID and exits with 90.
wait_for_window() {
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name "$2" 2>/dev/null | head -n 1)
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  kill "$1"
  exit 90
}

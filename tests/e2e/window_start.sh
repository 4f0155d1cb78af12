# Sourced by the window scripts: start_in_window PROGRAM starts PROGRAM in a window on this X
# display, in the current folder, its standard error in stderr.txt; sets pid and window, or exits
# with 90 when the window did not appear.
start_in_window() {
  LABKIT_SCREEN=window "$1" 2>stderr.txt &
  pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name "^$(basename "$1")\$" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    kill "$pid"
    exit 90
  fi
}

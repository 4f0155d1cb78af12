# Sourced by the window scripts: start_in_window PROGRAM starts PROGRAM in a window on this X
# display, in the current folder, its standard error in program-stderr.txt; sets pid and window, or
# exits with 90 when the window did not appear.
. "$(dirname "$0")/x_window.sh"
start_in_window() {
  LABKIT_SCREEN=window "$1" 2>program-stderr.txt &
  pid=$!
  wait_for_window "$pid" "^$(basename "$1")\$"
}

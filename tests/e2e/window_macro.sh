#!/bin/sh
# window_macro.sh LOOPSIM CLOSER: in loopsim's window, starts recording the macro lesson.mac, types
# keys on the run screen of a first-order system and then closes the window with the program
# CLOSER while the macro is still being recorded. Exits with loopsim's exit code, or 90 when its
# window did not appear.
set -u
. "$(dirname "$0")/window_start.sh"
start_in_window "$1"
# With no window manager the keyboard follows the pointer.
xdotool mousemove --window "$window" 20 20
sleep 0.5
answer() {
  xdotool type --delay 50 "$1"
  xdotool key Return
  sleep 0.5
}
answer "....."
answer "lesson.mac"
answer ""
xdotool type --delay 200 "0in"
sleep 2
xdotool type --delay 200 "PP"
sleep 1
"$2" "$window"
wait "$pid"

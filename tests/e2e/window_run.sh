#!/bin/sh
# window_run.sh FIXTURE tour: runs FIXTURE in a window on this X display, in the current folder,
# and takes it through its tour with xdotool, pressing PrtSc on the echoed line (SCREEN00.PNG) and
# on the graphics screen (SCREEN01.PNG).
# window_run.sh FIXTURE close CLOSER: closes the window with the program CLOSER as soon as it shows.
# Exits with the fixture's exit code, or 90 when its window did not appear.
set -u
fixture=$1
what=$2
LABKIT_SCREEN=window "$fixture" 2>stderr.txt &
pid=$!

. "$(dirname "$0")/x_window.sh"
wait_for_window "$pid" '^labkit_fixture$'
if [ "$what" = close ]; then
  "$3" "$window"
  wait "$pid"
  exit
fi
# With no window manager the keyboard follows the pointer.
xdotool mousemove --window "$window" 20 20
sleep 0.5
# The line that the headless tour types. xdotool types letters beyond ASCII by lending them a key
# for a moment, and a slow program reads that key after it was given back; so ø (155), Ø (157)
# and character 255 come as Alt codes on the keypad.
alt_code() {
  xdotool keydown Alt_L
  for digit in $(echo "$1" | sed 's/./& /g'); do xdotool key "KP_$digit"; done
  xdotool keyup Alt_L
}
xdotool type --delay 30 "Hej S"
alt_code 155
xdotool type --delay 30 "ren, "
alt_code 157
alt_code 255
xdotool type "!"
xdotool key Return
sleep 0.5
press_print() {
  xdotool key Print
  for _ in $(seq 50); do
    [ -f "$1" ] && break
    sleep 0.1
  done
}
press_print SCREEN00.PNG
xdotool key F1
sleep 1
press_print SCREEN01.PNG
xdotool key Escape
wait "$pid"

#!/bin/sh
# window_prtsc.sh FIXTURE: runs FIXTURE in a window on this X display, in the current folder, takes
# it to its graphics screen with xdotool, presses PrtSc there and then Esc. Exits with the fixture's
# exit code, or 90 when its window did not appear.
set -u
fixture=$1
LABKIT_SCREEN=window "$fixture" 2>stderr.txt &
pid=$!

window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^labkit_fixture$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  kill "$pid"
  exit 90
fi
# With no window manager the keyboard follows the pointer.
xdotool mousemove --window "$window" 20 20
sleep 0.5
xdotool type --delay 30 "Hej Søren"
xdotool key Return
sleep 0.3
xdotool key F1
sleep 1
xdotool key Print
for _ in $(seq 50); do
  [ -f SCREEN00.PNG ] && break
  sleep 0.1
done
xdotool key Escape
wait "$pid"

#!/bin/sh
# window_scale_run.sh PROGRAM FBDIR: runs PROGRAM in a window on this X display (an Xvfb that keeps
# its screen in FBDIR), passes its start screen with a blank, and leaves geometry.txt (the window's
# place and size) and screen.xwd (the whole display) in the current folder.
# Exits 90 when the window did not appear.
set -u
program=$1
fbdir=$2
LABKIT_SCREEN=window "$program" 2>stderr.txt &
pid=$!
name=$(basename "$program")
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name "^$name\$" 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  kill "$pid"
  exit 90
fi
xdotool mousemove --window "$window" 20 20
sleep 1
xdotool type " "
sleep 2
xdotool getwindowgeometry --shell "$window" >geometry.txt
cp "$fbdir/Xvfb_screen0" screen.xwd
kill "$pid"
wait "$pid"
exit 0

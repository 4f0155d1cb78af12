#!/bin/sh
# window_scale_run.sh PROGRAM FBDIR: runs PROGRAM in a window on this X display (an Xvfb that keeps
# its screen in FBDIR), passes its start screen with a blank, and leaves geometry.txt (the window's
# place and size) and screen.xwd (the whole display) in the current folder.
# Exits 90 when the window did not appear.
set -u
program=$1
fbdir=$2
LABKIT_SCREEN=window "$program" 2>program-stderr.txt &
pid=$!
name=$(basename "$program")
. "$(dirname "$0")/x_window.sh"
wait_for_window "$pid" "^$name\$"
xdotool mousemove --window "$window" 20 20
sleep 1
xdotool type " "
sleep 2
xdotool getwindowgeometry --shell "$window" >geometry.txt
cp "$fbdir/Xvfb_screen0" screen.xwd
kill "$pid"
wait "$pid"
exit 0

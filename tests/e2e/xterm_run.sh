#!/bin/sh
# xterm_run.sh PROGRAM FBDIR KEY...: runs PROGRAM in an xterm that shows sixels (a VT340 of 80x25
# cells of 10x20 pixels, no border) at the top left of this X display (an Xvfb that keeps its screen
# in FBDIR), presses the keys (xdotool's names) one and a half seconds apart, and leaves screen.xwd (the whole
# display) in the current folder.
# Exits 90 when the window did not appear.
set -u
program=$1
fbdir=$2
shift 2
xterm -ti vt340 -fn 10x20 -geometry 80x25+0+0 -b 0 +sb -bg black -fg white -T labkit-xterm \
  -xrm 'XTerm*allowWindowOps: true' -e env LABKIT_SCREEN=terminal "$program" 2>stderr.txt &
pid=$!
. "$(dirname "$0")/x_window.sh"
wait_for_window "$pid" '^labkit-xterm$'
xdotool mousemove --window "$window" 20 20
sleep 3
for key in "$@"; do
  xdotool key "$key"
  sleep 1.5
done
sleep 3
cp "$fbdir/Xvfb_screen0" screen.xwd
kill "$pid"
wait "$pid"
exit 0

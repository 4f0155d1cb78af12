#!/bin/sh
# xterm_run.sh PROGRAM FBDIR KEY...: runs PROGRAM in xterm (xterm_start.sh) on this X display (an
# Xvfb that keeps its screen in FBDIR), presses the keys (xdotool's names) one and a half seconds
# apart, and leaves screen.xwd (the whole display) in the current folder.
# Exits 90 when the window did not appear.
set -u
program=$1
fbdir=$2
shift 2
. "$(dirname "$0")/xterm_start.sh"
start_xterm "$program"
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

#!/bin/sh
# xterm_run.sh PROGRAM FBDIR: runs PROGRAM in an xterm that shows sixels (a VT340 of 80x25 cells of
# 10x20 pixels, no border) at the top left of this X display (an Xvfb that keeps its screen in
# FBDIR), in the current folder, its standard error in program-stderr.txt, and leaves the keys and
# the looks at the screen to the test: once the window is there and has the pointer (so that keys go
# to it), x.env holds the display's DISPLAY and XAUTHORITY, one a line. The xterm ends when the test
# writes the file done, or after a minute.
# Exits 90 when the window did not appear.
set -u
. "$(dirname "$0")/x_window.sh"
xterm -ti vt340 -fn 10x20 -geometry 80x25+0+0 -b 0 +sb -bg black -fg white -T labkit-xterm \
  -xrm 'XTerm*allowWindowOps: true' -e env LABKIT_SCREEN=terminal "$1" 2>program-stderr.txt &
pid=$!
wait_for_window "$pid" '^labkit-xterm$'
xdotool mousemove --window "$window" 20 20
printf '%s\n%s\n' "$DISPLAY" "${XAUTHORITY:-}" >x.env.part
mv x.env.part x.env
for _ in $(seq 600); do
  [ -f done ] && break
  sleep 0.1
done
kill "$pid"
wait "$pid"
exit 0

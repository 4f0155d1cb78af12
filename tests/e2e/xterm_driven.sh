#!/bin/sh
# xterm_driven.sh PROGRAM FBDIR: runs PROGRAM in xterm (xterm_start.sh) on this X display and leaves
# the keys and the looks at the screen (FBDIR/Xvfb_screen0) to the test: once the window is there,
# x.env in the current folder holds the display's DISPLAY and XAUTHORITY, one a line. The xterm
# ends when the test writes the file done, or after a minute.
# Exits 90 when the window did not appear.
set -u
. "$(dirname "$0")/xterm_start.sh"
start_xterm "$1"
printf '%s\n%s\n' "$DISPLAY" "${XAUTHORITY:-}" >x.env.part
mv x.env.part x.env
for _ in $(seq 600); do
  [ -f done ] && break
  sleep 0.1
done
kill "$pid"
wait "$pid"
exit 0

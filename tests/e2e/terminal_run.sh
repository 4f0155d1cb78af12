#!/bin/sh
# terminal_run.sh PROGRAM FBDIR TERMINAL COLUMNS ROWS: runs PROGRAM in TERMINAL (xterm as a VT340,
# mlterm or kitty) of COLUMNSxROWS cells, black, with no border or margin, at the top left of this X
# display (an Xvfb that keeps its screen in FBDIR), in the current folder, its standard error in
# program-stderr.txt. Once the window is there and has the pointer (so that keys go to it), x.env
# holds the display's DISPLAY and XAUTHORITY and the window's id, one a line. The terminal ends when
# the test writes the file done, or after a minute. Exits 90 when the window did not appear.
set -u
. "$(dirname "$0")/x_window.sh"
program=$1 terminal=$3 columns=$4 rows=$5
title=labkit-$terminal
run="env LABKIT_SCREEN=terminal $program"
case $terminal in
xterm)
  xterm -ti vt340 -fn 10x20 -geometry "${columns}x${rows}+0+0" -b 0 +sb -bg black -fg white -T "$title" \
    -xrm 'XTerm*allowWindowOps: true' -e $run 2>program-stderr.txt &
  ;;
mlterm)
  mlterm --geometry "${columns}x${rows}+0+0" --bg black --fg white --title "$title" --sbmod=none --border=0 \
    -e $run 2>program-stderr.txt &
  ;;
kitty)
  LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o "initial_window_width=${columns}c" \
    -o "initial_window_height=${rows}c" -o remember_window_size=no -o window_padding_width=0 \
    -o placement_strategy=top-left -o background=black -o foreground=white -o cursor_blink_interval=0 \
    -o linux_display_server=x11 --title "$title" $run 2>program-stderr.txt &
  ;;
esac
pid=$!
wait_for_window "$pid" "^$title\$"
xdotool mousemove --window "$window" 20 20
printf '%s\n%s\n%s\n' "$DISPLAY" "${XAUTHORITY:-}" "$window" >x.env.part
mv x.env.part x.env
for _ in $(seq 600); do
  [ -f done ] && break
  sleep 0.1
done
kill "$pid"
wait "$pid"
exit 0

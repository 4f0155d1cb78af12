# Sourced by the xterm scripts: start_xterm PROGRAM runs PROGRAM in an xterm that shows sixels (a
# VT340 of 80x25 cells of 10x20 pixels, no border) at the top left of this X display, in the current
# folder, its standard error in stderr.txt, and puts the pointer on it, so that keys go there; sets
# pid and window, or exits with 90 when the window did not appear.
. "$(dirname "$0")/x_window.sh"
start_xterm() {
  xterm -ti vt340 -fn 10x20 -geometry 80x25+0+0 -b 0 +sb -bg black -fg white -T labkit-xterm \
    -xrm 'XTerm*allowWindowOps: true' -e env LABKIT_SCREEN=terminal "$1" 2>stderr.txt &
  pid=$!
  wait_for_window "$pid" '^labkit-xterm$'
  xdotool mousemove --window "$window" 20 20
}

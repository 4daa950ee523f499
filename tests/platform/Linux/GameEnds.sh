#!/usr/bin/env bash
# Starts the game on an X server of its own and, once it has reached its first screen, ends it one
# of two ways; checks that the game ends and without a sanitizer report. Every wait has a deadline.
#   GameEnds.sh terminated GAME    SIGTERM: the game ends by itself with status 0
#   GameEnds.sh xserver-gone GAME  the X server is killed: the game ends by itself
set -u
how=$1
game=$2
case "$how" in
  terminated | xserver-gone) ;;
  *) echo "GameEnds.sh: no way to end the game called '$how'"; exit 2 ;;
esac
work=$(mktemp -d)
xvfb=
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$xvfb" ] && kill -KILL "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $1"
  echo "--- the game's output ---"
  cat "$work/err.log" 2>/dev/null | tail -n 80
  exit 1
}

# The server says its display number once it takes connections.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
deadline=$((SECONDS + 30))
until [ -s "$work/display" ]; do
  [ $SECONDS -ge $deadline ] && fail "Xvfb did not start"
  sleep 0.1
done
display=$(head -n 1 "$work/display")

# Nothing configured to reach: the game stays on this machine.
env -u KESH5_SERVICES_URL -u KESH5_SERVICES_LOCAL DISPLAY=":$display" XDG_DATA_HOME="$work/data" \
  XDG_CACHE_HOME="$work/cache" "$game" >"$work/out.log" 2>"$work/err.log" &
pid=$!
deadline=$((SECONDS + 90))
until grep -q "Reached the first screen" "$work/err.log"; do
  kill -0 "$pid" 2>/dev/null || fail "the game ended before its first screen"
  [ $SECONDS -ge $deadline ] && fail "the game did not reach its first screen in 90 s"
  sleep 0.2
done

if [ "$how" = terminated ]; then
  # SDL turns the signal into a quit event, as closing the window would. A loaded machine may take
  # long to end a sanitized program (its leak check included): 60 s.
  kill -TERM "$pid"
  deadline=$((SECONDS + 60))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -ge $deadline ] && fail "the game did not end within 60 s of SIGTERM"
    sleep 0.2
  done
else
  # The X server goes first.
  kill -KILL "$xvfb"
  wait "$xvfb" 2>/dev/null
  xvfb=
  deadline=$((SECONDS + 30))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -ge $deadline ] && fail "the game did not end within 30 s of losing its X server"
    sleep 0.2
  done
fi
wait "$pid"
status=$?
pid=
if grep -qE "runtime error|ERROR: AddressSanitizer|ERROR: LeakSanitizer|WARNING: ThreadSanitizer" "$work/err.log"; then
  fail "a sanitizer reported a fault (status $status)"
fi
if [ "$how" = terminated ] && [ "$status" -ne 0 ]; then
  fail "the game ended with status $status after SIGTERM"
fi
echo "the game ended with status $status ($how)"
exit 0

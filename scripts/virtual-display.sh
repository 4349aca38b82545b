# Sourced by the scripts that run Wine programs on a private headless X display
# (wine-ctest.sh, screenshots.sh): starts Xvfb with the screen VIRTUAL_SCREEN
# (default 1280x1024x24), exports DISPLAY, and on exit ends the Wine session and
# the display. Leaves a private folder in $scratch for the caller's files too.
# Xvfb writes its display number into a file of that folder once it is ready.
scratch=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${VIRTUAL_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$scratch/display" \
  2>"$scratch/xvfb.log" >/dev/null &
xvfb_pid=$!
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb_pid" >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$scratch/display" ]; then
  echo "$(basename "$0"): the virtual display (Xvfb) did not start:" >&2
  cat "$scratch/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$scratch/display")"

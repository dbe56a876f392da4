#!/bin/bash
# Start-up of the window: the time from launching `mergepaint` to its first frame on screen,
# over several runs on one virtual display (started once, so its own start is not counted).
# Each run plays one frame (the loader's, which opens the game scene) and closes.
# Prints each run's two figures, then the median, lowest and highest of each:
#   own   the program's line "desktop: first frame on screen N ms after the start"
#         (from its static initialisation, after the system loaded it and its libraries)
#   wall  from the launch to the moment that line is read (all of it)
# Usage: bench/window_startup.sh [BUILD_DIR] [RUNS] [-- FLAGS...]
#   BUILD_DIR  default build/release;  RUNS  default 9;  FLAGS go to mergepaint
# Pin it like the other benchmarks: taskset -c 0,1 bench/window_startup.sh
set -u
build=${1:-build/release}
runs=${2:-9}
shift $(($# < 2 ? $# : 2))
[ "${1:-}" = "--" ] && shift
program="$build/mergepaint"
[ -x "$program" ] || { echo "window_startup: no $program (build it first)" >&2; exit 2; }
command -v Xvfb > /dev/null || { echo "window_startup: Xvfb is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'kill "$server" 2> /dev/null; rm -rf "$work"' EXIT
display=:$((200 + RANDOM % 500))
Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 50); do
  DISPLAY=$display xdpyinfo > /dev/null 2>&1 && break
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
sleep 0.3

owns=()
walls=()
for run in $(seq "$runs"); do
  rm -f "$work/prefs.json"
  start=$(date +%s%N)
  own=""
  while IFS= read -r line; do
    case "$line" in
      "desktop: first frame on screen "*)
        now=$(date +%s%N)
        own=${line#desktop: first frame on screen }
        own=${own%% ms*}
        ;;
    esac
  done < <(DISPLAY=$display "$program" --size 540x960 --seed 1 --prefs "$work/prefs.json" \
             --seconds 0.001 "$@" 2>&1)
  if [ -z "$own" ]; then
    echo "window_startup: run $run printed no first-frame line" >&2
    exit 1
  fi
  wall=$(((now - start) / 100000))
  wall="$((wall / 10)).$((wall % 10))"
  echo "run $run: own $own ms, wall $wall ms"
  owns+=("$own")
  walls+=("$wall")
done

summary() {
  printf '%s\n' "${@:2}" | sort -n | awk -v name="$1" '
    { v[NR] = $1 }
    END { printf "%s: median %.1f ms, lowest %.1f, highest %.1f (%d runs)\n", name,
          (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR], NR }'
}
summary own "${owns[@]}"
summary wall "${walls[@]}"

#!/bin/bash
# The browser build's painting against the native build's, in the same runs: the node paint
# benchmark (mp_web_paint_bench.js) and the same program built natively (mp_paint_frames)
# paint a SIZE x SIZE board in turn, RUNS times each, both after a 32 x 32 painting (warm).
# Prints each run's paint mean and worst frame of both and their ratios, then the same
# figures over the least of the runs' times of each frame (what a frame costs without the
# machine's other work), with the worst frame's phase and number, and the load average.
#
# The engine under node runs work of its own on other threads: the optimising compiles of
# functions found hot and the garbage collector's marking (a grown wasm heap counts as new
# memory to it). A browser runs them on the phone's other cores, so node gets two cores
# (WEB_CPUS) where the single-threaded native program gets one (NATIVE_CPU); on one core
# their work lands inside the frames. The node flags (default --no-wasm-dynamic-tiering:
# every function compiled by the optimising tier from the start, the code's own speed)
# may be replaced after "--"; "--" alone keeps the engine's default tiers (a function's
# first calls run in a baseline tier until it is found hot).
# Usage: bench/web_paint_ratio.sh [RUNS [SIZE]] [-- NODE_FLAGS...]
#   RUNS default 3, SIZE default 256; WEB_DIR (build/web), NATIVE_DIR (build/release),
#   NATIVE_CPU (0) and WEB_CPUS (0,1) from the environment.
set -u
runs=${1:-3}
size=${2:-256}
shift $(($# < 2 ? $# : 2))
flags=(--no-wasm-dynamic-tiering)
if [ "${1:-}" = "--" ]; then
  shift
  flags=("$@")
fi
web="${WEB_DIR:-build/web}/mp_web_paint_bench.js"
native="${NATIVE_DIR:-build/release}/mp_paint_frames"
[ -f "$web" ] || { echo "web_paint_ratio: no $web (cmake --build build/web --target mp_web_paint_bench)" >&2; exit 2; }
[ -x "$native" ] || { echo "web_paint_ratio: no $native (cmake --build --preset release --target mp_paint_frames)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for run in $(seq "$runs"); do
  taskset -c "${NATIVE_CPU:-0}" "$native" "$size" frames warm > "$work/native.$run" || exit 1
  taskset -c "${WEB_CPUS:-0,1}" node --no-experimental-fetch "${flags[@]}" "$web" "$size" frames warm \
    > "$work/web.$run" || exit 1
done

# Frame lines: "frame PHASE N MS GROWTH"; the paint phase's frames are the figures.
awk -v runs="$runs" '
  FNR == 1 { split(FILENAME, part, "/"); split(part[length(part)], id, "."); who = id[1]; run = id[2] }
  $1 == "frame" && $2 == "paint" {
    ms = $4 + 0; key = who SUBSEP $3
    sum[who, run] += ms; count[who, run]++
    if (ms > worst[who, run]) worst[who, run] = ms
    if (!(key in least) || ms < least[key]) least[key] = ms
  }
  END {
    for (r = 1; r <= runs; r++)
      printf "run %d: native mean %.3f worst %.3f ms | web mean %.3f worst %.3f ms | web/native mean %.2f worst %.2f\n",
        r, sum["native", r] / count["native", r], worst["native", r],
        sum["web", r] / count["web", r], worst["web", r],
        (sum["web", r] / count["web", r]) / (sum["native", r] / count["native", r]),
        worst["web", r] / worst["native", r]
    for (key in least) {
      split(key, k, SUBSEP)
      lsum[k[1]] += least[key]; lcount[k[1]]++
      if (least[key] > lworst[k[1]]) { lworst[k[1]] = least[key]; lframe[k[1]] = k[2] }
    }
    printf "least of the runs per frame: native mean %.3f worst %.3f ms (paint #%d) | web mean %.3f worst %.3f ms (paint #%d) | web/native mean %.2f worst %.2f\n",
      lsum["native"] / lcount["native"], lworst["native"], lframe["native"],
      lsum["web"] / lcount["web"], lworst["web"], lframe["web"],
      (lsum["web"] / lcount["web"]) / (lsum["native"] / lcount["native"]),
      lworst["web"] / lworst["native"]
  }' "$work"/native.* "$work"/web.*
echo "node flags: ${flags[*]:-(none)}; $(uptime | sed 's/.*load/load/')"

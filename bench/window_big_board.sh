#!/bin/bash
# Frame times of the window on the largest board: a 256 x 256 level (a made-up picture of
# rings, every pixel a tile) is imported into a copy of the content folder, and the window
# plays it at 540 x 960 on one virtual display: 4 s at rest, then a painting (a number
# bought, dragged onto the brush; the largest colour painted for 3 s). Each run prints the
# window's own figures for both phases (frames, mean and 95th-percentile frame time: step,
# draw and swap) and the total CPU time the program used.
# Usage: bench/window_big_board.sh [BUILD_DIR] [RUNS] [-- FLAGS...]
#   BUILD_DIR  default build/release (mergepaint and mergepaint-level);  RUNS  default 3
#   FLAGS go to mergepaint (--antialias off, ...)
#   SHOTS=DIR keeps the last run's pictures there (start.png, rest.png, painting.png) to
#   compare two builds' looks
# Pin it like the other benchmarks: taskset -c 0-7 bench/window_big_board.sh
set -u
build=${1:-build/release}
runs=${2:-3}
shift $(($# < 2 ? $# : 2))
[ "${1:-}" = "--" ] && shift
program="$build/mergepaint"
tool="$build/mergepaint-level"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
for p in "$program" "$tool"; do
  [ -x "$p" ] || { echo "window_big_board: no $p (build it first)" >&2; exit 2; }
done
command -v Xvfb > /dev/null || { echo "window_big_board: Xvfb is not installed" >&2; exit 2; }
command -v python3 > /dev/null || { echo "window_big_board: python3 is not installed" >&2; exit 2; }

work=$(mktemp -d)
server=""
trap '[ -n "$server" ] && kill "$server" 2> /dev/null; rm -rf "$work"' EXIT
cp -r "$source_dir/content" "$work/content"

# The picture: rings of five colours on a 64-pixel lattice.
python3 - "$work/rings.png" << 'EOF'
import math, struct, sys, zlib
colours = [(231, 76, 60), (46, 134, 222), (241, 196, 15), (39, 174, 96), (142, 68, 173)]
rows = []
for y in range(256):
    row = bytearray([0])
    for x in range(256):
        ring = int(math.hypot(x % 64 - 31.5, y % 64 - 31.5) // 9)
        row += bytes(colours[(ring + x // 64 + y // 64) % len(colours)])
    rows.append(bytes(row))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 256, 256, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))
EOF
"$tool" import "$work/rings.png" --name "Rings" --background none --content "$work/content" \
  > "$work/import.log" 2>&1 || { cat "$work/import.log" >&2; exit 1; }
level=$(($(grep -c '"picture"' "$work/content/levels.json") - 1))

cat > "$work/play.txt" << EOF
pref tutorial 1
pref selectedPattern $level
frames 2
seconds 5
screenshot $work/start.png
seconds 4
screenshot $work/rest.png
down 120 55
up 120 55
down 60 250
move 200 260
move 400 275
move 495 280
up 495 280
seconds 3
screenshot $work/painting.png
quit
EOF

display=:$((200 + RANDOM % 500))
Xvfb "$display" -screen 0 540x960x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 50); do
  DISPLAY=$display xdpyinfo > /dev/null 2>&1 && break
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
sleep 0.3

figures() { sed -n "s/.*$1.png.*; \([0-9]* frames, .*\)/\1/p" "$work/out.txt"; }
for run in $(seq "$runs"); do
  rm -f "$work/prefs.json"
  start=$(date +%s%N)
  DISPLAY=$display /usr/bin/time -f "%U %S" -o "$work/cpu.txt" "$program" --size 540x960 \
    --seed 1 --prefs "$work/prefs.json" --content "$work/content" --script "$work/play.txt" \
    "$@" > "$work/out.txt" 2>&1
  status=$?
  wall=$((($(date +%s%N) - start) / 1000000))
  if [ "$status" -ne 0 ] || [ -z "$(figures painting)" ]; then
    echo "window_big_board: run $run failed ($status)" >&2
    tail -5 "$work/out.txt" >&2
    exit 1
  fi
  read -r user sys < "$work/cpu.txt"
  [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && cp "$work"/start.png "$work"/rest.png "$work"/painting.png "$SHOTS"/
  echo "run $run: at rest $(figures rest); painting $(figures painting); CPU ${user}+${sys} s in ${wall} ms"
done

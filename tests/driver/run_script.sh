#!/usr/bin/env bash
# Runs one driver script through the headless program and passes when it exits with 0.
#
#   tests/driver/run_script.sh <mergepaint binary> <script.txt>
#
# The program runs from the repository root with a fresh preferences file, as
#   mergepaint --headless --seed 1 --prefs <tmp> <extra args> --script <script>
# where <extra args> come from an optional first line of the script of the form
#   # args: --content tests/fixtures/x --seed 3
# (later flags win over the defaults). The output is printed only when the script fails.
set -euo pipefail

if (($# != 2)); then
  echo "usage: $0 <mergepaint binary> <script.txt>" >&2
  exit 2
fi
binary="$(realpath "$1")"
script="$(realpath "$2")"
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

extra=()
first_line=""
IFS= read -r first_line <"$script" || true
if [[ "$first_line" =~ ^#[[:space:]]*args:(.*)$ ]]; then
  read -r -a extra <<<"${BASH_REMATCH[1]}"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefs="$work/prefs"  # not created: the program starts with no saved preferences
# A picture the script saves lands here, not in the user's pictures folder.
export XDG_PICTURES_DIR="$work/pictures"

command=("$binary" --headless --seed 1 --prefs "$prefs" "${extra[@]}" --script "$script")
status=0
"${command[@]}" </dev/null >"$work/output" 2>&1 || status=$?

if ((status != 0)); then
  echo "FAILED (exit code $status): ${command[*]}"
  echo "---- output ----"
  cat "$work/output"
  echo "----------------"
  exit 1
fi
echo "passed: $(basename "$script")"

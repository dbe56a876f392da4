#!/usr/bin/env bash
# The install as a user gets it: `cmake --install` into a fresh prefix, then the installed
# programs run from an unrelated folder with no MERGEPAINT_CONTENT and no content/ nearby.
#   tests/install/run.sh BUILD_DIR VERSION
set -euo pipefail
build="$1"
version="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "install test: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" ||
  fail "cmake --install failed: $(cat "$work/install.log")"
# The prefix is moved after installing: the program finds its content relative to itself.
mv "$work/prefix" "$work/moved"
prefix="$work/moved"
for f in bin/mergepaint bin/mergepaint-level share/mergepaint/content/levels.json \
  share/applications/mergepaint.desktop share/icons/hicolor/512x512/apps/mergepaint.png \
  share/doc/mergepaint/LICENSE share/doc/mergepaint/NOTICES.txt; do
  [[ -e "$prefix/$f" ]] || fail "$f was not installed"
done

mkdir "$work/elsewhere"
cd "$work/elsewhere"
unset MERGEPAINT_CONTENT
out="$("$prefix/bin/mergepaint" --headless --frames 10 --seed 1 --prefs "$work/prefs.json" 2>&1)" ||
  fail "the installed game did not run from another folder: $out"
grep -q "SDK level started 1" <<<"$out" || fail "the installed game did not start a level: $out"

[[ "$("$prefix/bin/mergepaint" --version)" == "mergepaint $version" ]] ||
  fail "mergepaint --version says \"$("$prefix/bin/mergepaint" --version)\", not mergepaint $version"
[[ "$("$prefix/bin/mergepaint-level" --version)" == "mergepaint-level $version" ]] ||
  fail "mergepaint-level --version is wrong"

# With its content gone, the program names every place it looked.
rm -rf "$prefix/share/mergepaint/content"
if out="$("$prefix/bin/mergepaint" --headless --frames 1 --prefs "$work/prefs.json" 2>&1)"; then
  fail "the game ran without content"
fi
grep -q "looked in.*$prefix/share/mergepaint/content" <<<"$out" ||
  fail "the missing-content error does not name the installed folder: $out"
echo "install test: ok ($prefix)"

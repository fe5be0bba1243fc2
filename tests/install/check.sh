#!/bin/sh
# Installs the build under a fresh prefix, moves the prefix elsewhere, and runs the installed
# program there without KORVALIB: it must read the installed initialisation macro (marked
# here by a line it prints) and help texts, not those of the source tree.
set -u
cmake=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install: $*"; [ -f "$work/out" ] && { echo "--- output:"; cat "$work/out"; }; exit 1; }

"$cmake" --install "$build" --prefix "$work/first" > "$work/log" 2>&1 || { cat "$work/log"; fail "cmake --install failed"; }
mv "$work/first" "$work/moved"
korva="$work/moved/bin/korva"
lib="$work/moved/share/korva"
[ -x "$korva" ] || fail "no program in bin/"
[ -f "$lib/macro/init.kor" ] || fail "no initialisation macro in share/korva/macro/"
[ -f "$lib/help/korva/topics" ] || fail "no help topics in share/korva/help/korva/"
echo 'print "installed library read"' >> "$lib/macro/init.kor"

export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
mkdir "$work/tmp" "$work/run"
export TMPDIR="$work/tmp"
cd "$work/run"
printf 'help sleep\nquit\n' | env -u KORVALIB -u KORVAINIT "$korva" > "$work/out" 2>&1 || fail "exit status $?"
grep -q "Initialization macro not found" "$work/out" && fail "the initialisation macro was not found"
grep -qx "installed library read" "$work/out" || fail "the installed initialisation macro did not run"
grep -qx "    sleep - wait" "$work/out" || fail "the installed help texts were not read"
exit 0

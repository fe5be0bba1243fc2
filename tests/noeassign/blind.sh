#!/bin/sh
# The 2LOJ cycles of bench/noeassign are blind: the restraints of cycle 1 are the same with the
# reference bundle beside them and without it.
# Usage: blind.sh KORVA TOP (the program, the top of the repository).
set -eu
korva=$1
top=$2
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
for d in with without; do
  mkdir "$t/$d"
  cp "$top"/tests/data/2loj/* "$top"/bench/noeassign/2loj_cycles.kor "$t/$d/"
done
rm "$t/without/2loj_best10.pdb"
# The two runs side by side.
for d in with without; do
  (cd "$t/$d" && printf 'set path=.\n./2loj_cycles cycles=1 conformers=0\nquit\n' |
    KORVALIB="$top/data" "$korva" > run.txt 2>&1; echo $? > status) &
done
wait
for d in with without; do
  if [ "$(cat "$t/$d/status")" != 0 ] || grep -q "ERROR" "$t/$d/run.txt"; then
    cat "$t/$d/run.txt"
    exit 1
  fi
done
# The run with the reference measured it; the other did not.
test -f "$t/with/refmean.pdb" && test ! -f "$t/without/refmean.pdb"
if cmp "$t/with/cycle1.upl" "$t/without/cycle1.upl"; then
  echo "blind: cycle 1 gives the same $(grep -c . "$t/with/cycle1.upl") lines of upper limits with and without the reference"
else
  exit 1
fi

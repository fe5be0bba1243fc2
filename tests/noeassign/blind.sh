#!/bin/sh
# The 2LOJ cycles of bench/noeassign are blind: the restraints of cycle 1 are the same with the
# reference bundle beside them and without it. The run with the reference is the demo
# (demo/2loj_noe.kor) on the data of the repository, as scripts/demo runs it, so that the demo
# is shown to find its data and macro in a fresh checkout.
# Usage: blind.sh KORVA TOP (the program, the top of the repository).
set -eu
korva=$1
top=$2
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
# with: the demo's folder beside the repository's bench and tests folders.
mkdir -p "$t/with/demo"
ln -s "$top/bench" "$t/with/bench"
ln -s "$top/tests" "$t/with/tests"
# without: a copy of the data without the reference bundle, and the benchmark macro.
mkdir "$t/without"
cp "$top"/tests/data/2loj/* "$top"/bench/noeassign/2loj_cycles.kor "$t/without/"
rm "$t/without/2loj_best10.pdb"
# The two runs side by side.
(cd "$t/with/demo" && printf 'set path=%s\n2loj_noe cycles=1 conformers=0\nquit\n' "$top/demo" |
  KORVALIB="$top/data" "$korva" > run.txt 2>&1; echo $? > status) &
(cd "$t/without" && printf 'set path=.\n./2loj_cycles cycles=1 conformers=0\nquit\n' |
  KORVALIB="$top/data" "$korva" > run.txt 2>&1; echo $? > status) &
wait
w=$t/with/demo/2loj_noe
for d in "$t/with/demo" "$t/without"; do
  if [ "$(cat "$d/status")" != 0 ] || grep -q "ERROR" "$d/run.txt"; then
    cat "$d/run.txt"
    exit 1
  fi
done
# The run with the reference measured it; the other did not.
test -f "$w/refmean.pdb" && test ! -f "$t/without/refmean.pdb"
if cmp "$w/cycle1.upl" "$t/without/cycle1.upl"; then
  echo "blind: cycle 1 gives the same $(grep -c . "$w/cycle1.upl") lines of upper limits with and without the reference"
else
  exit 1
fi

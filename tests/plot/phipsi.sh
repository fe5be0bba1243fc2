#!/bin/sh
# The phi/psi demo macro on the 10 models of 1D3Z: the marks it reports and the dots in its
# plot file both equal the residues with both backbone angles counted from the PDB file by
# backbone.awk; each model has its framed panel, the tenth in the second row, fifth column of
# the 2 x 5 layout (page window 170 .. 250 by -300 .. 0); the file renders in a PostScript
# interpreter.
# Arguments: the korva program and the source folder.
set -u
korva=$1
top=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export KORVALIB="$top/data" OMPI_MCA_pml=ob1 OMPI_MCA_ess_singleton_isolated=1
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
pdb="$top/tests/data/pdb/1d3z.pdb"
printf 'set path=.,%s\nphipsi seq=%s pdb=%s\nquit\n' "$top/demo" "$top/demo/ubq" "$pdb" |
  "$korva" > out.txt 2>&1
want=$(awk -f "$top/tests/plot/backbone.awk" "$pdb")
said=$(sed -n 's/^ *\([0-9][0-9]*\) marks: .*/\1/p' out.txt)
drawn=$(grep -c "arcpath borderarea" phipsi.ps 2>/dev/null)
frames=$(grep -c "^% frame" phipsi.ps 2>/dev/null)
last=$(sed -n 's/^ *last panel: //p' out.txt)
fail=0
[ "$want" = 740 ] || { echo "backbone.awk counts $want residues with phi and psi, not 740"; fail=1; }
[ "$said" = "$want" ] || { echo "the macro reports '$said' marks, expected $want"; fail=1; }
[ "$drawn" = "$want" ] || { echo "phipsi.ps holds $drawn dots, expected $want"; fail=1; }
[ "$frames" = 10 ] || { echo "phipsi.ps holds $frames frames, expected 10"; fail=1; }
[ "$last" = "x 170.000 .. 250.000, y -300.000 .. 0.00000" ] ||
  { echo "the last panel is '$last'"; fail=1; }
if ! gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage phipsi.ps > gs.txt 2>&1 || [ -s gs.txt ]; then
  echo "phipsi.ps does not render:"; cat gs.txt; fail=1
fi
[ "$fail" -eq 0 ] || { echo "--- korva printed:"; cat out.txt; }
exit $fail

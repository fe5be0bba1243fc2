#!/bin/sh
# Prints the figures of 2loj_figures.kor on the release build: the fit table of each 2LOJ
# list, the consolidation summary with the share of reference shifts within tolerance and
# the count of "!" atoms, and the average and histogram of the overlap probabilities of the
# 13C NOESY list. Usage: bench/noeassign/2loj_figures.sh [korva] (default build/korva).
set -e
top=$(cd "$(dirname "$0")/../.." && pwd)
korva=${1:-$top/build/korva}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$top"/tests/data/2loj/* "$top"/bench/noeassign/2loj_figures.kor "$work"
cd "$work"
export KORVALIB="$top/data"
printf 'set path=.\n./2loj_figures\nquit\n' | "$korva" > out.txt 2>&1
# The fit tables, the assigned count and the consolidation summary, with the share of the
# consolidated atoms that have a reference within tolerance ("=": identical) and the count of
# those beyond it ("!": different), also against every reference shift listed (the
# reference-only atoms have no assigned peak).
grep -E '^ *(Fit of list|Deviations from|Dim  Peaks| ?[1-8] +[0-9]+ )|of .* peaks.*assign|^ *(Total number of shift|Cutoff|Shifts  |Assigned  |Identical |Different |Non-neigh|Incompat|Additional |Reference only)' out.txt
awk '/^ *Identical      :/ { s = $4 } /^ *Different      :/ { d = $4 }
     /^ *Reference only :/ { r = $4 }
     END { printf "Within tolerance: %d of %d consolidated atoms with a reference (%.1f %%), %d of %d reference shifts (%.1f %%); \"!\": %d\n", s, s + d, 100 * s / (s + d), s, s + d + r, 100 * s / (s + d + r), d }' out.txt
sed -n '/^ *Overlap of list 1/,$p' out.txt | grep -E 'Average overlap|Histogram|Probability p|< p <='

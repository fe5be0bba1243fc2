#!/bin/sh
# What the agreement before every collective step costs. Three runs of 100000 statements
# each, with the agreement and without it (a build with KORVA_NOSTEPCHECK in build-nostep/),
# as one process and as three: a macro of plain assignments (no collective step), a macro
# whose loop runs synchronize 50000 times, and 100000 lines on standard input (each line
# one broadcast). Every figure is the best of five runs, start-up included; the line "quit"
# alone gives the start-up.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
with=$top/build
without=$top/build-nostep
cmake -S "$top" -B "$with" -G Ninja >/dev/null
ninja -C "$with" korva >/dev/null
cmake -S "$top" -B "$without" -G Ninja -DCMAKE_CXX_FLAGS=-DKORVA_NOSTEPCHECK >/dev/null
ninja -C "$without" korva >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
n=100000
awk -v n=$n 'BEGIN { for (i = 1; i <= n; i++) print "x=" i }' > plain.kor
printf 'do i 1 %d\n  synchronize\nend do\n' $((n / 2)) > syncs.kor
{ awk -v n=$n 'BEGIN { for (i = 1; i <= n; i++) print "x=" i }'; echo quit; } > lines.txt
printf 'set path=.\nplain\nquit\n' > plain.txt
printf 'set path=.\nsyncs\nquit\n' > syncs.txt
echo quit > quit.txt

export KORVALIB="$top/data"
export OMPI_MCA_pml=ob1 OMPI_MCA_btl=self,vader OMPI_MCA_ess_singleton_isolated=1
export OMPI_MCA_btl_vader_single_copy_mechanism=none
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
export OMPI_MCA_rmaps_base_oversubscribe=1
mkdir -p tmp
export TMPDIR="$work/tmp"

# best of three wall-clock seconds of: korva np input
best() {
  b=""
  for r in 1 2 3 4 5; do
    t0=$(date +%s.%N)
    if [ "$2" -gt 1 ]; then mpirun -np "$2" "$1" < "$3" > /dev/null; else "$1" < "$3" > /dev/null; fi
    t1=$(date +%s.%N)
    b=$(echo "$t0 $t1 ${b:-1e9}" | awk '{ d = $2 - $1; print (d < $3 ? d : $3) }')
  done
  echo "$b"
}

printf '%-34s %5s %10s %10s\n' "run" "procs" "with (s)" "without (s)"
for np in 1 3; do
  for c in quit plain syncs lines; do
    case $c in
      quit) what="start-up only" ;;
      plain) what="macro, 100000 assignments" ;;
      syncs) what="macro, 50000 synchronize" ;;
      lines) what="100000 input lines" ;;
    esac
    printf '%-34s %5d %10.3f %10.3f\n' "$what" $np "$(best "$with/korva" $np $c.txt)" \
      "$(best "$without/korva" $np $c.txt)"
  done
done

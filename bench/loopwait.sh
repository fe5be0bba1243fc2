#!/bin/sh
# CPU seconds of the processes of a parallel loop whose iterations take their time without
# work (a sleep of 2 s each): 3 processes, 4 iterations, so process 0 hands out the work and
# waits about 4 s while the two others sleep. A wait that holds no core costs process 0 a few
# hundredths of a second; a spinning one the whole time.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$top/build" korva >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/loop.kor" <<'KOR'
print "process 0 CPU before the loop" ${cputime} "s"
do i 1 4 parallel
  sleep 2
  print "iteration" $i "on process" ${irank} "CPU" ${cputime} "s"
end do
print "process 0 CPU after the loop" ${cputime} "s"
KOR
export KORVALIB="$top/data"
export OMPI_MCA_pml=ob1 OMPI_MCA_btl=self,vader OMPI_MCA_btl_vader_single_copy_mechanism=none
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMPI_MCA_rmaps_base_oversubscribe=1
cd "$work"
t0=$(date +%s.%N)
printf 'set path=.\nloop\nquit\n' | mpirun -np 3 "$top/build/korva" 2>&1 | grep "CPU"
t1=$(date +%s.%N)
echo "wall $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }') s"

#!/bin/sh
# Keeps the layers of src/: a file may include headers of its own folder and of the folders
# below it. Prints every include that reaches upwards and fails when there is one.
src=${1:-$(dirname "$0")/../../src}
rank() {
  case $1 in
    base) echo 0 ;; num) echo 1 ;; lang|eval) echo 2 ;; core|plot) echo 3 ;;
    molecule) echo 4 ;; io) echo 5 ;; calc) echo 6 ;; distances) echo 7 ;; orient) echo 8 ;;
    analysis) echo 9 ;; nmr) echo 10 ;; noeassign) echo 11 ;; csassign) echo 12 ;;
    grid) echo 14 ;; *) echo 99 ;;
  esac
}
bad=0
for f in $(find "$src" -mindepth 2 -name '*.h' -o -mindepth 2 -name '*.cpp'); do
  own=$(basename "$(dirname "$f")")
  r=$(rank "$own")
  for inc in $(sed -n 's/^#include "\([a-z]*\)\/.*/\1/p' "$f" | sort -u); do
    if [ "$(rank "$inc")" -gt "$r" ]; then
      echo "layers: ${f#$src/} ($own) includes $inc"
      bad=1
    fi
  done
done
exit $bad

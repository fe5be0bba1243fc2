#!/bin/sh
# Keeps the layers of src/: a file may include headers of its own folder and of the folders
# that layers.txt beside this script lets it reach. Prints every other include and fails
# when there is one, or when a folder of src/ has no line in the table.
here=$(cd "$(dirname "$0")" && pwd)
src=${1:-$here/../../src}
cd "$src" || exit 2
grep -o -H '^#include "[a-z]*/' */*.h */*.cpp | awk -v table="$here/layers.txt" '
  BEGIN {
    if ((getline line < table) < 0) { print "layers: cannot read " table; exit 2 }
    do {
      sub(/#.*/, "", line)
      if (split(line, w, /[: \t]+/) < 1 || w[1] == "") continue
      known[w[1]] = 1
      for (k = 2; k in w; ++k) if (w[k] != "") edge[w[1], w[k]] = 1
      delete w
    } while ((getline line < table) > 0)
    # The edges closed over: a folder reaches what the folders below it reach.
    do {
      grew = 0
      for (p in edge) {
        split(p, ab, SUBSEP)
        for (c in known)
          if (((ab[2], c) in edge) && !((ab[1], c) in edge)) { edge[ab[1], c] = 1; grew = 1 }
      }
    } while (grew)
    bad = 0
  }
  {
    split($0, f, ":")
    own = f[1]; sub(/\/.*/, "", own)
    inc = $0; sub(/.*#include "/, "", inc); sub(/\/$/, "", inc)
    if (!(own in known)) {
      if (!(own in told)) print "layers: folder " own " has no line in layers.txt"
      told[own] = 1; bad = 1; next
    }
    if (inc != own && !((own, inc) in edge) && !((f[1], inc) in seen)) {
      print "layers: " f[1] " (" own ") includes " inc; seen[f[1], inc] = 1; bad = 1
    }
  }
  END { exit bad }'

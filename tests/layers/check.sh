#!/bin/sh
# Keeps the layers of src/: a file may include headers of its own folder and of the folders
# that layers.txt beside this script lets it reach. Prints every other include and fails
# when there is one, or when a folder of src/ has no line in the table.
# Given the object folder of the library as well (<build>/CMakeFiles/korvalib.dir/src), the
# layers are kept at link level too: every symbol that an object of one folder uses and an
# object of another folder defines must lie in a folder that the user's folder reaches, or be
# one of the upward calls that upcalls.txt beside this script lists with its reason. An
# upward call not listed fails, and so does a listed one that is no longer made.
here=$(cd "$(dirname "$0")" && pwd)
src=${1:-$here/../../src}
objs=${2:-}
cd "$src" || exit 2
{
  grep -o -H '^#include "[a-z]*/' */*.h */*.cpp | sed 's/^/I /'
  if [ -n "$objs" ]; then
    (cd "$objs" && nm -A -C -g */*.o) | sed 's/^/S /' || echo "E cannot list the symbols of $objs"
  fi
} | awk -v table="$here/layers.txt" -v upcalls="$here/upcalls.txt" -v links="$objs" '
  # A demangled symbol without its parameter list.
  function short(s) {
    sub(/\(.*/, "", s)
    return s
  }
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
    if (links != "") {
      while ((r = (getline line < upcalls)) > 0) {
        sub(/#.*/, "", line)
        if (split(line, w, /[ \t]+/) >= 3 && w[1] != "") listed[w[1] " " w[2] " " w[3]] = 1
        delete w
      }
      if (r < 0) { print "layers: cannot read " upcalls; exit 2 }
    }
    bad = 0
  }
  /^E / { print "layers: " substr($0, 3); bad = 1; next }
  /^I / {
    $0 = substr($0, 3)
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
    next
  }
  /^S / {
    # "S folder/file.cpp.o:0000000000000000 T name" or "S folder/file.cpp.o:   U name"
    line = substr($0, 3)
    p = index(line, ":")
    file = substr(line, 1, p - 1)
    rest = substr(line, p + 1)
    sub(/^ */, "", rest)
    sub(/^[0-9a-f]+ /, "", rest)
    type = substr(rest, 1, 1)
    name = substr(rest, 3)
    own = file; sub(/\/.*/, "", own)
    if (type == "U") { used[file, name] = 1; next }
    # Strong definitions only: the weak ones (inline functions, templates) every user has.
    if (type ~ /[TDBR]/) def[name] = own
    next
  }
  END {
    if (links == "") exit bad
    for (u in used) {
      split(u, fu, SUBSEP)
      file = fu[1]; name = fu[2]
      own = file; sub(/\/.*/, "", own)
      if (!(name in def)) continue
      to = def[name]
      if (to == own || ((own, to) in edge)) continue
      key = own " " to " " short(name)
      made[key] = 1
      if (key in listed || (file, key) in seen) continue
      print "layers: " file " (" own ") calls " short(name) " of " to ", an upward call that upcalls.txt does not list"
      seen[file, key] = 1; bad = 1
    }
    for (key in listed)
      if (!(key in made)) { print "layers: upcalls.txt lists " key ", which no object calls"; bad = 1 }
    exit bad
  }'

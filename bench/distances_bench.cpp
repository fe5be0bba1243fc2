// Speed of the distances command's stat and sort actions on the upper limits of ubiquitin:
// every proton pair of the first model of tests/data/pdb/1d3z.pdb (read as the current structure) closer than 5 A becomes a
// restraint bounded by its distance, built with the standard library. stat runs once with
// the header and totals only, once with its per-residue table built as for a protocol file
// at the full information level (no file open, so nothing is written); sort starts each run from the restraints in
// a scrambled order (the scrambling is not timed); check, compare and unique, quadratic in
// the restraints, are timed once. Milliseconds for the whole statement, the
// best of ten runs. Run from the top of the source tree, or give the PDB file as the argument.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "benchio.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "core/dcogroup.h"
#include "core/korvadata.h"
#include "core/libdir.h"
#include "core/names.h"
#include "distances/discon.h"
#include "io/read.h"
#include "io/register.h"
#include "molecule/geom.h"

using namespace korva;

namespace {

Array<std::string> words(const std::string& stmt, int& n) {
  Array<std::string> w("words");
  salo(w, 20, 0);
  n = 0;
  split(stmt, w, n, 20);
  return w;
}

double timed(const std::string& stmt) {
  int n = 0;
  Array<std::string> w = words(stmt, n);
  auto t0 = std::chrono::steady_clock::now();
  discon("distances", w, n);
  auto t1 = std::chrono::steady_clock::now();
  if (haverr()) fatmsg("The statement distances " + stmt + " failed.");
  return std::chrono::duration<double>(t1 - t0).count();
}

bool placed(int a) { return std::abs(korvadata::coo(1, a)) < undefmin; }

void limits() {
  using namespace korvadata;
  ndco = 0;
  for (int a = 1; a <= na; ++a) {
    if (iael(a) != 1 || !placed(a)) continue;
    for (int b = a + 1; b <= na; ++b) {
      if (iael(b) != 1 || !placed(b)) continue;
      const double d = cdist(a, b, 0);
      if (d >= 5.0) continue;
      alodco(ndco + 1, 1000);
      inidco(++ndco);
      idcoa(1, ndco) = a;
      idcoa(2, ndco) = b;
      sorta(idcoa(1, ndco), idcoa(2, ndco));
      dco(ndco) = std::ceil(d * 100.0) / 100.0;
    }
  }
  alodco(ndco, 0);
  dcopoi();
}

// Exchanges the restraints (all single entries) in a fixed pseudo-random order.
void scramble() {
  using namespace korvadata;
  unsigned s = 12345;
  alodco(ndco + 1, 0);
  for (int i = ndco; i > 1; --i) {
    s = s * 1103515245u + 12345u;
    const int j = 1 + static_cast<int>((s >> 8) % static_cast<unsigned>(i));
    copdco(i, ndco + 1);
    copdco(j, i);
    copdco(ndco + 1, j);
  }
  alodco(ndco, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string pdb = argc > 1 ? argv[1] : "tests/data/pdb/1d3z.pdb";
  regio();
  msgdata::infos = msgdata::infof = 1;
  bench::pdbmol(pdb);
  bench::read("pdb " + pdb + " structure=1 rigid unknown=skip");
  limits();
  double stat = 1e30, full = 1e30, sort = 1e30;
  for (int r = 0; r < 10; ++r) {
    stat = std::min(stat, timed("stat"));
    msgdata::infof = 4;
    full = std::min(full, timed("stat"));
    msgdata::infof = 1;
    scramble();
    sort = std::min(sort, timed("sort"));
  }
  putlin(11, fmtf(stat * 1e3, 8, 3) + " ms for distances stat over " +
                 fmti(korvadata::ndco, 0) + " restraints");
  putlin(11, fmtf(full * 1e3, 8, 3) + " ms for distances stat with its table of " +
                 fmti(korvadata::nr, 0) + " residues");
  // The quadratic actions, once each (the list holds no duplicates: unique changes nothing).
  for (const char* a : {"check", "compare", "unique"})
    putlin(11, fmtf(timed(a) * 1e3, 8, 3) + " ms for distances " + a);
  putlin(11, fmtf(sort * 1e3, 8, 3) + " ms for distances sort of " +
                 fmti(korvadata::ndco, 0) + " restraints");
  return 0;
}

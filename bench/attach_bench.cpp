// Speed of placing atoms and of the calibration search. attach: every hydrogen of ubiquitin
// (tests/data/pdb/1d3z.pdb, 629 deposited hydrogens per model) made undefined in the
// current structure and the ten stored ones and placed again with the option all.
// calibrate: the search for the constant over n assigned peaks with random volumes, for n
// of 199 (the largest with a window step of 1), 2000 and 20000. Milliseconds, the best of
// five runs. Run from the top of the source tree, or give the PDB file as the argument.
#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/limits.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/libdir.h"
#include "io/read.h"
#include "io/register.h"
#include "lang/params.h"
#include "molecule/attach.h"
#include "molecule/calib.h"
#include "num/sort.h"

using namespace korva;
using namespace korva::korvadata;

namespace {

void read(const std::string& stmt) {
  Array<std::string> w("words");
  salo(w, 20, 0);
  int n = 0;
  split(stmt, w, n, 20);
  readf(w, n);
  if (haverr()) fatmsg("The statement read " + stmt + " failed.");
}

template <class F>
double best(F f) {
  double b = 1e30;
  for (int r = 0; r < 5; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    auto t1 = std::chrono::steady_clock::now();
    b = std::min(b, std::chrono::duration<double>(t1 - t0).count());
  }
  return b * 1e3;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string pdb = argc > 1 ? argv[1] : "tests/data/pdb/1d3z.pdb";
  regio();
  msgdata::infos = 1;
  read("lib " + deflib("") + "/lib/standard.lib");
  {
    std::ifstream in(pdb);
    std::ofstream seq("/tmp/korva-att.seq");
    std::string last;
    int nres = 0;
    for (std::string l; std::getline(in, l);) {
      if (l.rfind("ENDMDL", 0) == 0) break;
      if (l.rfind("ATOM ", 0) != 0 || l.substr(22, 4) == last) continue;
      last = l.substr(22, 4);
      ++nres;
      seq << rtrim(l.substr(17, 4)) << (nres == 1 ? "N" : nres == 76 ? "C" : "") << "\n";
    }
  }
  read("seq /tmp/korva-att.seq");
  std::remove("/tmp/korva-att.seq");
  read("pdb " + pdb);
  Array<bool> hyd{"hyd"};
  lalo(hyd, na, 0);
  for (int a = 1; a <= na; ++a) hyd(a) = iael(a) == 1;
  int placed = 0;
  const double ta = best([&] {
    for (int s = 0; s <= nsstr; ++s)
      for (int a = 1; a <= na; ++a)
        if (hyd(a)) coo(1, a + na * (s == 0 ? 0 : isstr(s))) = undefx;
    attach(hyd, false, true, placed);
  });
  putlin(11, fmtf(ta, 8, 2) + " ms to attach " + fmti(placed, 0) + " hydrogens in " +
                 fmti(nsstr + 1, 0) + " structures");

  std::vector<int> hs;
  for (int a = 1; a <= na; ++a)
    if (iael(a) == 1) hs.push_back(a);
  Array<bool> all{"all"};
  lalo(all, na, 0);
  all.fill(true);
  for (int n : {199, 2000, 20000}) {
    alopik(n, 0);
    int seed = -4711;
    for (int i = 1; i <= n; ++i) {
      inipik(i);
      ipa(1, i) = hs[static_cast<std::size_t>(iran1(seed)) % hs.size()];
      ipa(2, i) = hs[static_cast<std::size_t>(iran1(seed)) % hs.size()];
      // Distances of 2 to 6 A under a constant of 1E6.
      vol(i) = 1.0e6 * std::pow(2.0 + 4.0 * ran1(seed), -6.0);
    }
    npeaks = n;
    Array<std::string> w("words");
    salo(w, 2, 0);
    int nw = 0;
    const double tc = best([&] {
      nw = 0;
      params(w, nw,
             "selection=*= peaklists=@ii=1..1 constant=@r=-1.0 dref=@r=3.4 volcut=@r=0.66");
      calibr(all);
    });
    putlin(11, fmtf(tc, 8, 2) + " ms to calibrate over " + fmti(n, 0) + " peaks, constant " +
                   fmtes(calcon, 9, 2));
  }
  return 0;
}

// Speed and memory of the steric lower limits for the demo's ubiquitin: nanoseconds per
// look-up of vdwlol over the entries of the dynamic steric list of a random start structure
// (as the list's rebuild reads them), against a look-up in a packed triangle of all pairs
// (the full table, built here for the comparison, and checked to agree), the best of five
// runs; and the bytes each takes.
#include <algorithm>
#include <string>
#include <vector>

#include "timing.h"
#include "../tests/support/iocmd.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "calc/fcn.h"
#include "calc/ranstr.h"
#include "calc/register.h"
#include "calc/vdwatm.h"
#include "core/korvadata.h"
#include "io/register.h"
#include "lang/params.h"
#include "ubqlimits.h"

using namespace korva;

int main() {
  regio();
  regcalc();
  using namespace korvadata;
  if (!bench::demoubq()) return 1;
  msgdata::infos = 1;
  {
    Array<std::string> w("words");
    salo(w, 50, 0);
    int n = 0;
    split("seed=1017", w, n, 50);
    msgdata::erflag = false;
    paramdata::prefix.clear();
    ranstr("", w, n);
  }
  inifcn(1);
  const int n = nvdw - nvdws;
  if (haverr() || n < 1) return 1;
  std::vector<int> ip(n), jp(n);
  for (int k = 0; k < n; ++k) ip[k] = javdw(ia1(nvdws + 1 + k)), jp[k] = javdw(ia2(nvdws + 1 + k));
  // The packed strict upper triangle, pair (i, j), i < j, at (i - 1) n - i (i + 1) / 2 + j.
  const long long nv = navdw;
  std::vector<double> tab(static_cast<std::size_t>(nv * (nv - 1) / 2));
  for (int i = 1; i < navdw; ++i)
    for (int j = i + 1; j <= navdw; ++j) tab[vdwidx(i, j, nv) - 1] = vdwlol(i, j);
  double s1 = 0.0, s2 = 0.0;
  long long nal = 0;
  const double tl = bench::best(
      200,
      [&](int) {
        for (int k = 0; k < n; ++k) s1 += vdwlol(ip[k], jp[k]);
      },
      nal);
  const double tt = bench::best(
      200,
      [&](int) {
        for (int k = 0; k < n; ++k) {
          const int i = std::min(ip[k], jp[k]), j = std::max(ip[k], jp[k]);
          s2 += tab[vdwidx(i, j, nv) - 1];
        }
      },
      nal);
  if (s1 != s2) putlin(11, "the look-ups disagree");
  const double listed = static_cast<double>(ivdwsf(navdw + 1) - 1);
  // Type, unit and first listed pair of each position, the type table, each listed pair.
  const double bytes = 12.0 * navdw + 8.0 * nvdwty * nvdwty + 12.0 * listed;
  putlin(11, fmti(navdw, 0) + " steric atoms of " + fmti(nvdwty, 0) + " types, " + fmti(n, 0) +
                 " dynamic pairs, " + fmti(static_cast<int>(listed), 0) +
                 " pairs listed with their own limit");
  putlin(11, fmtf(tl / n * 1e9, 8, 2) + " ns per look-up through vdwlol, " +
                 fmtf(bytes / 1e6, 8, 3) + " MB");
  putlin(11, fmtf(tt / n * 1e9, 8, 2) + " ns per look-up in the packed table, " +
                 fmtf(8.0 * static_cast<double>(tab.size()) / 1e6, 8, 3) + " MB");
  return 0;
}

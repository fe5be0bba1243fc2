// Operations on expected peaks that no command reaches.
#include "nmr/expops.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "io/datfil.h"
#include "io/prot.h"
#include "lang/params.h"
#include "lang/values.h"
#include "num/sort.h"

namespace korva::spectradata {

namespace {

// Writes the file name (for the group: see openout) with the lines of body; false after an
// error that names the file.
template <class Body>
bool wrfile(const std::string& file, Body&& body) {
  chknam(file, fileuse::write);
  if (haverr()) return false;
  const int iu = units::freeunit(60, 99);
  if (iu == 0) errmsg("Output file " + strq(file) + " cannot be opened.");
  bool ok = iu != 0 && openout(iu, file, units::mode::write);
  if (ok) {
    body(iu);
    ok = closeout(iu, false);
  }
  return wrshared(ok);
}

// The expected peaks of list l to file, each line from line(index, peak).
template <class Line>
void wrexp(int l, const std::string& file, Line&& line) {
  if (l < 1 || l > nplists) return;
  const int first = l == 1 ? 1 : explists(l - 1).last + 1, last = explists(l).last;
  const bool ok = wrfile(file, [&](int iu) {
    for (int i = first; i <= last; ++i) (void)units::putline(iu, line(i, expik(i)), false);
  });
  if (ok) putlin(2, plural(last - first + 1, "expected peak") + " written to file " + strq(file) +
                        ".");
}

// Number and atoms of an expected peak, the start of both file layouts.
std::string atomtext(int i, const expikrec& e) {
  std::string t = fmti(i, 6);
  for (int d = 1; d <= maxdim; ++d) t += fmti(e.atom[d - 1], 7);
  return t;
}

}  // namespace

void makexpdist(const specpath& path, int smin) { mknoes(path, smin); }

void sort_peaksatoms(pkls& cands) {
  const int n = cands.n;
  if (n < 2) return;
  // The candidates as expected peaks carrying their place, sorted by the one quicksort.
  Array<expikrec> e{"sort_peaksatoms"};
  alo(e, n, 0);
  for (int i = 1; i <= n; ++i) {
    e(i).atom = cands.c(i).atom;
    e(i).peak = i;
  }
  quicksortep(e, 1, 1, n);
  Array<candrec> c{"sort_peaksatoms cands"};
  alo(c, n, 0);
  for (int i = 1; i <= n; ++i) c(i) = cands.c(e(i).peak);
  for (int i = 1; i <= n; ++i) cands.c(i) = c(i);
}

void copy_topeaklist(std::string_view name, std::string_view list, bool prot) {
  using namespace korvadata;
  const int el = find_listnr(name);
  if (el == 0) {
    errmsg("Cannot copy peaks. No expected peaks for " + strq(std::string(name)));
    return;
  }
  // A library read since the make may have dropped the list's spectrum type.
  const int k = explists(el).spectype;
  if (k < 1 || k > nspec) {
    errmsg("Unknown spectrum type or list name " + strq(std::string(name)) + ".");
    return;
  }
  const int nd = std::clamp(spec(k).ndim, 0, maxdim);
  ++npkl;
  alopkl();
  const int l = npkl;
  for (int d = 1; d <= 8; ++d) {
    ipel(d, l) = 0;
    tolpkl(d, l) = 0.0;
    iperm(d, l) = d <= nd ? d : 0;
  }
  // Every atom is observable in the new list, as in a list read from a file.
  for (int a = 1; a <= na; ++a) aobs(a, l) = true;
  const int first = el == 1 ? 1 : explists(el - 1).last + 1;
  int r = npeaks, rows = 0;
  pikchg("spectrum copy");
  for (int i = first; i <= explists(el).last; ++i) {
    const expikrec& e = expik(i);
    alopik(++r, 5000);
    inipik(r);
    npk(r) = ++rows;
    ipkl(r) = l;
    vol(r) = e.ptrans;
    for (int d = 1; d <= nd; ++d) {
      const int a = e.atom[d - 1];
      ipa(d, r) = a;
      if (a < 1 || a > na) continue;
      if (ipel(d, l) == 0) ipel(d, l) = iael(a);
      if (!prot) continue;
      double x = shift(a, 1);
      if (unkppm(x) && iaq(a) >= 1 && iaq(a) <= na) x = shift(iaq(a), 1);
      // An atom without a shift leaves the position unknown, as inipik set it.
      if (!unkppm(x)) ppm(d, r) = x;
    }
  }
  pklnam(l) = std::string(list);
  specnam(l) = std::string(rtrim(std::string_view(spec(k).name).substr(0, 40)));
  ndim(l) = nd;
  ipspec(l) = k;
  npeaks = r;
  putlin(2, intp(rows) + " expected peaks copied to list " + strp(std::string(list)));
}


void print_peaks() {
  for (int i = 1; i <= nexp; ++i) {
    const expikrec& e = expik(i);
    const int a = e.atom[0];
    std::string t = fmti(a >= 1 && a <= korvadata::na ? korvadata::iar(a) : 0, 5) +
                    fmti(e.list, 5);
    for (int d = 1; d <= maxdim; ++d) t += fmti(e.atom[d - 1], 7);
    putlin(2, t + fmti(e.call, 5));
  }
}

void expikf(int l, const std::string& file) {
  wrexp(l, file, [](int i, const expikrec& e) {
    return atomtext(i, e) + " p(exist)=" + fmtf(e.ptrans * e.pobserve, 8, 4) +
           " call=" + fmti(e.call, 4);
  });
}

void expikfgar(int l, const std::string& file) {
  const int first = l >= 1 && l <= nplists && l > 1 ? explists(l - 1).last + 1 : 1;
  const int last = l >= 1 && l <= nplists ? explists(l).last : 0;
  wrexp(l, file, [&](int i, const expikrec& e) {
    int eq = 0;
    for (int j = first; j <= last; ++j) eq += expik(j).atom == e.atom ? 1 : 0;
    return atomtext(i, e) + " p(exist)=" + fmtf(e.ptrans * e.pobserve, 8, 4) +
           " imp=" + fmtf(e.imp, 8, 4) + " nrEq=" + fmti(eq, 4);
  });
}

void makprotls(Array<std::string>& words, int& n) {
  using namespace korvadata;
  params(words, n, "random=@i=0 file=*");
  if (haverr()) return;
  const int random = iparam("random");
  const std::string file(rtrim(std::string_view(getpar("file")).substr(0, maxfil)));
  putlin(2, "Makeprotls... Generates proton list based on  chemical shift table.");
  int seed = -std::abs(random);
  if (random != 0) {
    putlin(2, "Makprotls... RANDOM CHEMICAL SHIFTS USED.");
    putlin(2, "Makprotls... Random numbers generated withseed " + intp(random));
  } else {
    putlin(2, "Makeprotls... AVERAGE CHEMICAL SHIFTS USED.");
  }
  // The list goes out as a shift-entry list through the prot writer; the entry list in the
  // store is put back afterwards.
  const int ncu0 = ncu;
  Array<int> ia0 = iacu;
  Array<double> cu0 = cu, dcu0 = dcu;
  int m = 0;
  for (int a = 1; a <= na; ++a) m += ncstat.allocated() && a <= ncstat.ubound() && ncstat(a) > 0;
  ialo(iacu, std::max(m, 1), 0);
  ralo(cu, std::max(m, 1), 0);
  ralo(dcu, std::max(m, 1), 0);
  ncu = 0;
  for (int a = 1; a <= na && m > 0; ++a) {
    if (ncstat(a) <= 0) continue;
    iacu(++ncu) = a;
    cu(ncu) = random != 0 ? cstat(1, a) + cstat(2, a) * gasdev(seed) : cstat(1, a);
    dcu(ncu) = 0.0;
  }
  if (random != 0) impi("seed", seed);
  int count = 0;
  wrfile(file, [&](int iu) { putpro(iu, 1, 1, "", true, count); });
  ncu = ncu0;
  iacu = std::move(ia0);
  cu = std::move(cu0);
  dcu = std::move(dcu0);
}

bool ispseu(int el, int nprot, std::string_view atype) {
  const std::string_view t = rtrim(atype);
  return el == 1 && nprot == 3 && (t == "H_ALI" || t == "H_AMI");
}

}  // namespace korva::spectradata

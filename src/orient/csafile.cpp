// The CSA restraint store and the CSA restraint file.
#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "base/array.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "core/descr.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/names.h"
#include "io/datfil.h"
#include "io/rdcfile.h"
#include "molecule/drange.h"
#include "orient/csa_module.h"

namespace korva::csa_module {

namespace {

using namespace korvadata;

constexpr int maxwrd = 15;
constexpr int maxten = 100;  // tensor numbers a file may use

bool rdint(const std::string& w, int& v) {
  long long x;
  if (!readint(std::string_view(w).substr(0, std::min<std::size_t>(w.size(), 10)), x) ||
      x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
    return false;
  v = static_cast<int>(x);
  return true;
}

// A message of the look-up kind: error (mode 0, ends the reading), warning (mode 1) or
// nothing (mode 2); true when the reading ends. The message is made only where it is
// printed: its print arguments would otherwise pile up over the skipped lines.
template <class F>
bool refuse(int mode, F msg) {
  if (mode == 0) {
    errmsg(msg());
    return true;
  }
  if (mode == 1) wrnmsg(msg());
  return false;
}

}  // namespace

void readerror(int nline, const std::string& line) { cantrd(nline, line); }

void getcsa(int iu, int mode) {
  const int n0 = ncsa;
  int cnt = n0;
  int nline = 0;
  int hi = 0;  // highest tensor number of this file
  std::array<double, maxten + 1> tmag{}, trho{};
  std::array<std::array<int, 4>, maxten + 1> tat{};
  Array<std::string> w("w");
  salo(w, maxwrd, 0);
  std::string line;

  // A line that cannot be read: nothing of the file stays.
  auto fail = [&] {
    readerror(nline, line);
    ncsa = n0;
    alocsa(ncsa, 0);
  };
  // Any other end: the restraints so far and the file's tensors stay.
  auto keep = [&] {
    ncsa = cnt;
    ntensor = hi;
    if (!csamag.allocated() || csamag.size() < ntensor) {
      ralo(csamag, ntensor, 0);
      ralo(csarho, ntensor, 0);
      ialo2(tenatoms, 4, ntensor, 0, 0);
    }
    for (int t = 1; t <= ntensor; ++t) {
      const auto ut = static_cast<std::size_t>(t);
      csamag(t) = tmag[ut];
      csarho(t) = trho[ut];
      for (int k = 1; k <= 4; ++k) tenatoms(k, t) = tat[ut][static_cast<std::size_t>(k - 1)];
    }
    alocsa(ncsa, 0);
  };

  while (rdlin(iu, line, nline)) {
    int n = 0;
    split(line, w, n, maxwrd, lenwrd);
    if (n == 0) continue;
    if (n == 4) {
      int t = 0;
      if (!rdint(w(1), t) || t < 1 || t > maxten) return fail();
      const auto ut = static_cast<std::size_t>(t);
      if (t > hi) {
        for (int k = hi + 1; k <= t; ++k) tat[static_cast<std::size_t>(k)] = {0, 0, 0, 0};
        hi = t;
      }
      if (!readnum(w(2), tmag[ut]) || !readnum(w(3), trho[ut])) return fail();
      const int ir = iresid(w(4), "*", mode);
      if (haverr()) return keep();
      if (ir == 0) continue;
      tat[ut] = tenatm(ir);
      if (tat[ut][3] == 0) return fail();
      continue;
    }
    if (n < 11) return fail();

    const int i = cnt + 1;
    alocsa(i, 1000);
    int at[3] = {0, 0, 0};
    bool found = true;
    for (int k = 0; k < 3 && found; ++k) {
      const int ir = iresid(w(3 * k + 1), w(3 * k + 2), mode);
      if (ir > 0) at[k] = iatom(w(3 * k + 3), ir, mode);
      if (haverr()) return keep();
      found = at[k] > 0;
    }
    if (!found) continue;
    bool rigid = true;
    for (int k = 1; k < 3 && rigid; ++k)
      if (vardis(at[0], at[k])) {
        rigid = false;
        if (refuse(mode, [&] {
              return "Atoms " + adesc(at[0]) + " and " + adesc(at[k]) +
                     " are not rigidly connected.";
            }))
          return keep();
      }
    if (!rigid) continue;
    double val = 0.0, tol = 0.0, wei = 1.0;
    if (!readnum(w(10), val) || !readnum(w(11), tol) || (n >= 12 && !readnum(w(12), wei)))
      return fail();
    // The tensor must have been defined by a tensor line of this file, also the tensor 1
    // that a line without tensor number names.
    int t = 1;
    if (n >= 13 && !rdint(w(13), t)) return fail();
    if (t < 1 || t > hi || tat[static_cast<std::size_t>(t)][3] == 0) {
      if (refuse(mode, [t] { return "Illegal tensor number " + intp(t) + "."; })) return keep();
      continue;
    }
    for (int k = 1; k <= 3; ++k) icsaa(k, i) = at[k - 1];
    csa(i) = val;
    tolcsa(i) = tol;
    weicsa(i) = wei;
    icsat(i) = t;
    csasel(i) = true;
    cnt = i;
  }
  keep();
}

void putcsa(int iu, int& count) {
  count = 0;
  units::putline(iu, "#Tensor Magnitude Rhombicity Residue", false);
  for (int t = 1; t <= ntensor; ++t) {
    if (tenatoms(4, t) <= 0) continue;
    std::string out = intfld(t, 7);
    app(out, fixed(csamag(t), 10, 3));
    app(out, fixed(csarho(t), 11, 3));
    app(out, fldr(rnum(iar(tenatoms(4, t))), 8));
    units::putline(iu, out, false);
  }
  units::putline(
      iu, "#  CSA atom     First atom    Second atom         CSA   Error    Weight Tensor", false);
  for (int i = 1; i <= ncsa; ++i) {
    if (!csasel(i)) continue;
    ++count;
    std::string out;
    for (int k = 1; k <= 3; ++k) {
      const int a = icsaa(k, i);
      out += fldr(rnum(iar(a)), 4) + " " + fldl(rnam(iar(a)), 5) + fldl(anamo(a), 5);
    }
    app(out, fixed(csa(i), 8, 3));
    app(out, fixed(tolcsa(i), 8, 3));
    app(out, fmtes(weicsa(i), 10, 2));
    app(out, intfld(icsat(i), 7));
    units::putline(iu, rtrim(out), false);
  }
}

}  // namespace korva::csa_module

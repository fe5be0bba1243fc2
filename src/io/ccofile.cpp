/*
 * Reads scalar coupling restraints between two atoms and writes the selected ones back. rstrd
 * drives the reading and calls the function given by getcco with a line and its slot k; the answer
 * adds, drops or fails the line. That function brings both line forms into one layout, finds the
 * atoms, checks them with coupld and fills slot k last, so a refused line leaves the slot
 * untouched.
 */
#include "io/ccofile.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/array.h"
#include "base/limits.h"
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
#include "io/rstread.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr int maxwrd = 13;

// Judges by the first character only, which is how getcco tells a coupling value from a residue
// name in word 5.
bool isnum(const std::string& w) {
  return !w.empty() && std::string_view("0123456789+-.").find(w[0]) != std::string_view::npos;
}

bool bonded(int a, int b) {
  for (int k = 1; k <= nbond(a); ++k)
    if (ibond(k, a) == b) return true;
  return false;
}

}  // namespace

// True when the atoms sit at the two ends of a torsion angle, three bonds apart: p on its second
// atom and q on its third. The angle is found through q, so sorta must come first.
bool coupld(int a, int b) {
  if (a <= 0 || b <= 0) return false;
  int p = a, q = b;
  sorta(p, q);
  const int u = iaunit(q);
  if (u < 1 || u > nd) return false;
  return bonded(p, ida(2, u)) && bonded(q, ida(3, u));
}

void getcco(int iu, int mode) {
  rstrd(iu, ncco, maxwrd, alocco, incco, [&](rstline& l, int k) {
    Array<std::string>& w = l.w;
    int& t = l.nw;
    if (t < 5) return rstres::fail;
    const bool compact = isnum(w(5));
    if (compact) {
      t = std::min(t + 2, maxwrd);
      // Moves the words up by two, from the end so that none is lost: in "12 ALA HN HA 6.5" HA
      // goes to word 6 and 6.5 to word 7, as in the long form.
      for (int j = t; j >= 6; --j) w(j) = w(j - 2);
    }
    if (t < 7) return rstres::fail;
    l.marker(7);
    int a = 0, b = 0;
    const int r1 = iresid(w(1), w(2), mode);
    if (r1 > 0) a = iatom(w(3), r1, mode);
    if (haverr()) return rstres::fail;
    if (a > 0 && !compact) {
      const int r2 = iresid(w(4), w(5), mode);
      if (r2 > 0) b = iatom(w(6), r2, mode);
      if (haverr()) return rstres::fail;
    } else if (a > 0) {
      const std::string_view nm = rtrim(w(6));
      // The short form names no second residue, so the nearest coupled atom of that name after a
      // is taken, then the nearest before it.
      for (int c = a + 1; c <= na && b == 0; ++c)
        if (rtrim(anam(c)) == nm && coupld(a, c)) b = c;
      for (int c = a - 1; c >= 1 && b == 0; --c)
        if (rtrim(anam(c)) == nm && coupld(a, c)) b = c;
    }
    if (b == 0) return rstres::drop;
    if (!coupld(a, b))
      return refuse(mode, "Atoms " + strp(adesc(a)) + " and " + strp(adesc(b)) +
                              " are not scalar coupled.")
                 ? rstres::fail
                 : rstres::drop;
    // Values missing at the end of a line keep these defaults.
    double v[6] = {0.0, 2.0, 1.0, 0.0, 0.0, 0.0};  // J, tolerance, weight, A, B, C
    for (int j = 0; j < 6 && 7 + j <= t; ++j)
      if (!readnum(w(7 + j), v[j])) return rstres::fail;
    sorta(a, b);
    iccoa(1, k) = a;
    iccoa(2, k) = b;
    cco(k) = v[0];
    tolcco(k) = v[1];
    weicco(k) = v[2];
    for (int j = 1; j <= 3; ++j) ckar(j, k) = v[2 + j];
    ccosel(k) = true;
    return rstres::add;
  });
}

void putcco(int iu, bool karplus, int& count) {
  count = 0;
  int wn = 4;
  for (int i = 1; i <= ncco; ++i)
    if (ccosel(i)) wn = rnumw(rnumw(wn, iar(iccoa(1, i))), iar(iccoa(2, i)));
  auto atom = [&](std::string& out, int a) {
    app(out, fldr(rnum(iar(a)), wn));
    out += " ";
    app(out, fldl(rnam(iar(a)), lennam));
    out += " ";
    app(out, fldl(anamo(a), lennam));
  };
  for (int i = 1; i <= ncco; ++i) {
    if (!ccosel(i)) continue;
    ++count;
    std::string out;
    atom(out, iccoa(1, i));
    atom(out, iccoa(2, i));
    app(out, fixed(cco(i), 8, 2));
    app(out, fixed(tolcco(i), 8, 2));
    out.resize(rtrim(out).size());
    // The constants are read by position behind the weight, so with karplus a weight of 1 is
    // written too.
    if (weicco(i) != 1.0 || karplus) app(out, fmtes(weicco(i), 10, 2));
    out.resize(rtrim(out).size());
    if (karplus)
      for (int j = 1; j <= 3; ++j) app(out, fixed(ckar(j, i), 8, 3));
    if (grpnext(incco, ccosel, i, ncco)) out += " &";
    units::putline(iu, out, false);
  }
}

}  // namespace korva

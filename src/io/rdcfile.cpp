/*
 * Reads and writes residual dipolar coupling restraints together with the alignment tensors they
 * refer to. On reading, rstrd hands each line to a callback that tells tensor lines from restraint
 * lines by their word count and stores them in the shared arrays of korvadata. Restraints keep the
 * slot of their tensor, not its number in the file, so a tensor has to be known before a restraint
 * names it. Writing goes the other way and turns slots back into numbers.
 */
#include "io/rdcfile.h"

#include <algorithm>
#include <limits>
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
#include "molecule/drange.h"
#include "molecule/scardc.h"

namespace korva {

namespace {

using namespace korvadata;

// A full restraint line has eleven fields, and the group marker makes twelve.
constexpr int maxwrd = 12;

// Leaves v unchanged when the word is no integer or does not fit an int.
bool rdint(const std::string& w, int& v) {
  long long x;
  if (!readint(w, x) || x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
    return false;
  v = static_cast<int>(x);
  return true;
}

// Slot of tensor number t among 1..nrten; 0 none.
int tenslot(int t) {
  // Numbers need not be consecutive: after tensors 3 and 7 are read into an empty table, number 7
  // gives slot 2.
  for (int k = 1; k <= nrten; ++k)
    if (irten(k) == t) return k;
  return 0;
}

}  // namespace

std::array<int, 4> tenatm(int ires) {
  static constexpr std::string_view names[4] = {"AX", "AY", "AZ", "A0"};
  std::array<int, 4> at{0, 0, 0, 0};
  for (int a = ifira(ires); a < ifira(ires + 1); ++a)
    for (int k = 0; k < 4; ++k)
      if (rtrim(anam(a)) == names[k]) at[static_cast<std::size_t>(k)] = a;
  // All or nothing, so getrdc can test a single element to know that the frame is complete.
  for (int a : at)
    if (a == 0) return {0, 0, 0, 0};
  return at;
}

void getrdc(int iu, bool notensor, int mode) {
  bool scerr = false;  // a scale factor could not be computed
  const bool ok = rstrd(iu, nrdc, maxwrd, alordc, inrdc, [&](rstline& l, int i) {
    const Array<std::string>& w = l.w;
    if (l.nw == 4) {
      // Skipped before any parsing, so a malformed tensor line is no error with notensor.
      if (notensor) return rstres::other;
      int t = 0;
      double mag = 0.0, rho = 0.0;
      if (!rdint(w(1), t) || t < 1 || !readnum(w(2), mag) || !readnum(w(3), rho))
        return rstres::fail;
      const int ir = iresid(w(4), "*", mode);
      if (haverr()) return rstres::fail;
      if (ir == 0) return rstres::other;
      const std::array<int, 4> at = tenatm(ir);
      if (at[3] == 0) return rstres::fail;
      int k = tenslot(t);
      // A known number reuses its slot, which also changes the tensor of restraints already
      // pointing there. A new one takes the slot after the last, and nrten is raised once the slot
      // is filled.
      if (k == 0) {
        k = nrten + 1;
        ialo(irten, k, 0);
        ralo(rdcmag, k, 0);
        ralo(rdcrho, k, 0);
        ialo2(irtena, 4, k, 0, 0);
        irten(k) = t;
      }
      rdcmag(k) = mag;
      rdcrho(k) = rho;
      for (int j = 1; j <= 4; ++j) irtena(j, k) = at[static_cast<std::size_t>(j - 1)];
      nrten = std::max(nrten, k);
      l.g = 0;
      return rstres::other;
    }
    if (l.nw < 8) return rstres::fail;
    l.marker(8);
    // Taken after the marker is handled, because n decides which optional fields are present.
    const int n = l.nw;
    int a = 0, b = 0;
    // Each lookup runs only if the one before it succeeded, so b stays 0 when any name is
    // unresolved and one test covers all four.
    int r1 = iresid(w(1), w(2), mode);
    if (r1 > 0) a = iatom(w(3), r1, mode);
    int r2 = 0;
    if (a > 0) r2 = iresid(w(4), w(5), mode);
    if (r2 > 0) b = iatom(w(6), r2, mode);
    if (haverr()) return rstres::fail;
    if (b == 0) return rstres::drop;
    // A pair whose distance can vary is refused; depending on mode this ends the reading or drops
    // the line.
    if (vardis(a, b))
      return refuse(mode, "Atoms " + strp(adesc(a)) + " and " + strp(adesc(b)) +
                              " are not rigidly connected.")
                 ? rstres::fail
                 : rstres::drop;
    double val = 0.0, err = 0.0, wei = 1.0;
    if (!readnum(w(7), val) || !readnum(w(8), err) || (n >= 9 && !readnum(w(9), wei)))
      return rstres::fail;
    // Without a tensor number the restraint gets the first slot, whatever number that tensor
    // carries.
    int slot = 1;
    if (n >= 10) {
      int t = 0;
      if (!rdint(w(10), t)) return rstres::fail;
      slot = tenslot(t);
      if (slot == 0)
        return refuse(mode, "Illegal tensor number " + intp(t) + ".") ? rstres::fail
                                                                      : rstres::drop;
    }
    double sca = 0.0;
    if (n >= 11) {
      if (!readnum(w(11), sca)) return rstres::fail;
    } else {
      // A scale that cannot be computed is reported and leaves 0; reading goes on, and the
      // error flag is set again at the end of the file.
      sca = scardc(a, b, 0.0);
      if (haverr()) {
        scerr = true;
        clrerr();
      }
    }
    sorta(a, b);
    irdca(1, i) = a;
    irdca(2, i) = b;
    rdc(i) = val;
    tolrdc(i) = err;
    weirdc(i) = wei;
    irdct(i) = slot;
    rdcsca(i) = sca;
    rdcsel(i) = true;
    return rstres::add;
  });
  // The caller sees an error although the whole file was read, so rdrdc prints no summary.
  if (ok && scerr) seterr();
}

void putrdc(int iu, int& count) {
  count = 0;
  units::putline(iu, "#Tensor  Magnitude Rhombicity Residue", false);
  for (int k = 1; k <= nrten; ++k) {
    // A slot without its A0 atom has no residue to print and is left out.
    if (irtena(4, k) <= 0) continue;
    std::string out = intfld(irten(k), 7);
    app(out, fixed(rdcmag(k), 11, 4));
    app(out, fixed(rdcrho(k), 11, 4));
    app(out, fldr(rnum(iar(irtena(4, k))), 8));
    units::putline(iu, out, false);
  }
  units::putline(iu, "#First atom    Second atom         RDC   Error    Weight Tensor    Scale",
                 false);
  if (nrten == 0) wrnmsg("No tensor parameter available");
  // A first pass widens the residue number column to fit the selected restraints, keeping both
  // atom columns aligned.
  int wn = 4;
  for (int i = 1; i <= nrdc; ++i)
    if (rdcsel(i)) wn = rnumw(rnumw(wn, iar(irdca(1, i))), iar(irdca(2, i)));
  auto atom = [&](std::string& out, int a) {
    app(out, fldr(rnum(iar(a)), wn));
    out += " ";
    app(out, fldl(rnam(iar(a)), lennam));
    app(out, fldl(anamo(a), lennam));
  };
  for (int i = 1; i <= nrdc; ++i) {
    if (!rdcsel(i)) continue;
    ++count;
    std::string out;
    atom(out, irdca(1, i));
    atom(out, irdca(2, i));
    const int t = irdct(i);
    app(out, fixed(rdc(i), 8, 3));
    app(out, fixed(tolrdc(i), 8, 3));
    app(out, fmtes(weirdc(i), 10, 2));
    // Converts the slot back to the file's number: with tensors 3 and 7, slot 2 prints 7. A slot
    // outside the table prints 1.
    app(out, intfld(nrten == 0 || t < 1 || t > nrten ? 1 : irten(t), 7));
    app(out, fixed(rdcsca(i), 9, 4));
    if (grpnext(inrdc, rdcsel, i, nrdc)) out += " &";
    units::putline(iu, out, false);
  }
}

}  // namespace korva

/*
 * Reads and writes pseudocontact shift data held in the shared korvadata arrays. On reading, rstrd
 * hands each line to a callback, which either updates the tensor table or fills one restraint row,
 * and its return code tells rstrd whether a row was added. Restraints refer to tensors by sample
 * number, not by table row, so writing puts the tensors first.
 */
#include "io/pcsfile.h"

#include <array>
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
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/names.h"
#include "io/datfil.h"
#include "io/rdcfile.h"
#include "io/rstread.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr int maxwrd = 12;

// An integer from the first len characters of a word.
bool rdint(const std::string& w, std::size_t len, int& v) {
  long long x;
  // The range is tested on the wide value because narrowing it first could turn an overflow into a
  // plausible number.
  if (!readint(std::string_view(w).substr(0, len), x) || x < std::numeric_limits<int>::min() ||
      x > std::numeric_limits<int>::max())
    return false;
  v = static_cast<int>(x);
  return true;
}

}  // namespace

void getpcs(int iu, int mode) {
  rstrd(iu, npcs, maxwrd, alopcs, inpcs, [&](rstline& l, int k) {
    const Array<std::string>& w = l.w;
    if (l.nw < 4) return rstres::fail;
    // Exactly four words mean a tensor line, so a shift line needs at least a fifth word, such as
    // the tolerance.
    if (l.nw == 4) {
      int s = 0;
      double mag = 0.0, rho = 0.0;
      if (!rdint(w(1), 10, s)) return rstres::fail;
      const int ir = iresid(w(4), "*", mode);
      if (haverr()) return rstres::fail;
      if (ir == 0) return rstres::other;
      if (!readnum(w(2), mag) || !readnum(w(3), rho)) return rstres::fail;
      const std::array<int, 4> at = tenatm(ir);
      if (at[3] == 0) return rstres::fail;
      // A sample read again replaces its tensor, so that each sample has one.
      int m = 0;
      for (int j = 1; j <= npten && m == 0; ++j)
        if (ipgrp(j) == s) m = j;
      // The arrays are grown before npten counts the new row; a known sample number keeps its row
      // and is overwritten below.
      if (m == 0) {
        m = npten + 1;
        ialo(ipgrp, m, 0);
        ralo(pcsmag, m, 0);
        ralo(pcsrho, m, 0);
        ialo2(iptena, 4, m, 0, 0);
        ipgrp(m) = s;
        npten = m;
      }
      pcsmag(m) = mag;
      pcsrho(m) = rho;
      for (int j = 1; j <= 4; ++j) iptena(j, m) = at[static_cast<std::size_t>(j - 1)];
      return rstres::other;
    }
    l.marker(5);
    const int t = l.nw;
    int a = 0;
    const int ir = iresid(w(1), w(2), mode);
    if (ir > 0) a = iatom(w(3), ir, mode);
    // An error must be told apart from an atom that is merely unknown, which also leaves a at 0
    // but only drops the line.
    if (haverr()) return rstres::fail;
    if (a == 0) return rstres::drop;
    // Defaults stand for absent words: with five words, shift and tolerance are read, the weight
    // stays 1 and the sample is 1.
    double v[3] = {0.0, 0.0, 1.0};  // shift, tolerance, weight
    for (int j = 0; j < 3 && 4 + j <= t; ++j)
      if (!readnum(w(4 + j), v[j])) return rstres::fail;
    int s = 1;
    if (t > 6 && !rdint(w(7), 20, s)) return rstres::fail;
    bool have = false;
    for (int j = 1; j <= npten && !have; ++j) have = ipgrp(j) == s;
    // Only tensors read so far count, so a tensor line further down does not prevent this warning.
    if (!have) wrnmsg("No metal center for sample number " + intp(s) + ".");
    ipcsa(k) = a;
    pcs(k) = v[0];
    tolpcs(k) = v[1];
    weipcs(k) = v[2];
    ipcst(k) = s;
    pcssel(k) = true;
    return rstres::add;
  });
}

void putpcs(int iu, int& count) {
  count = 0;
  units::putline(iu, "#Sample Magnitude Rhombicity Residue", false);
  for (int m = 1; m <= npten; ++m) {
    if (iptena(4, m) <= 0) continue;
    std::string out = intfld(ipgrp(m), 7);
    app(out, fixed(pcsmag(m), 10, 3));
    app(out, fixed(pcsrho(m), 11, 3));
    app(out, fldr(rnum(iar(iptena(4, m))), 8));
    units::putline(iu, out, false);
  }
  units::putline(iu, "#      Atom         PCS   Error    Weight Sample", false);
  // A first pass over the selected rows finds one residue number width, at least 4, so that the
  // columns line up.
  int wn = 4;
  for (int i = 1; i <= npcs; ++i)
    if (pcssel(i)) wn = rnumw(wn, iar(ipcsa(i)));
  for (int i = 1; i <= npcs; ++i) {
    if (!pcssel(i)) continue;
    ++count;
    const int a = ipcsa(i);
    std::string out = fldr(rnum(iar(a)), wn) + " ";
    app(out, fldl(rnam(iar(a)), lennam));
    app(out, fldl(anamo(a), lennam));
    app(out, fixed(pcs(i), 8, 3));
    app(out, fixed(tolpcs(i), 8, 3));
    app(out, fmtes(weipcs(i), 10, 2));
    app(out, intfld(ipcst(i), 7));
    if (grpnext(inpcs, pcssel, i, npcs)) out += " &";
    units::putline(iu, out, false);
  }
}

}  // namespace korva

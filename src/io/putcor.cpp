#include "io/putcor.h"

#include <cmath>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "base/timers.h"
#include "base/units.h"
#include "core/descr.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_structures.h"
#include "io/coorfmt.h"
#include "io/writers.h"
#include "molecule/geom.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

// The names in the REMARK 3 AUTHORS record.
constexpr const char* authors = "THE KORVA DEVELOPERS";

// Serial numbers of the PDB records of the atoms of the last putcor call; 0 not written.
constinit Array<int> pdbser{"pdbser"};
// Serial numbers of the written atoms of one putcor call, for the DG bond partners.
constinit Array<int> sermap{"sermap"};
// The atom whose position each atom is written with in the swapped form: the structure's swap
// map, so that every name stands where the structure's own stereospecific assignment puts it.
constinit Array<int> posmap{"posmap"};

void put(int iu, std::string_view line) { units::putline(iu, line, false); }

void putall(int iu, std::initializer_list<const char*> lines) {
  for (const char* l : lines) put(iu, l);
}

// The chain prefix of a residue number text: what stands before its first digit or sign,
// "A" when there is nothing.
std::string chainof(int r) {
  std::string prefix, suffix;
  int number;
  rsplit(rnum(r), prefix, number, suffix, 1);
  return prefix;
}

bool written(const Array<bool>& mask, int r) {
  for (int a = ifira(r); a < ifira(r + 1); ++a)
    if (mask(a)) return true;
  return false;
}

void seqres(int iu, const Array<bool>& mask) {
  int last = 0;
  for (int r = 1; r <= nr; ++r) {
    if (!written(mask, r)) {
      last = r;
      continue;
    }
    if (r < nr && chainof(r + 1) == chainof(r)) continue;
    const int n = r - last;
    const std::string ch = chainof(last + 1).substr(0, 1);
    int rec = 0;
    for (int k = last + 1; k <= r; k += 13) {
      std::string s = "SEQRES" + fmti(++rec, 4) + " " + ch + fmti(n, 5) + "  ";
      for (int j = k; j <= std::min(r, k + 12); ++j) {
        std::string nm = rnam(j).substr(0, 3);
        nm.resize(3, ' ');
        s += nm + " ";
      }
      put(iu, rtrim(s));
    }
    last = r;
  }
}

// The chain letter and residue number of an SSBOND record from the residue field.
std::string ssres(int a) {
  std::string f = pdbrid(rnum(iar(a)), 5);
  return f.substr(0, 1) + " " + f.substr(1, 4);
}

void ssbond(int iu) {
  Array2<int> pairs("sspairs");
  int np = 0;
  sspair(pairs, np);
  for (int k = 1; k <= np; ++k)
    put(iu, "SSBOND" + fmti(k, 4) + " CYS " + ssres(pairs(1, k)) + "    CYS " +
                ssres(pairs(2, k)));
}

std::string month(int m) {
  static constexpr const char* names[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  return m >= 1 && m <= 12 ? names[m - 1] : "   ";
}

}  // namespace

void sspair(Array2<int>& pairs, int& np) {
  np = 0;
  Array<bool> paired("paired");
  lalo(paired, na, 0);
  paired.fill(false);
  auto sulfur = [](int a) { return iael(a) == 16 && nbond(a) == 1; };
  for (int i = 1; i <= na; ++i) {
    if (!sulfur(i) || paired(i)) continue;
    int best = 0;
    double dbest = 0.0;
    for (int j = i + 1; j <= na; ++j) {
      if (!sulfur(j) || paired(j)) continue;
      double d;
      if (nsstr > 0) {
        double sd, dmin, dmax;
        mdist(i, j, d, sd, dmin, dmax);
      } else {
        d = cdist(i, j, 0);
      }
      if (best == 0 || d < dbest) {
        best = j;
        dbest = d;
      }
    }
    if (best == 0 || !(dbest < 2.5)) continue;
    paired(i) = paired(best) = true;
    ialo2(pairs, 2, np + 1, 0, 8);
    ++np;
    pairs(1, np) = i;
    pairs(2, np) = best;
  }
}

namespace {

// The swap map of the current structure (the identity without one), extended to the carbons
// of a swapped pair of methyl groups: a carbon whose protons take the positions of protons of
// another carbon takes that carbon's position, so that the written groups stay whole.
void swapmap() {
  ialo(posmap, na, 0);
  const bool have = ias.size() >= na;
  for (int a = 1; a <= na; ++a) posmap(a) = have && ias(a) >= 1 && ias(a) <= na ? ias(a) : a;
  for (int a = 1; a <= na; ++a) {
    const int b = posmap(a);
    if (b == a || iah.size() < na) continue;
    const int h = iah(a), hb = iah(b);
    if (h >= 1 && hb >= 1 && h != hb && posmap(h) == h) posmap(h) = hb;
  }
}

}  // namespace

void putcor(int iu, int form, const Array<bool>& mask, double bfac, coropts opt) {
  const bool swapped = opt.swapped;
  // After a structure that could not be written, the others are not written either.
  if (haverr()) return;
  if (swapped) swapmap();
  ialo(sermap, na, 0);
  int n = 0;
  for (int a = 1; a <= na; ++a) sermap(a) = mask(a) ? ++n : 0;
  ialo(pdbser, na, 0);
  pdbser.fill(0);
  int serial = 0, lastw = 0;
  for (int a = na; a >= 1 && lastw == 0; --a)
    if (mask(a)) lastw = a;
  for (int a = 1; a <= na; ++a) {
    if (!mask(a)) continue;
    const int r = iar(a);
    const int p = swapped ? posmap(a) : a;
    const double c[3] = {coo(1, p), coo(2, p), coo(3, p)};
    // A DG bundle writes one atom set for all its structures; an atom without position in
    // this one keeps its line, with asterisks for the coordinates.
    const bool none = (form == 1 || form == 2) && std::isfinite(c[0]) &&
                      std::fabs(c[0]) >= undefmin;
    if (!none && !(form == 1 || form == 2 ? corfit(c, 11, 4) : corfit(c, 8, 3))) {
      errmsg("Coordinates of atom " + strp(anamo(a)) + " " + strp(rnum(r)) +
             " cannot be written.");
      return;
    }
    if (form == 1 || form == 2) {
      int part[4] = {0, 0, 0, 0};
      if (form == 2)
        for (int k = 1; k <= 4; ++k) part[k - 1] = ibond(k, a) > 0 ? sermap(ibond(k, a)) : 0;
      put(iu, dgatm(sermap(a), anamo(a), rnum(r), rnam(r), none ? nullptr : c,
                    form == 2 ? part : nullptr));
      continue;
    }
    // The PDB residue field carries one chain letter in front of the number; a longer
    // prefix would be cut into a field that no reader takes.
    if (chainof(r).size() > 1) {
      errmsg("Residue number " + strq(rnum(r)) + " cannot be written in PDB format.");
      return;
    }
    const int b = ibond(1, a);
    const std::string nf =
        pdbnam(anamo(a), opt.old, iael(a), b > 0 ? anamo(b) : std::string());
    const std::string rf = pdbrid(rnum(r), 6);
    pdbser(a) = ++serial;
    put(iu, pdbatm(form, serial, nf, rnam(r), rf, c, bfac, iael(a)));
    bool chainend = a == lastw;
    if (!chainend && opt.ter) {
      int next = a + 1;
      while (!mask(next)) ++next;
      chainend = ichain(iar(next)) != ichain(r);
    }
    if (chainend) put(iu, pdbter(++serial, rnam(r), rf));
  }
}

void pdbhed(int iu, int nstruct, const Array<bool>& mask, std::string_view version, int form,
            coropts opt) {
  const bool details = opt.details, swapped = opt.swapped;
  const std::string date = uxdate();  // dd-mm-yyyy
  long long mon = 0;
  readint(date.substr(3, 2), mon);
  const std::string hdate = date.substr(0, 2) + "-" + month(static_cast<int>(mon)) + "-" +
                            date.substr(8, 2);
  std::string cls = details ? "PROTEIN" : "STRUCTURE FROM KORVA " + std::string(version);
  cls.resize(40, ' ');
  put(iu, "HEADER    " + cls.substr(0, 40) + hdate + "   1PDB");
  const std::string count = nstruct <= 1 ? "1" : intstr(nstruct);
  if (nstruct < 1) {
    put(iu, "EXPDTA    NMR");
  } else if (nstruct == 1) {
    put(iu, "EXPDTA    NMR, 1 STRUCTURE");
  } else {
    put(iu, "EXPDTA    NMR, " + count + " STRUCTURES");
  }
  if (details) {
    putall(iu, {"AUTHOR    N.N.", "JRNL        AUTH   N.N.", "JRNL        TITL   NULL",
                "JRNL        REF    TO BE PUBLISHED", "JRNL        REFN", "REMARK   1",
                "REMARK   2", "REMARK   2 RESOLUTION. NOT APPLICABLE.", "REMARK   3",
                "REMARK   3 REFINEMENT."});
    put(iu, "REMARK   3   PROGRAM     : KORVA " + std::string(version));
    put(iu, std::string("REMARK   3   AUTHORS     : ") + authors);
    putall(iu, {"REMARK   3", "REMARK   3  OTHER REFINEMENT REMARKS: NULL", "REMARK   4",
                "REMARK   4 1PDB COMPLIES WITH FORMAT V. 3.20, 01-DEC-08"});
  }
  if (details && (form == 4 || swapped)) put(iu, "REMARK  99 ");
  if (form == 4) put(iu, "REMARK  99 B-FACTOR COLUMN STORES ADDITIONAL COORDINATE DIGITS.");
  // Such a file is for programs that read atoms by name; the reader takes the exchanged
  // pairs back into each structure's swap map.
  if (swapped) putall(iu, {asgrem1, asgrem2});
  if (!details) return;
  putall(iu, {"REMARK 210", "REMARK 210 EXPERIMENTAL DETAILS",
              "REMARK 210  EXPERIMENT TYPE                : NMR",
              "REMARK 210  TEMPERATURE           (KELVIN) : NULL",
              "REMARK 210  PH                             : NULL",
              "REMARK 210  IONIC STRENGTH                 : NULL",
              "REMARK 210  PRESSURE                       : AMBIENT",
              "REMARK 210  SAMPLE CONTENTS                : NULL", "REMARK 210",
              "REMARK 210  NMR EXPERIMENTS CONDUCTED      : NOESY",
              "REMARK 210  SPECTROMETER FIELD STRENGTH    : NULL",
              "REMARK 210  SPECTROMETER MODEL             : NULL",
              "REMARK 210  SPECTROMETER MANUFACTURER      : NULL", "REMARK 210",
              "REMARK 210  STRUCTURE DETERMINATION."});
  put(iu, "REMARK 210   SOFTWARE USED                 : KORVA " + std::string(version));
  putall(iu, {"REMARK 210   METHOD USED                   : TORSION ANGLE DYNAMICS",
              "REMARK 210", "REMARK 210 CONFORMERS, NUMBER CALCULATED   : NULL"});
  put(iu, "REMARK 210 CONFORMERS, NUMBER SUBMITTED    : " + count);
  putall(iu, {"REMARK 210 CONFORMERS, SELECTION CRITERIA  : STRUCTURES WITH THE LEAST",
              "REMARK 210                                   RESTRAINT VIOLATIONS",
              "REMARK 210", "REMARK 210 BEST REPRESENTATIVE CONFORMER IN THIS ENSEMBLE : 1",
              "REMARK 210", "REMARK 210 REMARK: NULL"});
  putall(iu, {"REMARK 215", "REMARK 215 NMR STUDY",
              "REMARK 215 THE COORDINATES IN THIS ENTRY WERE GENERATED FROM SOLUTION",
              "REMARK 215 NMR DATA.  PROTEIN DATA BANK CONVENTIONS REQUIRE THAT",
              "REMARK 215 CRYST1 AND SCALE RECORDS BE INCLUDED, BUT THE VALUES ON",
              "REMARK 215 THESE RECORDS ARE MEANINGLESS."});
  seqres(iu, mask);
  // The records describe the selected structures; without any the header has none (and
  // no error: the file itself is sound).
  if (wrhook.ssrecs && korvadata::nsstr > 0) wrhook.ssrecs(iu, nstruct);
  ssbond(iu);
  putall(iu, {"CRYST1    1.000    1.000    1.000  90.00  90.00  90.00 P 1           1",
              "ORIGX1      1.000000  0.000000  0.000000        0.00000",
              "ORIGX2      0.000000  1.000000  0.000000        0.00000",
              "ORIGX3      0.000000  0.000000  1.000000        0.00000",
              "SCALE1      1.000000  0.000000  0.000000        0.00000",
              "SCALE2      0.000000  1.000000  0.000000        0.00000",
              "SCALE3      0.000000  0.000000  1.000000        0.00000"});
}

void pdbend(int iu, bool details) {
  if (details) {
    Array2<int> pairs("sspairs");
    int np = 0;
    sspair(pairs, np);
    if (np > 0) {
      // Both directions of each bond, by their first atom.
      Array2<int> ent("conect");
      ialo2(ent, 2, 2 * np, 0, 0);
      for (int k = 1; k <= np; ++k) {
        ent(1, 2 * k - 1) = pairs(1, k);
        ent(2, 2 * k - 1) = pairs(2, k);
        ent(1, 2 * k) = pairs(2, k);
        ent(2, 2 * k) = pairs(1, k);
      }
      Array<int> idx("conect_index");
      ialo(idx, 2 * np, 0);
      isort2(ent.data(), idx.data(), 2 * np, false);
      for (int k = 1; k <= 2 * np; ++k) {
        const int i = ent(1, k), j = ent(2, k);
        const int si = i <= pdbser.size() ? pdbser(i) : 0;
        const int sj = j <= pdbser.size() ? pdbser(j) : 0;
        if (si > 0 && sj > 0) put(iu, "CONECT" + fmti(si, 5) + fmti(sj, 5));
      }
    }
  }
  put(iu, "END");
}

}  // namespace korva

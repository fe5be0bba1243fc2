#include "io/getcor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string_view>
#include <utility>

#include "base/array.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/descr.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "core/names.h"
#include "io/coorfmt.h"
#include "io/datfil.h"
#include "molecule/geom.h"
#include "molecule/gener.h"
#include "num/superpos.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr double twopi = 2.0 * std::numbers::pi;
constexpr const char* xdigtxt = "B-FACTOR COLUMN STORES ADDITIONAL COORDINATE DIGITS";
// The text of the REMARK line that announces the naming by the stereospecific assignment.
constexpr std::string_view asgtxt = std::string_view(asgrem1).substr(11);

// Kept for one file, from the call with line 0 on: the line that begins the next structure
// and its number, the lines read so far, the structure being read and the target values
// that REMARK lines gave by structure number (-1 none).
std::string keep;
int nkeep = 0;
int nline = 0;
int nstr = 0;
constinit Array<double> strtf{"strtf"};
int nstrtf = 0;
// The file names its diastereotopic atoms by the stereospecific assignment of each structure.
bool named = false;

// Work arrays, kept with their capacity: residues met in this structure, the positions as
// read and the pairs of the flexibility test.
constinit Array<bool> met{"met"};
constinit Array2<double> saved{"saved"};
constinit Array2<double> pgen{"pgen"};
constinit Array2<double> pread{"pread"};
constinit Array<double> wk{"getcor_work"};
// The positions as read (with the pseudo atoms placed), and those of the pair test with the
// deviation of each atom from its regenerated place and the coordinates regenerated from
// them.
constinit Array2<double> filpos{"filpos"};
constinit Array2<double> trial{"trial"};
constinit Array<double> adev{"adev"};
constinit Array2<double> gbase{"gbase"};
constinit Array<double> dvkeep{"dvkeep"};

// Whether atom a has a position in the coordinates q (of the current structure: hasxyz).
bool placed(const Array2<double>& q, int a) { return std::fabs(q(1, a)) < undefmin; }
bool hasxyz(int a) { return placed(coo, a); }

// One structure being read.
struct reader {
  int& form;
  const std::string& chains;
  int mode;
  int cur = 0;             // current residue
  char chain1 = ' ';       // chain of the first atom line of this call
  bool announced = false;  // a REMARK line announced the extra digits
  bool endfile = true;     // the structure ends with the file (or the chain selection)
  double tfline = 0.0;     // the target value of a header line

  // The residue step for one atom line: false when the line begins the next structure or
  // an error ended the call.
  bool atom(std::string_view rnum, std::string_view rnam, std::string_view name,
            const double* c, std::string_view line) {
    int r = iresid(rnum, rnam, mode);
    if (haverr()) return false;
    if (r == 0) return true;
    if (r != cur && met(r)) {
      keep = line;
      nkeep = nline;
      endfile = false;
      return false;
    }
    met(r) = true;
    cur = r;
    int a = iatom(name, r, mode);
    if (haverr()) return false;
    if (a > 0 && (iael(a) != 0 || ipseud != 0))
      for (int k = 1; k <= 3; ++k) coo(k, a) = c[k - 1];
    return true;
  }

  // One DG line; false when the structure ends or the call failed.
  bool dgline(const std::string& line) {
    if (nline == 1) tfline = gettf(line);
    if (nline == 2 && line.find(asgdg) != std::string::npos) named = true;
    if (nline <= 3) return true;
    dgrec rec;
    if (!rddga(line, rec)) {
      cantrd(nline, line);
      return false;
    }
    return atom(rec.rnum, rec.rnam, rec.name, rec.c, line);
  }

  // One PDB line; false when the structure ends or the call failed.
  bool pdbline(const std::string& line) {
    std::string_view l = line;
    if (l.substr(0, 6) == "HEADER") {
      tfline = gettf(l);
      return true;
    }
    if (l.substr(0, 6) == "REMARK") {
      remark(line);
      return true;
    }
    // A MODEL record after atoms of this structure begins the next one: models need not
    // have the same atoms, so a reappearing residue cannot be the only sign.
    if (l.substr(0, 6) == "MODEL " && cur != 0) {
      keep = line;
      nkeep = nline;
      endfile = false;
      return false;
    }
    if (l.substr(0, 5) != "ATOM ") return true;
    if (nstr == 1 && !announced && form == 3) form = 2;
    pdbrec rec;
    if (!rdpdba(l, rec) || (form == 3 && !rdxdig(l.size() > 60 ? l.substr(60, 6) : "", rec.c))) {
      cantrd(nline, line);
      return false;
    }
    // A file without chain letters is chain A, as its sequence is.
    const char ch = rec.chain == ' ' ? 'A' : rec.chain;
    if (chain1 == ' ') chain1 = ch;
    std::string_view sel = rtrim(chains);
    if (sel == "first") {
      if (ch != chain1) return false;
    } else if (sel != "*" && sel != "all") {
      if (!match(sel, std::string_view(&ch, 1))) return true;
    }
    char alt = rec.namfld[4];
    if (alt >= 'B' && alt <= 'Z') return true;
    if (alt == 'A') rec.namfld[4] = ' ';
    std::string rnum = rec.chain == ' ' ? intstr(rec.resno) : rec.chain + intstr(rec.resno);
    return atom(rnum, rec.rnam, rdname(rec.namfld), rec.c, line);
  }

  void remark(std::string line) {
    if (line.find(xdigtxt) != std::string::npos) announced = true;
    if (line.find(asgtxt) != std::string::npos) named = true;
    double v = gettf(line);
    std::size_t p = line.find("Structure");
    if (p == std::string::npos) return;
    std::size_t comma = line.find(',');
    if (comma != std::string::npos && comma > p) line.resize(comma);
    std::string_view num = std::string_view(line).substr(std::min(line.size(), p + 9), 10);
    if (rtrim(num).empty()) return;
    long long n;
    if (!readint(num, n) || n <= 0 || n > 1000000) return;
    const int k = static_cast<int>(n);
    if (k > nstrtf) {
      ralo(strtf, k, 0);
      for (int s = nstrtf + 1; s <= k; ++s) strtf(s) = -1.0;
      nstrtf = k;
    }
    strtf(k) = v;
  }
};

// Places pseudo atoms at the mean of their members when all of them have positions.
void placeq() {
  for (int a = 1; a <= na; ++a) {
    const int m = nqa1(a);
    if (m <= 0) continue;
    double c[3] = {0.0, 0.0, 0.0};
    bool all = true;
    for (int k = 1; k <= m && all; ++k) {
      const int b = iqa(k, a);
      all = hasxyz(b);
      for (int x = 0; x < 3 && all; ++x) c[x] += coo(x + 1, b);
    }
    if (!all) continue;
    bool off = false;
    for (int x = 0; x < 3; ++x) {
      c[x] /= m;
      off = off || std::fabs(coo(x + 1, a) - c[x]) > 0.001;
    }
    if (hasxyz(a) && off) wrnmsg("@_Inaccurate position for " + strp(adescr(a)) + " corrected.");
    for (int x = 0; x < 3; ++x) coo(x + 1, a) = c[x];
  }
}

// Reports the atoms without position.
void missing(int mode, int& nmiss) {
  if (mode != 0 && mode != 1) return;
  int n = 0;
  for (int a = 1; a <= na; ++a)
    if (!hasxyz(a)) ++n;
  if ((n <= 10 && n != nmiss) || inflev() > 3)
    for (int a = 1; a <= na; ++a)
      if (!hasxyz(a)) wrnmsg("@_Coordinates of " + strp(adescr(a)) + " missing.");
  if (n > 0 && n != nmiss) wrnmsg("Coordinates of " + plural(n, "atom") + " missing.");
  if (nmiss < 0) nmiss = n;
}

// The torsion angles from the positions; the number of free angles defined.
int angles() {
  int ndef = 0;
  for (int k = 1; k <= nd; ++k) {
    const double a = calang(k, 0);
    // Collinear atoms give no angle either.
    if (!(std::fabs(a) <= twopi)) {
      if (k <= ndfree) dval(k) = 0.0;
    } else if (k <= ndfree) {
      dval(k) = a;
      ++ndef;
    } else if (std::fabs(a - dval(k)) > 0.0001) {
      dval(k) = a;
    }
  }
  return ndef;
}

// The atoms a0..a1 with a position in q, in pread, and their coordinates g, in pgen; their
// number.
int gather(int a0, int a1, const Array2<double>& q, const Array2<double>& g) {
  int n = 0;
  for (int a = a0; a <= a1; ++a)
    if (placed(q, a)) ++n;
  ralo2(pgen, 3, std::max(n, 1), 0, 0);
  ralo2(pread, 3, std::max(n, 1), 0, 0);
  for (int a = a0, k = 0; a <= a1; ++a) {
    if (!placed(q, a)) continue;
    ++k;
    for (int x = 1; x <= 3; ++x) {
      pgen(x, k) = g(x, a);
      pread(x, k) = q(x, a);
    }
  }
  return n;
}

// The flexibility test of a structure whose type is to be decided: flexible when the
// positions regenerated from the angles lie within the tolerance of those read.
void decide(int form) {
  ralo2(saved, 3, na, 0, 0);
  for (int a = 1; a <= na; ++a)
    for (int x = 1; x <= 3; ++x) saved(x, a) = coo(x, a);
  i0styp = 1;
  gener();
  const int n = gather(1, na, saved, coo);
  bool rigid = n < 4;
  if (rigid) {
    wrnmsg("Too few atoms. Assuming a rigid structure.");
  } else {
    // A single-precision constant by design; three decimals only for a PDB file without
    // extra digits.
    double tol = static_cast<double>(0.003f) * std::sqrt(static_cast<double>(nr));
    if (form == 2) tol *= 10.0;
    rigid = rmsd(pgen, pread, n, 0, pgen, 0, wk) > tol;
  }
  if (!rigid) return;
  for (int a = 1; a <= na; ++a)
    for (int x = 1; x <= 3; ++x) coo(x, a) = saved(x, a);
  i0styp = 2;
}

// The pairs of atoms that an exchange of the swappable group p (its identifier iap1) trades:
// each atom of the group with its partner and, for a pair of methyl groups, the carbons that
// carry them, as the swapped form of the writer trades them. f(a, b) for each pair once.
template <class F>
void trades(int p, F&& f) {
  const int r = iar(p);
  for (int a = ifira(r); a < ifira(r + 1); ++a) {
    if (iap1(a) != p) continue;
    const int b = std::abs(iapg(a));
    if (b < 1 || b > na) continue;
    if (a < b) f(a, b);
    const int h = iah(a), hb = iah(b);
    if (h < 1 || hb < 1 || h >= hb) continue;
    // The carriers once, with the first atom of the group that they carry.
    bool first = true;
    for (int c = ifira(r); c < a && first; ++c) first = !(iap1(c) == p && iah(c) == h);
    if (first) f(h, hb);
  }
}

// A group whose exchange the pair test considers: a swappable pair of the molecule whose
// traded atoms all have positions in q.
bool pairok(int p, const Array2<double>& q) {
  if (iap1(p) != p || iapg(p) <= 0) return false;
  bool ok = true;
  trades(p, [&](int a, int b) {
    ok = ok && placed(q, a) && placed(q, b);
  });
  return ok;
}

void trade(int p, Array2<double>& q) {
  trades(p, [&](int a, int b) {
    for (int x = 1; x <= 3; ++x) std::swap(q(x, a), q(x, b));
  });
}

// The coordinates regenerated from the torsion angles that the positions q give.
void regen(const Array2<double>& q) {
  for (int a = 1; a <= na; ++a)
    for (int x = 1; x <= 3; ++x) coo(x, a) = q(x, a);
  angles();
  gencor(1);
  const int t = i0styp;
  i0styp = 1;
  gener();
  i0styp = t;
}

// The sum of squared deviations of the coordinates g of the atoms of residue r from their
// positions q after the best fit of the residue alone, over its atoms with a position in q;
// with dev the deviation of each such atom. A fit of the residue alone is not misled by the
// drift of a long chain regenerated from the angles of an imprecise file.
double fitres(int r, const Array2<double>& q, const Array2<double>& g, Array<double>* dev) {
  const int a0 = ifira(r), a1 = ifira(r + 1) - 1;
  if (dev) {
    ralo(*dev, na, 0);
    for (int a = a0; a <= a1; ++a) (*dev)(a) = 0.0;
  }
  const int n = gather(a0, a1, q, g);
  if (n < 4) return 0.0;
  // A residue of near collinear atoms (a far-off file position) fits as well as it can: the
  // trial is the reader's own and tells no degeneracy.
  int ndeg = 0;
  const double d = rmsd(pgen, pread, n, dev ? -1 : 0, pgen, 0, wk, &ndeg);
  if (dev) {
    for (int a = a0, k = 0; a <= a1; ++a) {
      if (!placed(q, a)) continue;
      ++k;
      double d2 = 0.0;
      for (int x = 1; x <= 3; ++x) d2 += (pgen(x, k) - pread(x, k)) * (pgen(x, k) - pread(x, k));
      (*dev)(a) = std::sqrt(d2);
    }
  }
  return d * d * n;
}

void keepgen() {
  ralo2(gbase, 3, na, 0, 0);
  for (int a = 1; a <= na; ++a)
    for (int x = 1; x <= 3; ++x) gbase(x, a) = coo(x, a);
}

// The pair test on the positions q of a file: a swappable group with an atom off its place
// regenerated from the torsion angles by more than 1 A (its residue fitted alone) is
// exchanged in q when the coordinates regenerated from q then lie nearer q in its residue,
// in the sum of squares by at least half the squared distances of the pairs traded (and
// 1 A^2): its atoms stood at their partners' places of the library's geometry. An exchange
// changes the regenerated coordinates of its own residue only. Each such group's identifier
// gets done true. With regenerated the current coordinates are those regenerated from q
// already. Returns the number of groups exchanged; ntry counts the trials, after which the
// torsion angles and coordinates are those of the last one.
int pairtest(Array2<double>& q, Array<bool>& done, bool regenerated, int& ntry) {
  lalo(done, na, 0);
  done.fill(false);
  if (!regenerated) regen(q);
  keepgen();
  int n = 0;
  ntry = 0;
  for (int p = 1; p <= na; ++p) {
    if (!pairok(p, q)) continue;
    const int r = iar(p);
    const double d0 = fitres(r, q, gbase, &adev);
    bool off = false;
    trades(p, [&](int a, int b) { off = off || adev(a) > 1.0 || adev(b) > 1.0; });
    if (!off) continue;
    // An exchange of atoms at their partners' places gains the squared distances of the
    // pairs traded; half of that tells it from the noise of an imprecise file.
    double gain = 0.0;
    trades(p, [&](int a, int b) {
      for (int x = 1; x <= 3; ++x) {
        const double d = gbase(x, a) - gbase(x, b);
        gain += d * d;
      }
    });
    gain = std::max(0.5 * gain, 1.0);
    ++ntry;
    trade(p, q);
    regen(q);
    const double d1 = fitres(r, q, coo, nullptr);
    if (d1 < d0 - gain) {
      done(p) = true;
      ++n;
      keepgen();
    } else {
      trade(p, q);
    }
  }
  return n;
}

// Toggles the swap map of the current structure for group p, as a trial swap does.
void toggle(int p) {
  const int r = iar(p);
  for (int a = ifira(r); a < ifira(r + 1); ++a)
    if (iap1(a) == p) ias(a) = ias(a) == a ? std::abs(iapg(a)) : a;
}

}  // namespace

double gettf(std::string_view text) {
  std::size_t p = text.find("f=");
  std::size_t skip = 2;
  if (p == std::string_view::npos) {
    p = text.find("f =");
    skip = 3;
  }
  if (p == std::string_view::npos) return 0.0;
  std::string_view t = ltrim(text.substr(p + skip).substr(0, 20));
  std::size_t e = t.find_first_not_of("+-0123456789.eEdD");
  if (e != std::string_view::npos) t = t.substr(0, e);
  double v;
  if (!readnum(t, v)) return 0.0;
  return v;
}

void getcor(int iu, int& form, const std::string& chains, double& tf, int& line, int mode,
            int& nmiss, int& nfree, int& nren) {
  nren = 0;
  for (int a = 1; a <= na; ++a)
    for (int x = 1; x <= 3; ++x) coo(x, a) = undefx;
  lalo(met, nr, 0);
  met.fill(false);
  if (line == 0) {
    nstr = 0;
    nline = 0;
    nstrtf = 0;
    named = false;
    keep.clear();
  }
  ++nstr;
  const int line0 = line;
  line = -1;
  tf = 0.0;
  reader rd{form, chains, mode};
  bool first = true;
  std::string buf;
  for (;;) {
    if (first && line0 > 0) {
      buf = keep;
      nline = nkeep;
    } else if (!rdlin(iu, buf, nline, lenlin, true)) {
      break;
    }
    first = false;
    if (rtrim(buf).empty()) continue;
    bool go = form == 1 ? rd.dgline(buf) : rd.pdbline(buf);
    if (haverr()) return;
    if (!go) break;
  }
  if (!rd.endfile) line = nkeep;
  tf = rd.tfline;

  if (nstr <= nstrtf && strtf(nstr) >= 0.0) tf = strtf(nstr);
  placeq();
  ralo2(filpos, 3, na, 0, 0);
  for (int a = 1; a <= na; ++a)
    for (int x = 1; x <= 3; ++x) filpos(x, a) = coo(x, a);
  Array<bool> done{"done"};
  if (named) {
    // The atoms of a pair exchanged by the structure's assignment are put back under their
    // library names, and the exchange goes into the swap map, whence the swapped form of
    // the writer names them as the file does.
    int ntry;
    pairtest(filpos, done, false, ntry);
    for (int a = 1; a <= na; ++a)
      for (int x = 1; x <= 3; ++x) coo(x, a) = filpos(x, a);
    for (int p = 1; p <= na; ++p)
      if (done(p)) toggle(p);
    if (iasdef.allocated()) iasdef(0) = true;
  }
  missing(mode, nmiss);
  const int ndef = angles();
  if (ndef < ndfree) {
    i0styp = 2;
    if ((mode == 0 || mode == 1) && ndef != nfree)
      wrnmsg(plural(ndfree - ndef, "free angle") + " not defined.");
    if (nfree < 0) nfree = ndef;
  }
  gencor(1);
  if (i0styp == 0) decide(form);
  gener();
  if (named || i0styp != 1) return;
  // A flexible structure of a file not named by an assignment has every atom at its library
  // place: the pairs whose file positions are their partners' are counted, and the structure
  // is left as regenerated.
  ralol(dvkeep, -6, nd, 0);
  for (int d = -6; d <= nd; ++d) dvkeep(d) = dval(d);
  ralo2(trial, 3, na, 0, 0);
  for (int a = 1; a <= na; ++a)
    for (int x = 1; x <= 3; ++x) trial(x, a) = filpos(x, a);
  int ntry;
  nren = pairtest(trial, done, true, ntry);
  if (ntry == 0) return;
  for (int d = -6; d <= nd; ++d) dval(d) = dvkeep(d);
  gencor(1);
  gener();
}

}  // namespace korva

#include "io/write.h"

#include <cmath>
#include <functional>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/timers.h"
#include "base/units.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "io/acofile.h"
#include "io/angfile.h"
#include "io/ccofile.h"
#include "io/coorfmt.h"
#include "io/datfil.h"
#include "io/dcofile.h"
#include "io/getseq.h"
#include "io/nef.h"
#include "io/pcsfile.h"
#include "io/prot.h"
#include "io/putcor.h"
#include "io/putlib.h"
#include "io/putpik.h"
#include "io/rdcfile.h"
#include "io/writers.h"
#include "lang/acttab.h"
#include "lang/params.h"
#include "molecule/gener.h"
#include "num/superpos.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr int iuwrite = 1;

// The kinds of file; the actions name them.
enum class act { lib, seq, rdc, csa, pcs, aco, cco, cor, pdb, ang, upl, lol, peaks, xpk,
                 sparky, assign, prot, bmrb, nef, none };

constexpr const char* dcospec = "sorted swapped xplor nocomments";
constexpr const char* pikspec = "format=*= reference names";
constexpr const char* shfspec = "list=@i=1 nmrstar=*=2.1.1 details multiple";
constexpr const char* redspec = "structures=@i=10 maxwidth=@r=270.0";

// The actions, compared by their exact names, each with its options and its kind of file.
// redac of aco takes the further options of redspec in a second step.
constexpr action<act> actions[] = {
    {"lib", "names", act::lib},
    {"seq", "pure", act::seq},
    {"aco", "redac xplor **", act::aco, 0, redspec},
    {"ang", "fixed all", act::ang},
    {"cor", "all connect selected swapped", act::cor},
    {"pcs", "calculated", act::pcs},
    {"pdb", "bfactor=@r=0.0 details selected all old ter ssf swapped", act::pdb},
    {"rdc", "calculated", act::rdc},
    {"upl", dcospec, act::upl},
    {"lol", dcospec, act::lol},
    {"cco", "karpluscurves", act::cco},
    {"peaks", pikspec, act::peaks},
    {"xpk", pikspec, act::xpk},
    {"sparky", pikspec, act::sparky},
    {"assign", " ", act::assign},
    {"prot", shfspec, act::prot},
    {"bmrb", shfspec, act::bmrb},
    {"csa", "calculated", act::csa},
    {"nef", "data=*=all list=@i=1 version=*=0.5", act::nef},
};
constexpr acttab tab{"action file=@f.$action ** append", actions, false};

// One write statement: what the parse found, everything checked before the file is opened.
struct wrstmt {
  act kind = act::none;
  const char* opts = nullptr;  // the options of the action
  std::string action, file;
  std::string_view version;
  bool append = false;
  // Options of the actions.
  bool names = false, pure = false, redac = false, xplor = false, karplus = false;
  bool all = false, connect = false, selected = false, details = false, old = false;
  bool ter = false, ssf = false, fixed = false, sorted = false, swapped = false;
  bool nocomm = false, reference = false, multiple = false;
  int structures = -1, list = 1, form = 0;
  double maxwidth = 0.0, bfac = 0.0;
  std::string spec, nmrstar, data, label, nefver;
};

// Work arrays of the coordinate writer, kept with their capacity: the written atoms, those
// of one stored structure, the superposition set and its two scratch sets of positions.
constinit Array<bool> mask{"mask"};
constinit Array<bool> maskk{"maskk"};
constinit Array<bool> supset{"supset"};
constinit Array<bool> undef{"undef"};
constinit Array2<double> slot1{"slot1"};
constinit Array2<double> slot2{"slot2"};
constinit Array2<double> pts1{"pts1"};
constinit Array<double> wk{"write_work"};

bool defined(int a, int s) { return std::fabs(coo(1, a + na * s)) < undefmin; }

// The options of the action, parsed from the words the general parse left. False after an
// error.
bool options(wrstmt& s, Array<std::string>& w, int& n) {
  auto parse = [&](std::string_view spec) {
    params(w, n, spec);
    return !haverr();
  };
  switch (s.kind) {
    case act::lib:
      if (!parse(s.opts)) return false;
      s.names = option("names");
      return true;
    case act::seq:
      if (!parse(s.opts)) return false;
      s.pure = option("pure");
      return true;
    case act::rdc:
    case act::csa:
    case act::pcs:
      return parse(s.opts);  // calculated: accepted, read by no writer
    case act::aco:
      if (!parse(s.opts)) return false;
      s.redac = option("redac");
      s.xplor = option("xplor");
      if (!parse(s.redac ? redspec : " ")) return false;
      if (s.redac) {
        s.structures = iparam("structures");
        s.maxwidth = rparam("maxwidth");
      }
      return true;
    case act::cco:
      if (!parse(s.opts)) return false;
      s.karplus = option("karpluscurves");
      return true;
    case act::cor:
      if (!parse(s.opts)) return false;
      s.label = "DG";
      s.all = option("all");
      s.connect = option("connect");
      s.selected = option("selected");
      s.swapped = option("swapped");
      s.form = s.connect ? 2 : 1;
      return true;
    case act::pdb:
      if (!parse(s.opts)) return false;
      s.label = "PDB";
      s.form = havpar("bfactor") ? 3 : 4;
      s.bfac = rparam("bfactor");
      s.details = option("details");
      s.selected = option("selected");
      s.all = option("all");
      s.old = option("old");
      s.ter = option("ter");
      s.ssf = option("ssf");
      s.swapped = option("swapped");
      return true;
    case act::ang:
      if (!parse(s.opts)) return false;
      s.fixed = option("fixed");
      s.all = option("all");
      return true;
    case act::upl:
    case act::lol:
      if (!parse(s.opts)) return false;
      s.sorted = option("sorted");
      s.swapped = option("swapped");
      s.xplor = option("xplor");
      s.nocomm = option("nocomments");
      return true;
    case act::peaks:
    case act::xpk:
    case act::sparky:
      if (!parse(s.opts)) return false;
      s.label = s.kind == act::peaks ? "XEASY" : s.kind == act::xpk ? "NMRView" : "Sparky";
      s.spec = std::string(rtrim(getpar("format"))).substr(0, 20);
      s.reference = option("reference");
      s.names = option("names");
      return true;
    case act::assign:
      return parse(s.opts);
    case act::prot:
    case act::bmrb:
      if (!parse(s.opts)) return false;
      s.list = iparam("list");
      s.nmrstar = std::string(rtrim(getpar("nmrstar"))).substr(0, maxfil);
      s.details = option("details");
      s.multiple = option("multiple");
      if (s.list < 1 || s.list > (iprot.allocated() ? iprot.extent(2) : 0)) {
        errmsg("Illegal chemical shift list number " + intp(s.list) + ".");
        return false;
      }
      // A version the writer does not know is refused before the file is opened.
      if (s.kind == act::bmrb && s.nmrstar != "2.1" && s.nmrstar != "2.1.1" &&
          s.nmrstar != "3.0") {
        errmsg("Unsupported NMR-STAR format " + strq(s.nmrstar) + ".");
        return false;
      }
      return true;
    case act::nef:
      if (!parse(s.opts)) return false;
      s.data = std::string(rtrim(getpar("data"))).substr(0, maxfil);
      s.list = iparam("list");
      s.nefver = std::string(rtrim(getpar("version"))).substr(0, maxfil);
      if (s.list < 1 || s.list > (iprot.allocated() ? iprot.extent(2) : 0)) {
        errmsg("Illegal chemical shift list number " + intp(s.list) + ".");
        return false;
      }
      return true;
    case act::none:
      break;
  }
  return false;
}

// Whether the writer of the action is built; otherwise the one error.
bool avail(const wrstmt& s) {
  bool have = true;
  switch (s.kind) {
    case act::csa: have = wrhook.putcsa; break;
    case act::pdb: have = !s.ssf || wrhook.ssrecs; break;
    default: break;
  }
  if (!have) {
    if (s.kind == act::pdb)
      notavl("Secondary structure from the coordinates");
    else
      notavl("The file type \"" + s.action + "\"");
  }
  return have;
}

std::string fileq(const wrstmt& s) { return strq(s.file); }

// "# Structure from KORVA, f =" and the target value of the current structure.
std::string anghed() { return "# Structure from KORVA, f =" + fmtes(tf, 12, 5); }

// The summary of a write, printed once the file is complete.
using summary = std::function<void()>;

summary wrang(const wrstmt& s) {
  if (!s.all) {
    putang(iuwrite, anghed(), s.fixed);
    return [&s] { putlin(2, "Angle file " + fileq(s) + " written."); };
  }
  const int nw = nsstr;
  const double tf0 = tf;
  const int typ0 = i0styp;
  stswap();
  for (int k = 1; k <= nw && !haverr(); ++k) {
    copstr(isstr(k), 0);
    putang(iuwrite, anghed(), s.fixed);
  }
  stswap();
  tf = tf0;
  i0styp = typ0;
  return [&s, nw] {
    putlin(2, "Angle file " + fileq(s) + " written, " + plural(nw, "conformer") + ".");
  };
}

// The atoms written of structure str: a position there, in the selection with selected,
// and no pseudo atom unless the pseudo setting writes them.
void wrmask(const wrstmt& s, int str, Array<bool>& m) {
  lalo(m, na, 0);
  for (int a = 1; a <= na; ++a)
    m(a) = defined(a, str) && (!s.selected || asel(a)) && (ipseud != 0 || iael(a) > 0);
}

// Written atoms and residues of a mask.
void counts(const Array<bool>& m, int& naw, int& nrw) {
  naw = nrw = 0;
  for (int r = 1; r <= nr; ++r) {
    bool any = false;
    for (int a = ifira(r); a < ifira(r + 1); ++a)
      if (m(a)) {
        ++naw;
        any = true;
      }
    if (any) ++nrw;
  }
}

void put(std::string_view line) { units::putline(iuwrite, line, false); }

// The second header line of a DG file: the version text and the date, and whether the atoms
// are named by the stereospecific assignment.
std::string datlin(const wrstmt& s, bool named) {
  return "KORVA " + std::string(s.version) + ", " + std::string(rtrim(uxdate())) +
         (named ? asgdg : "");
}

bool hasasg(int str) { return iasdef.allocated() && str <= iasdef.ubound() && iasdef(str); }

// Structure numbers in ascending runs as a list: "1..3, 5".
std::string strlist(const Array<int>& str, int n) {
  std::string t;
  for (int k = 1; k <= n;) {
    int j = k;
    while (j < n && str(j + 1) == str(j) + 1) ++j;
    if (!t.empty()) t += ", ";
    t += intstr(str(k));
    if (j > k) t += (j == k + 1 ? ", " : "..") + intstr(str(j));
    k = j + 1;
  }
  return t;
}

// The swapped form names the atoms by each structure's stereospecific assignment; a
// structure without one (read from a file that is not named by one, and not swapped since)
// is written under its library names and reported. The file claims the assignment only when
// every structure written has one. str(1..n): the structures written, 0 the current one.
bool named(const wrstmt& s, const Array<int>& str, int n) {
  if (!s.swapped) return false;
  Array<int> none{"noasg"};
  ialo(none, std::max(n, 1), 0);
  int m = 0;
  for (int k = 1; k <= n; ++k)
    if (!hasasg(str(k))) none(++m) = str(k);
  if (m == 0) return true;
  const std::string what = n == 1 && str(1) == 0 ? std::string("the structure")
                           : (m == 1 ? "structure " : "structures ") + strlist(none, m);
  wrnmsg("No stereospecific assignment for " + strp(what) +
         " (found by a calculation with swap=1: minimize, md, structures): written under "
         "library names.");
  return false;
}

summary wrone(const wrstmt& s) {
  wrmask(s, 0, mask);
  Array<int> cur{"current"};
  ialo(cur, 1, 0);
  cur(1) = 0;
  const bool asg = named(s, cur, 1);
  const coropts opt{.old = s.old, .ter = s.ter, .details = s.details, .swapped = asg};
  if (s.kind == act::pdb) {
    pdbhed(iuwrite, 1, mask, s.version, s.form, opt);
  } else {
    int naw, nrw;
    counts(mask, naw, nrw);
    put(i0styp == 2 ? std::string("Rigid structure from KORVA")
                    : "Structure from KORVA, f =" + fmtes(tf, 12, 5));
    put(datlin(s, asg));
    put("Number of residues:" + fmti(nrw, 6) + " Number of atoms:" + fmti(naw, 8));
  }
  gener();
  putcor(iuwrite, s.form, mask, s.bfac, opt);
  if (s.kind == act::pdb) pdbend(iuwrite, s.details);
  return [&s] { putlin(2, strp(s.label) + " coordinate file " + fileq(s) + " written."); };
}

// Reports the atoms of the superposition set without position in structure str, which are
// left out of its fit.
void lostsup(int str, int nlost) {
  if (nlost > 10) {
    wrnmsg("No position for " + plural(nlost, "atom") + " of structure " + intp(str) +
           ", left out of the superposition.");
    return;
  }
  for (int a = 1; a <= na; ++a)
    if (supset(a) && !defined(a, 0))
      wrnmsg("@_No position for " + strp(adescr(a)) + " in structure " + intp(str) +
             ", left out of the superposition.");
}

summary wrall(const wrstmt& s) {
  const int nw = nsstr;
  // In a PDB file every structure writes the atoms that have a position in it, each in its
  // MODEL record, and the header lists what any of them writes. A DG file has no model
  // separator: its reader begins a structure where a residue reappears, so every structure
  // writes the atoms that any of them has, those without position there with asterisks
  // for their coordinates, and begins with the same atom.
  lalo(mask, na, 0);
  mask.fill(false);
  int naw = 0, nrw = 0;
  for (int k = 1; k <= nw; ++k) {
    wrmask(s, isstr(k), maskk);
    int n1, n2;
    counts(maskk, n1, n2);
    naw += n1;
    nrw += n2;
    for (int a = 1; a <= na; ++a) mask(a) = mask(a) || maskk(a);
  }
  lalo(supset, na, 0);
  int ns = 0;
  for (int a = 1; a <= na; ++a) {
    supset(a) = iael(a) > 0 && asel(a) && defined(a, 0);
    if (supset(a)) ++ns;
  }
  const bool asg = named(s, isstr, nw);
  const coropts opt{.old = s.old, .ter = s.ter, .details = s.details, .swapped = asg};
  if (s.kind == act::pdb) {
    pdbhed(iuwrite, nw, mask, s.version, s.form, opt);
  } else {
    counts(mask, naw, nrw);
    put("Structures from KORVA");
    put(datlin(s, asg));
    put("Number of residues:" + fmti(nrw * nw, 6) + " Number of atoms:" + fmti(naw * nw, 8) +
        " Number of subunits:" + fmti(nw, 5));
  }
  // The bundle is written from copies in the current structure, which is saved with its
  // target value and type and brought back afterwards.
  const double tf0 = tf;
  const int typ0 = i0styp;
  stswap();
  ralo2(slot1, 3, std::max(ns, 1), 0, 0);
  ralo2(slot2, 3, std::max(ns, 1), 0, 0);
  ralo2(pts1, 3, std::max(ns, 1), 0, 0);
  lalo(undef, na, 0);
  double sum = 0.0;
  for (int k = 1; k <= nw; ++k) {
    copstr(isstr(k), 0);
    wrmask(s, 0, maskk);
    if (ns > 3) {
      // Slot 1 keeps the first structure's set; an atom without position in either
      // structure of a pair is left out of that pair's fit.
      int j = 0, np = 0, nlost = 0;
      for (int a = 1; a <= na; ++a) {
        if (!supset(a)) continue;
        ++j;
        if (!defined(a, 0)) ++nlost;
        if (k == 1) {
          for (int x = 1; x <= 3; ++x) slot1(x, j) = coo(x, a);
          continue;
        }
        if (!defined(a, 0) || !(std::fabs(slot1(1, j)) < undefmin)) continue;
        ++np;
        for (int x = 1; x <= 3; ++x) {
          slot2(x, np) = coo(x, a);
          pts1(x, np) = slot1(x, j);
        }
      }
      if (nlost > 0) lostsup(isstr(k), nlost);
      if (k > 1) {
        if (np < 4)
          wrnmsg("Structure " + intp(isstr(k)) + " not superimposed: fewer than 4 atoms " +
                 "with position in both structures.");
        for (int a = 1; a <= na; ++a) undef(a) = !defined(a, 0);
        sum += rmsd(slot2, pts1, np, 1, Array2View<double>(coo).block(1, 2), na, wk);
        for (int a = 1; a <= na; ++a)
          if (undef(a)) coo(1, a) = undefx;
      }
    }
    if (s.kind == act::pdb) put("MODEL" + fmti(k, 9));
    // Only a structure with an assignment has one to name its atoms by.
    coropts optk = opt;
    optk.swapped = s.swapped && hasasg(0);
    putcor(iuwrite, s.form, s.kind == act::pdb ? maskk : mask, s.bfac, optk);
    if (s.kind == act::pdb) put("ENDMDL");
  }
  stswap();
  tf = tf0;
  i0styp = typ0;
  if (s.kind == act::pdb) pdbend(iuwrite, s.details);
  return [&s, nw, ns, sum] {
    if (nw > 1 && ns > 3)
      putlin(4, "Structures superimposed on first, RMSD " + realf(sum / nw, 0, 2) + " A (" +
                    plural(ns, "atom") + ").");
    putlin(2, strp(s.label) + " coordinate file " + fileq(s) + " written, " +
                  plural(nw, "conformer") + ".");
  };
}

summary wrcoor(const wrstmt& s) {
  if (s.kind == act::pdb && s.ssf) {
    wrhook.ssrecs(iuwrite, 1);
    return {};
  }
  return s.all ? wrall(s) : wrone(s);
}

// Distinct torsion angles restrained by the angle restraints of the store.
int acoang() {
  Array<bool> seen("acoang");
  lalo(seen, nd, 0);
  seen.fill(false);
  int m = 0;
  for (int k = 1; k <= naco; ++k) {
    const int d = iacod(k);
    if (d >= 1 && d <= nd && !seen(d)) {
      seen(d) = true;
      ++m;
    }
  }
  return m;
}

// Writes the file of the statement; returns its summary, which is printed once the file is
// complete.
summary run(const wrstmt& s) {
  // The file name is put into each message as it is printed: a writer that prints reuses
  // the print arguments.
  int n = 0, m = 0;
  switch (s.kind) {
    case act::lib:
      putlib(iuwrite, s.names ? 0 : 1);
      return [&s] {
        putlin(2, "Library file " + fileq(s) + " written, " + plural(naa, "residue type") + ".");
      };
    case act::seq:
      putseq(iuwrite, s.pure);
      return [&s] {
        putlin(2, "Sequence file " + fileq(s) + " written, " + plural(nr, "residue") + ".");
      };
    case act::rdc:
      putrdc(iuwrite, n);
      return [&s, n] {
        putlin(2, "Residual dipolar coupling restraint file " + fileq(s) + " written, " +
                      plural(n, "restraint") + ".");
      };
    case act::csa:
      wrhook.putcsa(iuwrite, n);
      return [&s, n] {
        putlin(2, "Chemical shift anisotropy restraint file " + fileq(s) + " written, " +
                      plural(n, "restraint") + ".");
      };
    case act::pcs:
      putpcs(iuwrite, n);
      return [&s, n] {
        putlin(2, "Pseudocontact shift restraint file " + fileq(s) + " written, " +
                      plural(n, "restraint") + ".");
      };
    case act::aco:
      putaco(iuwrite, s.xplor, s.structures, s.maxwidth, n);
      return [&s, n] {
        putlin(2, "Angle restraint file " + fileq(s) + " written, " + plural(n, "restraint") +
                      " for " + plural(acoang(), "angle") + ".");
      };
    case act::cco:
      putcco(iuwrite, s.karplus, n);
      return [&s, n] {
        putlin(2, "Coupling constant file " + fileq(s) + " written, " + plural(n, "coupling") +
                      ".");
      };
    case act::cor:
    case act::pdb:
      return wrcoor(s);
    case act::ang:
      return wrang(s);
    case act::upl:
    case act::lol:
      putdco(iuwrite, s.kind == act::upl, 1, s.sorted, s.swapped, s.xplor, s.nocomm,
                    n, m);
      return [&s, n, m] {
        putlin(2, "Distance restraint file " + fileq(s) + " written, " +
                      plural(n, s.kind == act::upl ? "upper limit" : "lower limit") + ", " +
                      plural(m, "assignment") + ".");
      };
    case act::peaks:
    case act::xpk:
    case act::sparky:
      putpik(iuwrite, s.kind == act::peaks ? 0 : s.kind == act::xpk ? 1 : 2, s.spec,
                    s.reference, s.names, n, m);
      return [&s, n, m] {
        putlin(2, strp(s.label) + " peak list " + fileq(s) + " written, " + plural(n, "peak") +
                      ", " + plural(m, "assignment") + ".");
      };
    case act::assign:
      putass(iuwrite, n, m);
      return [&s, n, m] {
        putlin(2, "Assignment list " + fileq(s) + " written, " + plural(n, "peak") + ", " +
                      plural(m, "assignment") + ".");
      };
    case act::prot:
    case act::bmrb:
      putpro(iuwrite, s.list, s.kind == act::prot ? 1 : s.details ? 3 : 2, s.nmrstar,
                    s.multiple, n);
      return [&s, n] {
        putlin(2, "Chemical shift list " + fileq(s) + " written, " +
                      plural(n, "chemical shift") + ".");
      };
    case act::nef:
      putnef(iuwrite, s.data, std::string(s.version), s.nefver, s.list, s.file);
      return [&s] { putlin(2, "NMR exchange format file " + fileq(s) + " written:"); };
    case act::none:
      break;
  }
  return {};
}

}  // namespace

const actlist& wract = tab;

void writef(Array<std::string>& words, int n, std::string_view version) {
  if (n < 1) {
    errmsg("Missing parameter \"file\".");
    return;
  }
  wrstmt s;
  s.version = version;
  const std::string w1(rtrim(words(1)));
  const std::size_t p = w1.rfind('.'), q = w1.rfind('/');
  const bool ext = p != std::string::npos && (q == std::string::npos || p > q);
  if (ext) {
    s.action = std::string(rtrim(w1.substr(p + 1, 20)));
    params(words, n, "file=* ** append");
  } else {
    if (const int k = actsel("write", tab, words, n)) s.action = tab.name(k);
  }
  if (haverr()) return;
  s.file = std::string(rtrim(getpar("file"))).substr(0, maxfil);
  s.append = option("append");
  setcmd("write " + s.action);
  if (nr < 1 && s.action != "lib") {
    errmsg("No sequence present.");
    return;
  }
  chknam(s.file, fileuse::write);
  // The whole statement is checked before the file is opened, which empties it.
  const int k = tab.find(s.action);
  if (k == 0) {
    errmsg("Unknown file type " + strq(s.action) + ".");
    return;
  }
  s.kind = tab[k].run;
  s.opts = tab[k].spec;
  if (!options(s, words, n) || !avail(s)) return;
  if (!openout(iuwrite, s.file, s.append ? units::mode::append : units::mode::write)) return;
  for (int a = 1; a <= na; ++a) pseutr(a, anamo(a));
  const summary done = run(s);
  // A writer stopped by an error leaves an existing file as it was; the summary follows
  // the file's completion, so that a write that fails reports only its error.
  if (!closeout(iuwrite, haverr()) || !done) return;
  done();
}

}  // namespace korva

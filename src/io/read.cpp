#include "io/read.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/limits.h"
#include "base/msg.h"
#include "base/ossvc.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "io/acofile.h"
#include "io/angfile.h"
#include "io/ccofile.h"
#include "io/datfil.h"
#include "io/dcofile.h"
#include "io/getcor.h"
#include "io/getlib.h"
#include "io/getseq.h"
#include "io/nef.h"
#include "io/pcsfile.h"
#include "io/peaks.h"
#include "io/prot.h"
#include "io/rdcfile.h"
#include "io/readers.h"
#include "io/xplstm.h"
#include "lang/acttab.h"
#include "lang/params.h"
#include "molecule/build.h"
#include "molecule/iniseq.h"
#include "molecule/libchk.h"

namespace korva {

namespace {

using namespace korvadata;

// One read statement: the words left for the action's options, the action, the file name
// and the unknown mode.
struct rdstmt {
  Array<std::string> w{"w"};
  int n = 0;
  std::string action;
  std::string file;
  int mode = 0;
};

// Closes the read unit when the command ends, whatever happened after it was opened.
struct unitguard {
  ~unitguard() { units::close(iuread); }
};

// Whether the routines an action needs are present; otherwise the one error.
bool avail(const rdstmt& s, bool have) {
  if (!have) notavl("The file type \"" + s.action + "\"");
  return have;
}

bool rewnd(const rdstmt& s) {
  units::close(iuread);
  return opendata(iuread, s.file);
}

void rdlib(rdstmt& s) {
  const bool append = option("append");
  if (!append) {
    naa = nattyp = maxdih = maxat = 0;
    spectradata::nspec = 0;
  }
  const int n0 = naa;
  getlib(iuread, s.mode);
  // The sequence was built from the library it replaces: it no longer counts as present
  // once that library is gone, also when the new one could not be read.
  if (!append || !haverr()) nr = 0;
  if (haverr()) return;
  putlin(2, "Library file " + strq(s.file) + " read, " + plural(naa - n0, "residue type") + ".");
  libchk();
}

void rdseq(rdstmt& s) {
  getseq(iuread, s.mode);
  if (haverr()) return;
  iniseq();
  if (haverr()) return;
  putlin(2, "Sequence file " + strq(s.file) + " read, " + plural(nr, "residue") + ".");
}

// Structures of a conformer, DG coordinate or PDB file.
void rdstr(rdstmt& s) {
  const bool ang = s.action == "ang";
  std::string label = "Angle file", chains;
  int form = 0, styp = 1;
  if (!ang) {
    chains = getpar("chains").substr(0, 80);
    styp = option("rigid") ? 2 : option("flexible") ? 1 : 0;
    if (s.action == "cor") {
      label = "DG coordinate file";
      form = 1;
    } else {
      label = "PDB coordinate file";
      form = option("bfactor") ? 2 : 3;
    }
  }
  const bool newseq = nr == 0 || option("new");
  i0styp = styp;
  if (newseq) {
    extseq(iuread, form, chains, s.mode);
    if (haverr()) return;
    iniseq();
    if (haverr()) return;
    putlin(2, "Sequence read from file " + strq(s.file) + ", " + plural(nr, "residue") + ".");
    if (!rewnd(s)) return;
  }
  i0styp = styp;
  const int nstr = target.allocated() ? target.ubound() : 0;
  // With append the new structures follow the last stored one: a free slot between stored
  // structures is kept free rather than letting the new ones overwrite those after it.
  int c = 0;
  if (option("append"))
    for (int k = 1; k <= nstr; ++k)
      if (target(k) >= 0.0) c = k;
  if (c == 0 && istyp.allocated()) istyp(0) = 1;

  int line = 0, nmiss = -1, nfree = -1, nren = 0;
  auto readone = [&] {
    // A structure read from a file takes nothing of an earlier calculation into its slot:
    // its atoms stand where their names say (the identity swap map, no stereospecific
    // assignment unless the file is named by one), and the whole is neither rotated nor
    // moved, so that what is read does not depend on what ran before.
    idmap();
    unitrb();
    if (ang)
      getang(iuread, tf, line, s.mode);
    else
      getcor(iuread, form, chains, tf, line, s.mode, nmiss, nfree, nren);
    return !haverr();
  };
  // Pairs that a flexible structure names otherwise than the file are never renamed silently.
  auto renamed = [](int npair, int nstr) {
    if (npair > 0)
      wrnmsg(plural(npair, "diastereotopic pair") + " in " + plural(nstr, "flexible structure") +
             " named by the covalent geometry of the library, not as in the file.");
  };
  if (havpar("structure")) {
    // The N-th structure of the file becomes the current one; the bundle is not touched.
    const int nth = iparam("structure");
    for (int k = 1; k <= nth; ++k) {
      if (line < 0) {
        errmsg(label + " does not contain enough structures.");
        return;
      }
      if (!readone()) return;
    }
    renamed(nren, 1);
    putlin(2, std::string(i0styp == 1 ? "Flexible" : "Rigid") + " structure " + strq(s.file) +
                  " read, f = " + realp(tf, 5) + ".");
    return;
  }
  for (int k = 1; k <= nsstr; ++k)
    if (isstr(k) > c) {
      nsstr = k - 1;
      break;
    }
  for (int k = c + 1; k <= nstr; ++k) {
    target(k) = freestr;
    istyp(k) = 1;
  }
  int nflex = 0, nrig = 0, npair = 0, nstrp = 0;
  for (int k = c + 1;; ++k) {
    if (!ang) i0styp = styp;
    if (!readone()) return;
    npair += nren;
    if (nren > 0) ++nstrp;
    copstr(0, k);
    isstr(++nsstr) = k;
    if (i0styp == 1) {
      ++nflex;
      putlin(4, "Flexible structure " + intp(k) + " read, f = " + realp(tf, 5) + ".");
    } else {
      ++nrig;
      putlin(4, "Rigid structure " + intp(k) + " read, f = " + realp(tf, 5) + ".");
    }
    if (line < 0) break;
  }
  copstr(1, 0);
  renamed(npair, nstrp);
  const std::string head = label + " " + strq(s.file) + " read, ";
  if (nflex == 0)
    putlin(2, head + plural(nrig, "rigid conformer") + ".");
  else if (nrig == 0)
    putlin(2, head + plural(nflex, "flexible conformer") + ".");
  else
    putlin(2, head + intp(nflex) + " flexible, " + plural(nrig, "rigid conformer") + ".");
}

// Upper (upl) and lower (lol) distance limits; lower limits are stored negated.
void rddco(rdstmt& s) {
  const int kind = s.action == "upl" ? 1 : -1;
  if (!option("append")) {
    // The restraints of the other kind stay, moved to the front in their order.
    int keep = 0;
    for (int i = 1; i <= ndco;) {
      int j = i + 1;
      while (j <= ndco && indco(j) <= 0) ++j;
      if (indco(i) > 0 && dco(i) * kind < 0.0)
        for (int k = i; k < j; ++k) copdco(k, ++keep);
      i = j;
    }
    ndco = keep;
  }
  const int n0 = ndco;
  getdco(iuread, s.mode, option("ordered"));
  if (haverr()) return;
  if (kind < 0)
    for (int i = n0 + 1; i <= ndco; ++i) dco(i) = -dco(i);
  int nnew = 0, nall = 0, nuna = 0;
  for (int i = 1; i <= ndco; ++i) {
    if (indco(i) > 0) ++nall;
    if (indco(i) > 0 && i > n0) ++nnew;
    if (indco(i) == 1) ++nuna;
  }
  putlin(2, "Distance restraint file " + strq(s.file) + " read, " +
                plural(nnew, kind > 0 ? "upper limit" : "lower limit") + ", " +
                plural(ndco - n0, "assignment") + ".");
  putlin(4, "Total: " + plural(nall, "distance restraint") + ", " + plural(ndco, "assignment") +
                ".");
  putlin(4, "Total: " + plural(nuna, "unambiguous distance restraint") + ".");
}

void rdaco(rdstmt& s) {
  if (!option("append")) naco = 0;
  const int n0 = naco;
  getaco(iuread, s.mode, iparam("type"));
  if (haverr()) return;
  // The torsion angles restrained by the new restraints, each counted once.
  Array<bool> seen{"seen"};
  lalo(seen, nd, 0);
  seen.fill(false);
  int nang = 0;
  for (int i = n0 + 1; i <= naco; ++i) {
    const int k = iacod(i);
    if (k < 1 || k > nd || seen(k)) continue;
    seen(k) = true;
    ++nang;
  }
  putlin(2, "Angle restraint file " + strq(s.file) + " read, " + plural(naco - n0, "restraint") +
                " for " + plural(nang, "angle") + ".");
}

void rdcco(rdstmt& s) {
  if (!option("append")) ncco = 0;
  const int n0 = ncco;
  getcco(iuread, s.mode);
  if (haverr()) return;
  putlin(2, "Coupling constants file " + strq(s.file) + " read, " +
                plural(ncco - n0, "coupling") + ".");
}

void rdrdc(rdstmt& s) {
  if (!option("append")) nrten = nrdc = 0;
  const int n0 = nrdc;
  getrdc(iuread, option("notensor"), s.mode);
  if (haverr()) return;
  putlin(2, "RDC restraint file " + strq(s.file) + " read, " + plural(nrdc - n0, "restraint") +
                ".");
}

void rdcsa(rdstmt& s) {
  if (!avail(s, rdhook.getcsa != nullptr)) return;
  if (!option("append")) ncsa = 0;
  const int n0 = ncsa;
  rdhook.getcsa(iuread, s.mode);
  if (haverr()) return;
  putlin(2, "CSA restraint file " + strq(s.file) + " read, " + plural(ncsa - n0, "restraint") +
                ".");
}

void rdpcs(rdstmt& s) {
  if (!option("append")) npcs = 0;
  const int n0 = npcs;
  getpcs(iuread, s.mode);
  if (haverr()) return;
  putlin(2, "Pseudocontact shift restraint file " + strq(s.file) + " read, " +
                plural(npcs - n0, "restraint") + ".");
}

void rdxpl(rdstmt& s) {
  int cnt[4] = {0, 0, 0, 0};
  getxpl(iuread, option("append"), s.mode, cnt[0], cnt[1], cnt[2], cnt[3]);
  if (haverr()) return;
  static constexpr const char* noun[4] = {"distance restraint", "angle restraint",
                                          "rdc restraint", "csa restraint"};
  for (int k = 0; k < 4; ++k)
    if (cnt[k] > 0)
      putlin(2, "XPLOR restraint file " + strq(s.file) + " read, " + plural(cnt[k], noun[k]) +
                    ".");
}

// Rows lo..hi that start a peak, and those whose first two dimensions are both assigned.
void pkcount(int lo, int hi, int& npk, int& nass) {
  npk = nass = 0;
  for (int i = lo; i <= hi; ++i) {
    if (inpk(i) > 0) ++npk;
    if (ipa(1, i) > 0 && ipa(2, i) > 0) ++nass;
  }
}

void rdpik(rdstmt& s) {
  pikchg("read peaks");
  if (!option("append")) {
    pikcut(0);
    npkl = 0;
  }
  const int n0 = npeaks;
  ++npkl;
  alopkl();
  getpik(iuread, s.mode, getpar("filter"), getpar("format"), rparam("weight"),
         option("integrated"), option("assigned"), option("intensity"), option("killed"));
  if (haverr()) {
    --npkl;
    return;
  }
  const int l = npkl;
  pklnam(l) = s.file;
  for (int a = 1; a <= na; ++a) aobs(a, l) = true;
  int npk = 0, nass = 0;
  pkcount(n0 + 1, npeaks, npk, nass);
  putlin(2, "Peak list " + strq(s.file) + " read, " + plural(npk, "peak") + ", " +
                plural(nass, "assignment") + ".");
  const int is = ipspec(l);
  const bool known = is >= 1 && is <= spectradata::nspec;
  if (known) putlin(4, "Spectrum type: " + strp(spectradata::spec(is).name));
  if (npeaks > n0 && known) {
    for (int d = 1; d <= ndim(l); ++d) {
      const int e = iperm(d, l);
      double lo = ppm(e, n0 + 1), hi = lo;
      for (int i = n0 + 2; i <= npeaks; ++i) {
        lo = std::min(lo, ppm(e, i));
        hi = std::max(hi, ppm(e, i));
      }
      const std::string dn = e >= 1 && e <= 8 ? spectradata::spec(is).label[e - 1] : "";
      putlin(4, "Dimension " + intp(d) + ": " + strp(dn) + " (" + realf(lo, 0, 2) + ".." +
                    realf(hi, 0, 2) + " ppm)");
    }
  }
  pkcount(1, npeaks, npk, nass);
  putlin(4, "Total: " + plural(npk, "peak") + ", " + plural(nass, "assignment") + ".");
}

constexpr const char* shfopt = "deviation=0.0<=@r=1.0E10 reference append add multiple index";
constexpr const char* pikspec =
    "weight=0.0<=@r=1.0 filter=*= format=*= append integrated assigned intensity killed";

// A chemical shift list: for the peak lists present, or, with append, for the next one.
void rdpro(rdstmt& s) {
  const int form = s.action == "prot" ? 1 : s.action == "bmrb" ? 2 : 3;
  const bool ref = option("reference");
  const bool ref0 = refcsl;
  if (ref) refcsl = true;
  const int tl = option("append") ? npkl + 1 : 1;
  if (tl > npkl) {
    // The shifts wait in the arrays of one more list for the next peak list.
    const int keep = npkl;
    npkl = tl;
    alopkl();
    npkl = keep;
  }
  int count = 0;
  getpro(iuread, form, option("add"), rparam("deviation"), s.mode, tl, option("multiple"),
         option("index"), count);
  if (haverr()) return;
  cslnam(tl) = s.file;
  for (int k = tl; k <= std::max(tl, npkl); ++k) {
    for (int a = 1; a <= na; ++a) {
      if (k != tl) {
        iprot(a, k) = iprot(a, tl);
        shift(a, k) = shift(a, tl);
        dshift(a, k) = dshift(a, tl);
      }
      if (ref) {
        iprotr(a, k) = iprot(a, tl);
        shiftr(a, k) = shift(a, tl);
      } else if (tl == 1 && !ref0) {
        iprotr(a, k) = noprot;
        shiftr(a, k) = noshft;
      }
    }
    cslnam(k) = s.file;
  }
  putlin(2, "Chemical shift list " + strq(s.file) + " read, " + plural(count, "chemical shift") +
                ".");
}

// NEF chemical shifts; the options of the shift lists are accepted and not used. The
// summary counts the atoms with a shift in the first list.
void rdnef(rdstmt& s) {
  if (npkl == 0) {
    // As for a shift list: the shifts wait in the arrays of one list for the first peak
    // list, which would otherwise start that list afresh.
    npkl = 1;
    alopkl();
    npkl = 0;
  }
  getnef(iuread, s.mode);
  if (haverr()) return;
  int count = 0;
  if (iprot.allocated() && iprot.extent(2) >= 1)
    for (int a = 1; a <= std::min(na, iprot.extent(1)); ++a)
      if (iprot(a, 1) > 0) ++count;
  putlin(2, "NMR exchange format file " + strq(s.file) + " read, " + plural(count, "entry") + ".");
}

constexpr const char* strspec = "structure=0<@i=1 chains=*=* rigid flexible bfactor append new";

// The actions, compared by their exact names, each with its options.
constexpr action<void (*)(rdstmt&)> actions[] = {
    {"lib", "append", rdlib},
    {"seq", " ", rdseq},
    {"ang", "structure=0<@i=1 append new", rdstr},
    {"cor", strspec, rdstr},
    {"pdb", strspec, rdstr},
    {"upl", "ordered append", rddco},
    {"lol", "ordered append", rddco},
    {"aco", "type=@i=1 append", rdaco},
    {"cco", "append", rdcco},
    {"rdc", "notensor append", rdrdc},
    {"pcs", "append", rdpcs},
    {"peaks", pikspec, rdpik},
    {"xpk", pikspec, rdpik},
    {"prot", shfopt, rdpro},
    {"bmrb", shfopt, rdpro},
    {"nmrview", shfopt, rdpro},
    {"xplor", "append", rdxpl},
    {"csa", "append", rdcsa},
    {"nef", shfopt, rdnef},
};
constexpr acttab tab{"action file=@f.$action ** unknown=error|warning|skip=error", actions, false};

// Actions that run without a sequence.
bool noseq(std::string_view a) {
  return a == "lib" || a == "seq" || a == "ang" || a == "cor" || a == "pdb";
}

}  // namespace

const actlist& rdact = tab;

void readf(const Array<std::string>& words, int n) {
  if (n < 1) {
    errmsg("Missing parameter \"file\".");
    return;
  }
  rdstmt s;
  s.w = words;
  s.n = n;
  const std::string& first = s.w(1);
  const std::size_t p = first.rfind('.'), q = first.rfind('/');
  if (p != std::string::npos && (q == std::string::npos || p > q)) {
    // The extension names the action, exactly as written.
    s.action = first.substr(p + 1, 20);
    params(s.w, s.n, "file=* ** unknown=error|warning|skip=error");
  } else {
    if (const int k = actsel("read", tab, s.w, s.n)) s.action = tab.name(k);
  }
  if (haverr()) return;
  setcmd("read " + s.action);
  s.file = std::string(rtrim(getpar("file"))).substr(0, maxfil);
  s.mode = iparam("unknown") - 1;

  if (naa == 0 && s.action != "lib") {
    errmsg("No library present.");
    return;
  }
  if (nr == 0 && !noseq(s.action)) {
    errmsg("No sequence present.");
    return;
  }
  // The first unknown residue of this file is reported even when the last file ended with it.
  if (nr > 0) clrres();
  chknam(s.file);
  if (haverr()) return;
  unitguard guard;
  if (dexist(s.file)) {
    errmsg("Input file " + strq(s.file) + " cannot be opened.");
    return;
  }
  if (!opendata(iuread, s.file)) return;
  const int k = tab.find(s.action);
  if (k == 0) return errmsg("Unknown file type \"" + strp(s.action) + "\".");
  params(s.w, s.n, tab[k].spec);
  if (!haverr()) tab[k].run(s);
}

void reinit(const Array<std::string>& words, int n) {
  Array<std::string> w = words;
  params(w, n, rinspec);
  if (haverr() || nr == 0) return;
  nlink = nlink0;
  build();
  if (haverr()) return;
  nlink = nlink0;
  iniseq();
  if (haverr()) return;
  putlin(2, "Sequence re-initialized, " + plural(nr, "residue") + ".");
}

}  // namespace korva

// The distances command: the frame (action, defaults, restraint mask) with one table row per
// action, and the actions that select, count, edit and delete restraints. An action whose row
// has no handler answers that it is not available.
#include "distances/discon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/dcogroup.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "distances/ambig.h"
#include "distances/combin.h"
#include "distances/dcogen.h"
#include "distances/dcoinf.h"
#include "distances/dcosrt.h"
#include "distances/dcostat.h"
#include "distances/modify.h"
#include "distances/split.h"
#include "eval/func.h"
#include "lang/acttab.h"
#include "lang/params.h"
#include "molecule/geom.h"
#include "molecule/selpar.h"
#include "molecule/seltwo.h"

namespace korva {

namespace {

using namespace korvadata;

using handler = void (*)(const Array<bool>& mask);

// The first entry of the restraint that entry i belongs to.
int first(int i) { return indco(i) > 0 ? i : i + indco(i); }

int nrestr() {
  int k = 0;
  for (int i = 1; i <= ndco; ++i) k += indco(i) > 0 ? 1 : 0;
  return k;
}

// The line of a listed entry: the atoms smaller index first; the first listed entry of a
// restraint gives kind, bound and a weight other than 1, the further ones the atoms only.
void lstent(int i, bool full) {
  const int a = std::min(idcoa(1, i), idcoa(2, i)), b = std::max(idcoa(1, i), idcoa(2, i));
  const std::string pair = strp(adescr(a)) + " - " + strp(adescr(b));
  if (!full) {
    putlin(4, "      " + pair);
    return;
  }
  const double bnd = dco(first(i));
  putlin(4, std::string(bnd > 0.0 ? "Upper" : "Lower") + " " + pair + realf(std::abs(bnd), 7, 2) +
                "   " + (weidco(i) != 1.0 ? strp(fmtes(weidco(i), 9, 2)) : std::string()));
}

void selcnt(bool store, const Array<bool>& mask) {
  if (store)
    for (int i = 1; i <= ndco; ++i) dcosel(i) = mask(i);
  const bool list = inflev() >= 4;
  int ntouch = 0, nent = 0, last = 0;
  for (int i = 1; i <= ndco; ++i) {
    if (!mask(i)) continue;
    ++nent;
    const int f = first(i);
    if (f != last) ++ntouch;
    if (list) lstent(i, f != last);
    last = f;
  }
  putlin(2, intp(ntouch) + " of " + plural(nrestr(), "distance restraint") + ", " + intp(nent) +
                " of " + plural(ndco, "assignment") + " selected.");
}

void dselect(const Array<bool>& mask) {
  selcnt(true, mask);
}

void dcount(const Array<bool>& mask) {
  selcnt(false, mask);
}

// The text of an expression parameter, at most maxfil characters.
std::string exprof(std::string_view name) {
  return std::string(rtrim(std::string_view(getpar(name)).substr(0, maxfil)));
}


// New bounds of the selected entries from the expression text. Every result is checked
// before one is stored: a first entry must keep a bound that is not 0, since its further
// entries would otherwise join the restraint before it.
bool setbnd(const std::string& text, const Array<bool>& mask, int nsel) {
  Array<int> ent{"ent"};
  ialo(ent, nsel, 0);
  int k = 0;
  for (int i = 1; i <= ndco; ++i)
    if (mask(i)) ent(++k) = i;
  Array<std::string> names{"names"};
  salo(names, 5, 0);
  const char* vn[] = {"bound", "distance", "distdev", "distmin", "distmax"};
  for (int v = 1; v <= 5; ++v) names(v) = vn[v - 1];
  Array<int> types{"types"};
  ialo(types, 5, 0);
  types.fill(2);
  Array2<double> val{"val"};
  ralo2(val, nsel, 5, 0, 0);
  std::string low = text;
  locase(low);
  const bool dist = low.find("dist") != std::string::npos;
  for (int m = 1; m <= nsel; ++m) {
    const int i = ent(m);
    val(m, 1) = std::abs(dco(i));
    if (dist) {
      mdist(idcoa(1, i), idcoa(2, i), val(m, 2), val(m, 3), val(m, 4), val(m, 5));
    } else {
      for (int v = 2; v <= 5; ++v) val(m, v) = 0.0;
    }
  }
  Array<double> res{"res"};
  ralo(res, nsel, 0);
  int err = 0;
  rmeva(text, names, 5, nullptr, val.data(), nullptr, types, nsel, nsel, res.data(), err);
  if (err != 0) {
    illfun(text);
    return false;
  }
  for (int m = 1; m <= nsel; ++m) {
    const int i = ent(m);
    if (indco(i) > 0 && !(res(m) > 0.0)) {
      errmsg("Bound " + realf(res(m), 0, 2) + " for distance restraint " + intp(i) + " (" +
             strp(adesc(idcoa(1, i))) + " - " + strp(adesc(idcoa(2, i))) +
             ") is not positive; no bound set.");
      return false;
    }
  }
  // The kind comes from the restraint's first entry (a further entry holds the bound 0), so
  // that every entry of a lower limit stays a lower limit.
  for (int m = 1; m <= nsel; ++m) {
    const int i = ent(m);
    const double r = res(m) >= 0.0 ? res(m) : 0.0;
    dco(i) = dco(first(i)) < 0.0 ? -r : r;
  }
  // A further entry that received a bound of its own is a restraint of its own from now on.
  dcopoi();
  return true;
}

void dset(const Array<bool>& mask) {
  const std::string bnd = exprof("bound"), wei = exprof("weight"), cap = exprof("confine"),
                    cmb = exprof("combination");
  int nsel = 0;
  for (int i = 1; i <= ndco; ++i) nsel += mask(i) ? 1 : 0;
  if (nsel == 0) {
    putlin(2, "No distance restraints selected.");
    return;
  }
  // A placeholder fills a print slot of the message it is made for: one per line.
  auto done = [nsel](const char* part) {
    putlin(2, std::string(part) + " of " + plural(nsel, "distance restraint") + " set.");
  };
  if (!bnd.empty()) {
    if (!setbnd(bnd, mask, nsel)) return;
    done("Bound");
  }
  if (!wei.empty()) {
    if (!setfun(wei, "weight", weidco, mask, ndco)) return;
    done("Weight");
  }
  if (!cap.empty()) {
    const bool ok = setfun(cap, "confine", dcocap, mask, ndco);
    indcap = 0;
    for (int i = 1; i <= ndco; ++i)
      if (dcocap(i) < capset) indcap = 1;
    if (!ok) return;
    done("Confinement");
  }
  if (!cmb.empty()) {
    if (!setfun(cmb, "combination", icombi, mask, ndco)) return;
    done("Combination class");
  }
}

void ddelete(const Array<bool>& mask) {
  int kept = 0, drop = 0;
  for (int i = 1; i <= ndco; ++i) {
    if (!mask(i)) {
      copdco(i, ++kept);
      continue;
    }
    ++drop;
    // The next entry of the restraint becomes its first and keeps the restraint's bound.
    if (indco(i) > 1) {
      dco(i + 1) = dco(i);
      indco(i + 1) = indco(i) - 1;
    }
  }
  putlin(2, plural(drop, "distance restraint") + " deleted.");
  ndco = kept;
  dcopoi();
}

void dunique(const Array<bool>& mask) {
  const int before = nrestr();
  // The mark is a flag of its own: a weight may be negative before.
  Array<bool> gone{"gone"};
  lalo(gone, ndco, 0);
  gone.fill(false);
  Array<std::uint64_t> sig{"sig"};
  dcosig(sig);
  for (int i = 2; i <= ndco; ++i) {
    if (!mask(i) || indco(i) < 1) continue;
    for (int j = 1; j < i; ++j) {
      if (!mask(j) || indco(j) != indco(i) || sig(j) != sig(i) || dco(i) * dco(j) <= 0.0 ||
          !dcoeq(i, j))
        continue;
      gone(dco(i) > dco(j) ? i : j) = true;
    }
  }
  int kept = 0;
  // Copies overwrite entries behind the current one: k is taken first.
  for (int i = 1, k; i <= ndco; i += k) {
    k = indco(i);
    if (gone(i)) continue;
    double w = weidco(i), q = qfdco(i);
    for (int m = 0; m < k; ++m) {
      w = std::max(w, weidco(i + m));
      q = std::max(q, qfdco(i + m));
      copdco(i + m, kept + 1 + m);
    }
    weidco(kept + 1) = w;
    qfdco(kept + 1) = q;
    kept += k;
  }
  ndco = kept;
  putlin(2, plural(before - nrestr(), "duplicate distance restraint") + " deleted.");
}

void dstat(const Array<bool>& mask) {
  dcosta(mask);
}

void dcheck(const Array<bool>& mask) {
  dcochk(mask);
}

void dcompare(const Array<bool>& mask) {
  dcocmp(mask);
}

void dcalc(const Array<bool>&) {
  dcocal();
}

void dsort(const Array<bool>&) {
  dcosrt();
  putlin(2, "Distance restraints sorted.");
}

void dmake(const Array<bool>&) {
  dcomak();
}

void dvdw(const Array<bool>&) {
  dcovdw();
}

void dhbond(const Array<bool>&) {
  dcohbo();
}

void dshort(const Array<bool>&) {
  dcosho();
}

void dexpand(const Array<bool>&) {
  dcoexp();
}

void dstexp(const Array<bool>& mask) {
  dcostx(mask);
}

void dcorrect(const Array<bool>& mask) {
  dcocor(mask);
}

void dfalsify(const Array<bool>& mask) {
  dcofal(mask);
}

void dmodify(const Array<bool>&) {
  moddco(!option("pseudoonly"));
}

void dmultiple(const Array<bool>&) {
  modmul();
}

void dcombine(const Array<bool>& mask) {
  double lo = 0.0, hi = 0.0;
  rrange("support", lo, hi);
  combin(mask, iparam("distance"), iparam("combination"), iparam("sort"), option("equal"), lo,
         hi, rparam("weightkeep"));
}

void dsplitc(const Array<bool>& mask) {
  dsplit(mask, rparam("keep"), rparam("exponent"), rparam("extension"));
}

void dinform(const Array<bool>& mask) {
  dcoinf(mask, iparam("method"), rparam("spread"), rparam("importance"), rparam("report"),
           rparam("radius"));
}

void dambig(const Array<bool>& mask) {
  dcoamb(mask, rparam("violation"), rparam("contribution"));
}

// Flag of an action that reads the restraint mask from "selection" before its own parameters.
constexpr unsigned sel = 1;

constexpr action<handler> actions[] = {
    {"select", " ", dselect, sel},
    {"count", " ", dcount, sel},
    {"set", "bound=*= weight=*= confine=*= combination=*= ", dset, sel},
    {"delete", " ", ddelete, sel},
    {"make",
     "first=* second=* levels=@ii=-99999..99999 distance=@rr=0.0..99999.9 "
     "upl=0.0<@r=1.0 lol=0.0<@r=1.0 weight=0.0<@r=1.0 confine=@r=1.0E20 ambiguous",
     dmake},
    {"calculate", "first=* second=* levels=@ii=-99999..99999 distance=@rr=0.0..99999.9 ", dcalc},
    {"vdw", "first=* second=* limit=@r=-1.0 increment=@r=0.0 levels=@ii=-99999..99999", dvdw},
    {"hbond",
     "donors=*=* acceptors=*=* distance=0.0<@r=3.5 angledonor=0.0<@r=90.0 "
     "angleacceptor=0.0<@r=75.0 structures=0<@i=# weight=@r=1.0 ambiguous append",
     dhbond},
    {"stat", " ", dstat, sel},
    {"check", " ", dcheck, sel},
    {"modify", "pseudoonly", dmodify},
    {"compare", " ", dcompare, sel},
    {"unique", " ", dunique, sel},
    {"correct", " ", dcorrect, sel},
    {"falsify", "fraction=@r=0.05 shiftdev=@r=100000.0 resshift=@i=100000", dfalsify, sel},
    {"short", "atoms=*=* distance=0.0<@r=9.0 structure append", dshort},
    {"multiple", " ", dmultiple},
    {"stereoexpand", "shrink", dstexp, sel},
    {"expand", " ", dexpand},
    {"combine",
     "distance=dsum|dsumav|dmax=dsum support=@rr=0.0..1.0E10 weightkeep=@r=-1.0 "
     "combination=fourfour|twoone=fourfour sort=level|individual|residue=level equal",
     dcombine, sel},
    {"split", "keep=@r=0.25 exponent=@r=6.0 extension=@r=1.0", dsplitc, sel},
    {"information",
     "method=angles|structure=angles importance=@r=10000.0 report=@r=1.0 spread=@r=0.5 "
     "radius=@r=20.0 ",
     dinform, sel},
    {"sort", " ", dsort},
    {"ambiguous", "violation=@r=1.0E10 contribution=@r=0.0", dambig, sel},
};
constexpr acttab tab{"action=select **", actions};

}  // namespace

const actlist& dcoact = tab;

void discon(std::string_view, const Array<std::string>& in, int nin) {
  Array<std::string> words = in;
  int n = nin;
  const int k = actsel("distances", tab, words, n);
  if (k == 0) return;
  const action<handler>& act = tab[k];
  if (!act.run) return notavl("The distances action \"" + std::string(act.name) + "\"");
  Array<bool> mask{"mask"};
  if (act.flags & sel) {
    params(words, n, "selection=*= **");
    if (haverr()) return;
    getsel("selection", selmode::dco, mask);
    if (haverr()) return;
  }
  // "#" in the parameters of hbond: three quarters of the selected structures, at least 1.
  params(words, n, actdef(act.spec, intstr(std::max(1, 3 * nsstr / 4))));
  if (haverr()) return;
  act.run(mask);
}

}  // namespace korva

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
#include "lang/params.h"
#include "molecule/geom.h"
#include "molecule/selpar.h"
#include "molecule/seltwo.h"

namespace korva {

namespace {

using namespace korvadata;

using handler = void (*)(Array<std::string>& words, int& n, const Array<bool>& mask);

// The first entry of the restraint that entry i belongs to.
int first(int i) { return indco(i) > 0 ? i : i + indco(i); }

int nrestr() {
  int k = 0;
  for (int i = 1; i <= ndco; ++i) k += indco(i) > 0 ? 1 : 0;
  return k;
}

// Parses the action's own parameters; false after an error.
bool own(Array<std::string>& words, int& n, std::string_view spec) {
  params(words, n, spec);
  return !haverr();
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

void dselect(Array<std::string>& words, int& n, const Array<bool>& mask) {
  if (own(words, n, " ")) selcnt(true, mask);
}

void dcount(Array<std::string>& words, int& n, const Array<bool>& mask) {
  if (own(words, n, " ")) selcnt(false, mask);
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
  for (int m = 1; m <= nsel; ++m) {
    const int i = ent(m);
    const double r = res(m) >= 0.0 ? res(m) : 0.0;
    dco(i) = dco(i) < 0.0 ? -r : r;
  }
  // A further entry that received a bound of its own is a restraint of its own from now on.
  dcopoi();
  return true;
}

void dset(Array<std::string>& words, int& n, const Array<bool>& mask) {
  if (!own(words, n, "bound=*= weight=*= confine=*= combination=*= ")) return;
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

void ddelete(Array<std::string>& words, int& n, const Array<bool>& mask) {
  if (!own(words, n, " ")) return;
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

void dunique(Array<std::string>& words, int& n, const Array<bool>& mask) {
  if (!own(words, n, " ")) return;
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

void dstat(Array<std::string>& words, int& n, const Array<bool>& mask) {
  if (own(words, n, " ")) dcosta(mask);
}

void dcheck(Array<std::string>& words, int& n, const Array<bool>& mask) {
  if (own(words, n, " ")) dcochk(mask);
}

void dcompare(Array<std::string>& words, int& n, const Array<bool>& mask) {
  if (own(words, n, " ")) dcocmp(mask);
}

void dcalc(Array<std::string>& words, int& n, const Array<bool>&) {
  if (!own(words, n,
           "first=* second=* levels=@ii=-99999..99999 "
           "distance=@rr=0.0..99999.9 "))
    return;
  dcocal();
}

void dsort(Array<std::string>& words, int& n, const Array<bool>&) {
  if (!own(words, n, " ")) return;
  dcosrt();
  putlin(2, "Distance restraints sorted.");
}

void dmake(Array<std::string>& words, int& n, const Array<bool>&) {
  if (own(words, n,
          "first=* second=* levels=@ii=-99999..99999 "
          "distance=@rr=0.0..99999.9 "
          "upl=0.0<@r=1.0 lol=0.0<@r=1.0 "
          "weight=0.0<@r=1.0 confine=@r=1.0E20 ambiguous"))
    dcomak();
}

void dvdw(Array<std::string>& words, int& n, const Array<bool>&) {
  if (own(words, n,
          "first=* second=* limit=@r=-1.0 increment=@r=0.0 levels=@ii=-99999..99999"))
    dcovdw();
}

void dhbond(Array<std::string>& words, int& n, const Array<bool>&) {
  const std::string nstr = intstr(std::max(1, 3 * nsstr / 4));
  if (own(words, n,
          "donors=*=* acceptors=*=* distance=0.0<@r=3.5 angledonor=0.0<@r=90.0 "
          "angleacceptor=0.0<@r=75.0 "
          "structures=0<@i=" +
              nstr + " weight=@r=1.0 ambiguous append"))
    dcohbo();
}

void dshort(Array<std::string>& words, int& n, const Array<bool>&) {
  if (own(words, n, "atoms=*=* distance=0.0<@r=9.0 structure append")) dcosho();
}

void dexpand(Array<std::string>& words, int& n, const Array<bool>&) {
  if (own(words, n, " ")) dcoexp();
}

void dstexp(Array<std::string>& words, int& n, const Array<bool>& mask) {
  if (own(words, n, "shrink")) dcostx(mask);
}

void dcorrect(Array<std::string>& words, int& n, const Array<bool>& mask) {
  if (own(words, n, " ")) dcocor(mask);
}

void dfalsify(Array<std::string>& words, int& n, const Array<bool>& mask) {
  if (own(words, n, "fraction=@r=0.05 shiftdev=@r=100000.0 resshift=@i=100000")) dcofal(mask);
}

void dmodify(Array<std::string>& words, int& n, const Array<bool>&) {
  if (own(words, n, "pseudoonly")) moddco(!option("pseudoonly"));
}

void dmultiple(Array<std::string>& words, int& n, const Array<bool>&) {
  if (own(words, n, " ")) modmul();
}

void dcombine(Array<std::string>& words, int& n, const Array<bool>& mask) {
  if (!own(words, n,
           "distance=dsum|dsumav|dmax=dsum support=@rr=0.0..1.0E10 weightkeep=@r=-1.0 "
           "combination=fourfour|twoone=fourfour "
           "sort=level|individual|residue=level equal"))
    return;
  double lo = 0.0, hi = 0.0;
  rrange("support", lo, hi);
  combin(mask, iparam("distance"), iparam("combination"), iparam("sort"), option("equal"), lo,
         hi, rparam("weightkeep"));
}

void dsplitc(Array<std::string>& words, int& n, const Array<bool>& mask) {
  if (own(words, n, "keep=@r=0.25 exponent=@r=6.0 extension=@r=1.0"))
    dsplit(mask, rparam("keep"), rparam("exponent"), rparam("extension"));
}

void dinform(Array<std::string>& words, int& n, const Array<bool>& mask) {
  if (own(words, n,
          "method=angles|structure=angles importance=@r=10000.0 report=@r=1.0 "
          "spread=@r=0.5 radius=@r=20.0 "))
    dcoinf(mask, iparam("method"), rparam("spread"), rparam("importance"), rparam("report"),
           rparam("radius"));
}

void dambig(Array<std::string>& words, int& n, const Array<bool>& mask) {
  if (own(words, n, "violation=@r=1.0E10 contribution=@r=0.0"))
    dcoamb(mask, rparam("violation"), rparam("contribution"));
}

struct action {
  const char* name;
  bool sel;     // reads the restraint mask from "selection"
  handler run;  // nullptr: not available
};

// In the order of the action parameter's alternatives.
constexpr action actions[] = {
    {"select", true, dselect},
    {"count", true, dcount},
    {"set", true, dset},
    {"delete", true, ddelete},
    {"make", false, dmake},
    {"calculate", false, dcalc},
    {"vdw", false, dvdw},
    {"hbond", false, dhbond},
    {"stat", true, dstat},
    {"check", true, dcheck},
    {"modify", false, dmodify},
    {"compare", true, dcompare},
    {"unique", true, dunique},
    {"correct", true, dcorrect},
    {"falsify", true, dfalsify},
    {"short", false, dshort},
    {"multiple", false, dmultiple},
    {"stereoexpand", true, dstexp},
    {"expand", false, dexpand},
    {"combine", true, dcombine},
    {"split", true, dsplitc},
    {"information", true, dinform},
    {"sort", false, dsort},
    {"ambiguous", true, dambig},
};

}  // namespace

void discon(std::string_view, const Array<std::string>& in, int nin) {
  Array<std::string> words = in;
  int n = nin;
  params(words, n,
         "action=select|count|set|delete|make|calculate|vdw|hbond|stat|check|modify|compare|"
         "unique|correct|falsify|short|"
         "multiple|stereoexpand|expand|combine|split|information|"
         "sort|ambiguous=select **");
  if (haverr()) return;
  const action& act = actions[iparam("action") - 1];
  setcmd(std::string("distances ") + act.name);
  if (!act.run) return notavl(std::string("The distances action \"") + act.name + "\"");
  Array<bool> mask{"mask"};
  if (act.sel) {
    params(words, n, "selection=*= **");
    if (haverr()) return;
    getsel("selection", selmode::dco, mask);
    if (haverr()) return;
  }
  act.run(words, n, mask);
}

}  // namespace korva

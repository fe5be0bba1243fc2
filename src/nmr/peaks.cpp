// The peaks command: the frame (action, defaults, peak mask) with one table row per action,
// and the actions that select, count, set, delete and unassign peak rows and set the volumes
// back from the upper limits. An action whose row has no handler answers that it is not
// available.
#include "nmr/peaks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/pikgroup.h"
#include "eval/func.h"
#include "lang/acttab.h"
#include "lang/params.h"
#include "molecule/selpar.h"
#include "molecule/seltwo.h"
#include "nmr/makpik.h"
#include "nmr/overlap.h"
#include "nmr/pikcal.h"
#include "nmr/pikedt.h"
#include "nmr/pikmatch.h"
#include "nmr/plink.h"
#include "nmr/psplit.h"

namespace korva {

namespace {

using namespace korvadata;

using handler = void (*)(const Array<bool>& mask);

int nselected(const Array<bool>& mask) {
  int k = 0;
  for (int i = 1; i <= npeaks; ++i) k += mask(i) ? 1 : 0;
  return k;
}

bool atomok(int a) { return a >= 1 && a <= na; }

// The 38 columns of the atoms and the upper limit of row i in a listing: the descriptors
// of the atoms of dimensions 1 and 2 in columns 1-14 and 16-29, the limit in 31-38.
std::string atmfld(int i) {
  std::string f(38, ' ');
  for (int d = 1; d <= 2; ++d) {
    const int a = ipa(d, i);
    if (atomok(a)) f.replace(d == 1 ? 0 : 15, lendsc, adescr(a).substr(0, lendsc));
  }
  if (pupl(i) < 10000.0) f.replace(30, 8, fmtf(pupl(i), 8, 2));
  return f;
}

// The listing line of row i; a row of the peak listed last gives its atoms only, under
// those of the peak's line.
void lstrow(int i, bool main) {
  const int l = ipkl(i);
  const int nd = l >= 1 && l <= npkl ? std::clamp(ndim(l), 0, 8) : 0;
  std::string line;
  if (main) {
    line = fmti(npk(i), 6) + " ";
    for (int d = 1; d <= nd; ++d) line += fmtf(ppm(d, i), 8, 3);
    line += fmtes(vol(i), 11, 3) + " " + atmfld(i);
  } else {
    line = std::string(8 * nd + 19, ' ') + atmfld(i).substr(0, 30);
  }
  putlin(4, strp(rtrim(line)));
}

void selcnt(bool store, const Array<bool>& mask) {
  if (store)
    for (int i = 1; i <= npeaks; ++i) psel(i) = mask(i);
  const bool list = inflev() >= 4;
  // A selected row starts a selected peak unless it belongs to the peak of the selected
  // row before it (rows of another list or another peak of the same number do not).
  int npeak = 0, nspk = 0, nrow = 0, last = 0;
  for (int i = 1; i <= npeaks; ++i) {
    if (inpk(i) > 0) ++npeak;
    if (!mask(i)) continue;
    ++nrow;
    const int f = inpk(i) >= 1 ? i : i + inpk(i);
    const bool fresh = f != last;
    if (fresh) ++nspk;
    if (list) lstrow(i, fresh);
    last = f;
  }
  putlin(2, intp(nspk) + " of " + plural(npeak, "peak") + ", " + intp(nrow) + " of " +
                plural(npeaks, "assignment") + " selected.");
}

void pselect(const Array<bool>& mask) {
  selcnt(true, mask);
}

void pcount(const Array<bool>& mask) {
  selcnt(false, mask);
}

// The text of an expression parameter, at most maxfil characters.
std::string exprof(std::string_view name) {
  return std::string(rtrim(std::string_view(getpar(name)).substr(0, maxfil)));
}

// New volumes of the selected rows from an expression over their volumes, intensities and
// upper limits. Each row is evaluated by itself, so that a function without arguments
// (rand, gauss) gives each row a value of its own; nothing changes after a failure.
bool setvol(const std::string& text, const Array<bool>& mask, int nsel) {
  Array<std::string> names{"names"};
  salo(names, 3, 0);
  names(1) = "volume", names(2) = "intensity", names(3) = "upl";
  Array<int> types{"types"};
  ialo(types, 3, 0);
  types.fill(2);
  Array2<double> val{"val"};
  ralo2(val, 1, 3, 0, 0);
  Array<double> res{"res"};
  ralo(res, std::max(nsel, 1), 0);
  int m = 0;
  for (int i = 1; i <= npeaks; ++i) {
    if (!mask(i)) continue;
    val(1, 1) = vol(i);
    val(1, 2) = nvpeak(i).intread;
    val(1, 3) = pupl(i);
    int err = 0;
    rmeva(text, names, 3, nullptr, val.data(), nullptr, types, 1, 1, res.ptr(++m), err);
    if (err != 0) {
      illfun(text);
      return false;
    }
  }
  m = 0;
  for (int i = 1; i <= npeaks; ++i)
    if (mask(i)) vol(i) = res(++m);
  return true;
}

// New values a(i) of the selected rows from an expression in the variable name, each row
// evaluated by itself (as the volume above); a unchanged after a failure.
template <class T>
bool setrow(const std::string& text, const std::string& name, Array<T>& a,
            const Array<bool>& mask) {
  Array<T> x{"x"}, all = a;
  alo(x, 1, 0);
  Array<bool> one{"one"};
  lalo(one, 1, 0);
  one(1) = true;
  for (int i = 1; i <= npeaks; ++i) {
    if (!mask(i)) continue;
    x(1) = a(i);
    if (!setfun(text, name, x, one, 1)) return false;
    all(i) = x(1);
  }
  for (int i = 1; i <= npeaks; ++i) a(i) = all(i);
  return true;
}

// New positions of dimension d of the selected rows; unchanged after a failure.
bool setppm(const std::string& text, int d, const Array<bool>& mask) {
  Array<double> x{"x"};
  ralo(x, std::max(npeaks, 1), 0);
  for (int i = 1; i <= npeaks; ++i) x(i) = ppm(d, i);
  if (!setrow(text, "ppm" + intstr(d), x, mask)) return false;
  for (int i = 1; i <= npeaks; ++i) ppm(d, i) = x(i);
  return true;
}

void pset(const Array<bool>& mask) {
  std::string ppmt[5];
  const std::string volt = exprof("volume"), uplt = exprof("upl"), numt = exprof("number"),
                    colt = exprof("color"), qft = exprof("quality"),
                    intt = exprof("integration");
  for (int d = 1; d <= 4; ++d) ppmt[d] = exprof("ppm" + intstr(d));
  const int nsel = nselected(mask);
  if (nsel == 0) {
    putlin(2, "No peaks selected.");
    return;
  }
  // A placeholder fills a print slot of the message it is made for: one per line.
  auto done = [nsel](const std::string& part) {
    putlin(2, part + " of " + plural(nsel, "peak") + " set.");
  };
  if (!volt.empty()) {
    if (!setvol(volt, mask, nsel)) return;
    done("Volume");
  }
  // Each further expression parameter in the fixed order; the first that fails ends the set.
  auto apply = [&](const std::string& t, const char* name, auto& a, const char* part) {
    if (t.empty()) return true;
    if (!setrow(t, name, a, mask)) return false;
    done(part);
    return true;
  };
  if (!apply(uplt, "upl", pupl, "Upper limit") || !apply(numt, "number", npk, "Peak number"))
    return;
  // Rows of one list with equal numbers next to each other are one peak, as a reader of the
  // written list takes them.
  if (!numt.empty()) pikpoi();
  if (!apply(colt, "color", icolor, "Color code") || !apply(qft, "quality", qf, "Quality factor"))
    return;
  for (int d = 1; d <= 4; ++d) {
    if (ppmt[d].empty()) continue;
    if (!setppm(ppmt[d], d, mask)) return;
    done("Dimension " + intstr(d) + " chemical shift");
  }
  if (!intt.empty()) {
    for (int i = 1; i <= npeaks; ++i)
      if (mask(i)) intmod(i) = intt.substr(0, 1);
    done("Integration mode");
  }
}

void pdelete(const Array<bool>& mask) {
  pikchg("peaks delete");
  int kept = 0;
  for (int i = 1; i <= npeaks; ++i)
    if (!mask(i)) coppik(i, ++kept);
  const int drop = npeaks - kept;
  pikcut(kept);
  putlin(2, plural(drop, "peak") + " deleted.");
  pikpoi();
  pikvol();
}

void punassign(const Array<bool>& mask) {
  pikchg("peaks unassign");
  const int dim = iparam("dimension");
  int count = 0;
  for (int i = 1; i <= npeaks; ++i) {
    if (!mask(i)) continue;
    ++count;
    if (dim == 0)
      for (int d = 1; d <= 8; ++d) ipa(d, i) = 0;
    else if (dim >= 1 && dim <= 8)
      ipa(dim, i) = 0;
  }
  // The first row of a peak stays; a further one while it keeps an assignment. Rows move
  // only upwards, so the counter of a row is read before anything overwrites it.
  int kept = 0;
  for (int i = 1; i <= npeaks; ++i) {
    bool keep = inpk(i) >= 1;
    for (int d = 1; d <= 8 && !keep; ++d) keep = ipa(d, i) != 0;
    if (keep) coppik(i, ++kept);
  }
  pikcut(kept);
  pikpoi();
  putlin(2, "Assignment of " + plural(count, "peak") + " deleted.");
}

void pcalib(const Array<bool>& mask) {
  pikcal(rparam("weight"), option("append"), option("simple"), mask);
}

void psimple(const Array<bool>& mask) {
  simcal(rparam("dref"), rparam("constant"), rparam("exponent"), mask);
}

// Volumes from the upper limits through the constant of each row's list; a row without a
// limit keeps its volume.
void pbackcal(const Array<bool>& mask) {
  const double ex = rparam("exponent");
  const bool cal = acal.allocated() && na >= 1 && acal.ubound(1) >= 1;
  for (int i = 1; i <= npeaks; ++i) {
    if (!mask(i) || !(pupl(i) > 0.0) || pupl(i) >= noupl) continue;
    const int l = ipkl(i);
    if (cal && l >= 1 && l <= acal.ubound(2)) vol(i) = acal(1, l) / std::pow(pupl(i), ex);
  }
  putlin(2, "Volume of " + plural(nselected(mask), "peak") + " backcalculated from upper limit.");
}

// Flag of an action that reads the peak mask from "selection" before its own parameters.
constexpr unsigned sel = 1;

constexpr action<handler> actions[] = {
    {"select", " ", pselect, sel},
    {"count", " ", pcount, sel},
    {"set",
     "volume=*= upl=*= number=*= color=*= ppm1=*= ppm2=*= ppm3=*= ppm4=*= "
     "quality=*= integration=*= ",
     pset, sel},
    {"delete", " ", pdelete, sel},
    {"link", "plot=@f.grf= mark=both|match|reference=both", pklink, sel},
    {"unique", "mode=average|maximal=average", punique, sel},
    {"deviations", " ", pdevia, sel},
    {"create", "distance=@rr=0.0..4.0 structures=0<@i=1 format=*= fromupl additional",
     pkcreate},
    {"unassign", "dimension=@i=0", punassign, sel},
    {"calibrate", "weight=@r=1.0 append simple", pcalib, sel},
    {"simplecal", "dref=@r=3.8 constant=@r=-1.0 exponent=@r=1.0..20.0=6.0", psimple, sel},
    {"distance", " ", pdistc, sel},
    {"filter", " ", pfilter, sel},
    {"purge", "window=*=star maxpeaks=@i=25", ppurge, sel},
    {"fit", "apply=@ii=0..0", pfit, sel},
    {"split", "keep=@r=0.25 exponent=@r=1.0..20.0=6.0 extension=@r=1.0", pksplt, sel},
    {"backcal", "exponent=@r=6.0", pbackcal, sel},
    {"expected", nullptr, nullptr},
    {"overlap", "action=pdeg|sim=pdeg dhydro=@r=0.03 dheavy=@r=0.3 ", overlap::ovlcmd},
    {"protonize", " ", pproton, sel},
    {"align", " ", palign, sel},
    {"match", "dimensions=* peaks=*= sigma=@r=1.0 maxpeaks=@i=10000 expected",
     peakmatch::pmatch},
    {"offset",
     "dimensions=* peaks=*= gridsize=@r=3.0 sigma=@r=1.0 lseed=@i=495234 "
     "optimization=*=gridsearch runs=@i=10 maxpeaks=@i=10000 auto",
     peakmatch::peakoffset},
};
constexpr acttab tab{"action=select **", actions};

}  // namespace

const actlist& pikact = tab;

void peaks(std::string_view, const Array<std::string>& in, int nin) {
  Array<std::string> words = in;
  int n = nin;
  const int k = actsel("peaks", tab, words, n);
  if (k == 0) return;
  const action<handler>& act = tab[k];
  if (act.name == "expected") return;  // accepted, does nothing
  if (!act.run) return notavl("The peaks action \"" + std::string(act.name) + "\"");
  Array<bool> mask{"mask"};
  if (act.flags & sel) {
    params(words, n, "selection=*= **");
    if (haverr()) return;
    getsel("selection", selmode::peaks, mask);
    if (haverr()) return;
  }
  params(words, n, act.spec);
  if (haverr()) return;
  act.run(mask);
}

}  // namespace korva

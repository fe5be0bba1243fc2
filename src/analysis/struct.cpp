#include "analysis/struct.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/dssp.h"
#include "analysis/domains.h"
#include "analysis/rmsd.h"
#include "analysis/sselem.h"
#include "analysis/stable.h"
#include "analysis/viosta.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "calc/fcn.h"
#include "calc/swapup.h"
#include "core/korvadata.h"
#include "lang/acttab.h"
#include "lang/params.h"
#include "lang/ranges.h"
#include "molecule/selpar.h"
#include "molecule/swacon.h"

namespace korva {

namespace {

using namespace korvadata;

// An action runs after its own parameters are parsed; the positional words that its
// parameter entries take ("*") are words(1..n).
using actfn = void (*)(Array<std::string>& words, int n);

// Number of stored structures.
int nstr() { return target.allocated() ? std::max(target.ubound(), 0) : 0; }

// The current structure into the bundle before the first structure with a larger target
// value or a free slot; the structures from there on move one place up.
void insert(Array<std::string>&, int) {
  const int n = nstr();
  int i = 1;
  while (i <= n && !(target(i) > tf || target(i) < 0.0)) ++i;
  if (i > n) return;
  for (int j = n; j >= i; --j) copstr(j, j + 1);
  copstr(0, i);
}

void mean(Array<std::string>&, int) {
  const double r = armsd(asel, 3);
  putlin(2, "Mean structure calculated; RMSD " + realf(r, 0, 2) + " A.");
}

// Selected (or all) stored structures become free slots; the bundle ends after the last
// structure left. The current structure survives a bundle emptied.
void clear(Array<std::string>&, int) {
  const int n = nstr();
  const bool all = option("all");
  int cnt = 0, last = 0;
  for (int i = 1; i <= n; ++i) {
    if (target(i) < 0.0) continue;
    if (all || ssel(i)) {
      target(i) = freestr;
      ++cnt;
    } else {
      last = i;
    }
  }
  if (last > 0) {
    alostr(last, 0);
  } else if (n > 0) {
    keepcur cur;
    alostr(0, 0);
  }
  nsstr = 0;
  putlin(2, intp(cnt) + " structures deleted.");
}

// Structure ranges combined with the selection: none selects every stored structure; a first
// word starting with "!", "+", "-" or "/" gives the operator (not, or, and not, and) and is
// no range.
void select(Array<std::string>& words, int n) {
  const int ns = nstr();
  Array<bool> mask("select_mask");
  lalo(mask, ns, 0);
  mask.fill(n == 0);
  char op = ' ';
  int first = 1;
  if (n >= 1 && !words(1).empty() && std::strchr("!+-/", words(1)[0]) != nullptr) {
    op = words(1)[0];
    first = 2;
  }
  for (int k = first; k <= n; ++k) {
    int lo = 1, hi = ns;
    bool err = false;
    rangei(words(k), lo, hi, err);
    if (err || haverr()) {
      if (!haverr()) errmsg("Illegal structure range.");
      return;
    }
    for (int s = lo; s <= hi; ++s) mask(s) = true;
  }
  nsstr = 0;
  for (int s = 1; s <= ns; ++s) {
    switch (op) {
      case '!': ssel(s) = !mask(s); break;
      case '+': ssel(s) = ssel(s) || mask(s); break;
      case '-': ssel(s) = ssel(s) && !mask(s); break;
      case '/': ssel(s) = ssel(s) && mask(s); break;
      default: ssel(s) = mask(s); break;
    }
    if (ssel(s) && target(s) >= 0.0) isstr(++nsstr) = s;
  }
  putlin(2, plural(nsstr, "structure") + " selected.");
}

// Structure from onto structure to (0 the current one); a to just past the bundle grows it.
void copy(Array<std::string>&, int) {
  const int from = iparam("from"), to = iparam("to");
  if (to > nstr() + 1) {
    errmsg("Illegal value " + strq(intstr(to)) + " for parameter \"to\".");
    return;
  }
  copstr(from, to);
}

// The target values of the selected structures recomputed with the present restraints and
// weights, each with its stereospecific assignment brought up to date, and the selected
// slots sorted by them (free slots last, ties in list order). The current structure is kept
// aside whole: copies into it would leave the last structure's target, type and swap map
// there.
void sort(Array<std::string>&, int) {
  if (nsstr == 0) return;
  keepcur cur;
  swapup();
  if (haverr()) return;
  inifcn(2);
  if (haverr()) return;
  for (int k = 1; k <= nsstr; ++k) {
    const int s = isstr(k);
    copstr(s, 0);
    double v = 0.0;
    fcn(v);
    if (haverr()) return;
    copstr(0, s);
  }
  for (int k = 1; k < nsstr; ++k) {
    const int a = isstr(k);
    double best = target(a) < 0.0 ? 1.0e10 : target(a);
    int m = a;
    for (int j = k + 1; j <= nsstr; ++j) {
      const int c = isstr(j);
      if (target(c) >= 0.0 && target(c) < best) {
        best = target(c);
        m = c;
      }
    }
    if (m == a) continue;
    copstr(a, 0);
    copstr(m, a);
    copstr(0, m);
  }
}

// Radius of gyration of each selected structure over the selected atoms that have
// coordinates in it, and their mean and spread.
void radius(Array<std::string>&, int) {
  Array<bool> mask("radius_mask");
  getsel("selection", 1, mask);
  if (haverr()) return;
  int nat = 0;
  for (int a = 1; a <= na; ++a) nat += mask(a) ? 1 : 0;
  if (nat == 0) {
    wrnmsg("No atoms selected.");
    return;
  }
  Array<bool> miss("radius_missing");
  lalo(miss, na, 0);
  miss.fill(false);
  const int ns = nstr();
  double sum = 0.0, sum2 = 0.0;
  int nrg = 0;
  for (int k = 1; k <= nsstr; ++k) {
    const int s = isstr(k);
    if (s < 1 || s > ns) continue;
    double c[3] = {0.0, 0.0, 0.0};
    int m = 0;
    for (int a = 1; a <= na; ++a) {
      if (!mask(a)) continue;
      if (!hascoo(a, s)) {
        miss(a) = true;
        continue;
      }
      ++m;
      for (int x = 0; x < 3; ++x) c[x] += coo(x + 1, a + na * s);
    }
    if (m == 0) continue;
    for (double& e : c) e /= m;
    double q = 0.0;
    for (int a = 1; a <= na; ++a) {
      if (!mask(a) || !hascoo(a, s)) continue;
      for (int x = 0; x < 3; ++x) {
        const double d = coo(x + 1, a + na * s) - c[x];
        q += d * d;
      }
    }
    const double rg = std::sqrt(q / m);
    putlin(4, "Radius of gyration of structure " + intp(s) + ":" + realf(rg, 7, 2) + " A");
    sum += rg;
    sum2 += rg * rg;
    ++nrg;
  }
  int nmiss = 0;
  for (int a = 1; a <= na; ++a) nmiss += miss(a) ? 1 : 0;
  if (nmiss > 0)
    wrnmsg("Coordinates of " + plural(nmiss, "selected atom") +
           " missing, left out of the radius of gyration.");
  if (nrg == 0) return;
  const double avg = sum / nrg;
  const double dev = std::sqrt(std::max(0.0, sum2 / nrg - avg * avg));
  putlin(2, "Radius of gyration: " + realf(avg, 0, 2) + " +/- " + realf(dev, 0, 2) + " A");
}

// Secondary structure of the selected structures: of a single one, or per conformer at the
// full information level and as a consensus in at least "structures" of them. The styles
// ovw and sep list the secondary-structure elements: an overview, or helix and sheet tables.
void secondary(Array<std::string>&, int) {
  const int n0 = nsstr, nmin = iparam("structures"), mode = iparam("mode");
  std::string sheet, bridges, chirality, summary, turns;
  auto run = [&](int count) {
    if (mode >= 5)
      pdb_sec_struct::use_ss_data(count, nr, rnam, rnum, 0, na, nsstr,
                                  mode == 5 ? "oviw" : "scrn");
    else
      dssp(count, mode, sheet, bridges, chirality, summary, turns);
  };
  if (n0 == 1 && mode != 3) {
    putlin(2, "@/Secondary structure:");
    run(nmin);
    if (!haverr()) putlin(2, "");
    return;
  }
  if (n0 >= 2 && inflev() >= 4) {
    const Array<int> saved = isstr;
    for (int k = 1; k <= n0 && !haverr(); ++k) {
      nsstr = 1;
      isstr(1) = saved(k);
      putlin(4, "@/Secondary structure of conformer " + intp(k) + ":");
      run(1);
    }
    nsstr = n0;
    isstr = saved;
    if (haverr()) return;
  }
  if (n0 != 1 && mode != 3) {
    putlin(2, "@/Consensus secondary structure in " + intp(nmin) + " or more conformers:");
    if (mode >= 5) {
      run(nmin);
      if (!haverr()) putlin(2, "");
      return;
    }
  }
  run(nmin);
  if (!haverr()) putlin(2, "");
}

// Rigid domains and their optimal superposition ranges; keep names residues never removed.
void overlay(Array<std::string>&, int) {
  Array<bool> keep("overlay_keep");
  lalo(keep, std::max(nr, 1), 0);
  keep.fill(false);
  if (!rtrim(getpar("keep")).empty()) {
    Array<bool> mask("overlay_keep_atoms");
    getsel("keep", 1, mask);
    if (haverr()) return;
    for (int r = 1; r <= nr; ++r)
      for (int a = ifira(r); a < ifira(r + 1) && !keep(r); ++a) keep(r) = mask(a);
  }
  rmsd_var::find_best_superpos_ranges(keep, rparam("gap"), rparam("decrease"),
                                      iparam("minimum"), iparam("buffer"), iparam("gapwidth"),
                                      rparam("absdecrease"));
}

// Mode of the statistics: 1 sum, 2 average, 3 rms (the default).
int vmode() { return option("sum") ? 1 : option("average") ? 2 : 3; }

// The statistics table alone: a significance above the selected structures makes no lists.
void list(Array<std::string>&, int) { viosta(vmode(), nsstr + 1, 0.0); }

void violate(Array<std::string>&, int) {
  viosta(vmode(), iparam("significant"), rparam("delete"));
}

// Hydrogen bonds between the donor hydrogens and the acceptors of two atom selections.
void hbonds(Array<std::string>&, int) {
  Array<bool> hyd("hbonds_hydrogens"), acc("hbonds_acceptors");
  getsel("hydrogen", 1, hyd);
  if (haverr()) return;
  getsel("acceptor", 1, acc);
  if (haverr()) return;
  double lo[6], hi[6];
  int c = 0;
  for (const char* r : {"distHA", "distDA", "angleHDA", "angleDHA", "angleDAB", "energy"}) {
    rrange(r, lo[c], hi[c]);
    ++c;
  }
  htable(hyd, acc, iparam("structures"), lo, hi);
}

// Stereo pairs of the selection swapped consistently over the selected structures.
void swaptab(Array<std::string>&, int) {
  Array<bool> mask("swap_mask");
  getsel("selection", 1, mask);
  if (haverr()) return;
  seliap(mask);
  stable(mask, iparam("structures"), rparam("gap"), option("apply"));
}

void idle(Array<std::string>&, int) {}

// Each action with its own parameters (nullptr: no second step) and its routine (nullptr: not
// available). In the parameters of violate "#" stands for the default of significant, the
// larger of 1 and half the selected structures.
constexpr action<actfn> acts[] = {
    {"insert", "", insert},
    {"mean", "", mean},
    {"list", "sum|average|rms", list},
    {"clear", "all", clear},
    {"copy", "from=0<=@i to=0<=@i", copy},
    {"select", "*", select},
    {"sort", "", sort},
    {"violate", "significant=@i=# delete=0.0<=@r=0.0 sum|average|rms ", violate},
    {"secondary", "structures=@i=1 mode=classic|normal|psipred|simple|ovw|sep=normal",
     secondary},
    {"hbonds",
     "hydrogen=*=* acceptor=*=* structures=@i=1 distHA=@rr=..2.4 distDA=@rr=* "
     "angleHDA=@rr=..35.0 angleDHA=@rr=* angleDAB=@rr=* energy=@rr=*",
     hbonds},
    {"swap", "selection=*= structures=@i=99999 gap=@r=0.0 apply", swaptab},
    {"calibrate", nullptr, idle},
    {"overlay",
     "keep=*= decrease=@r=1.2 absdecrease=@r=1.6 gap=@r=0.4 gapwidth=@i=3 minimum=@i=8 "
     "buffer=@i=3",
     overlay},
    {"radius", "selection=*= ", radius},
    {"peakvolumes", nullptr, idle},
};
constexpr acttab tab{"action=list **", acts};

}  // namespace

const actlist& stract = tab;

void structs(std::string_view, const Array<std::string>& in, int nin) {
  Array<std::string> words = in;
  int n = nin;
  const int k = actsel("structures", tab, words, n);
  if (k == 0) return;
  const action<actfn>& a = tab[k];
  if (a.spec) {
    params(words, n, actdef(a.spec, intstr(std::max(1, nsstr / 2))));
    if (haverr()) return;
  }
  if (!a.run) return notavl("The structures action \"" + std::string(a.name) + "\"");
  a.run(words, n);
}

}  // namespace korva

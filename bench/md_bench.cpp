// Speed of torsion-angle dynamics for the demo's ubiquitin (its sequence and the upper limits
// 0.5 A above every proton pair closer than 5 A in model 1 of PDB entry 1D3Z, demo/ubq.upl):
// seconds for one conformer of the demo's calculation (a random start, minimisation, 10000
// steps of dynamics at high temperature and in slow cooling with the steric weight raised in
// steps, minimisation; its dynamics with the default angdev of 10 degrees, as for the figures
// of earlier builds, where the demo's macro gives 20), milliseconds per md step in it and
// near the folded structure (the best of three runs of 2000 steps, resumed with continue),
// and the allocations of 2000 steps beyond those of 1000 (there must be none). The group figures (20 conformers on 1
// and on 8 processes) come from bench/md_group.sh.
//
// Its statistics mode judges a build by the distribution of its results rather than by their
// bits (torsion-angle dynamics is chaotic: another rounding gives another trajectory).
// "md_bench seeds I0 I1 [plain] [angdev=A]" runs the demo's conformer i = I0..I1 (seed
// 1000 + 17 i) (with plain: the steric pairs made and ordered the plain way; with angdev=A:
// its dynamics rebuilding the steric pairs early at a torsion change of A degrees in place of
// the default 10, the minimisations unchanged) and prints a line
// "i target-function RMSD" each, the RMSD of the backbone (N, CA, C of residues 1-70)
// to model 1 of 1D3Z; bench/md_stats.sh runs them on several processes. "md_bench compare
// REF NEW" prints mean and spread of both files' values, the mean RMSD of the best 10 (by
// target function) of each 20 conformers and its spread for any 20 of them (drawn at random),
// and two-sample tests of NEW against REF (Mann-Whitney's rank sum and Kolmogorov-Smirnov,
// two-sided p-values). bench/md_ref.txt holds the landed build's figures of conformers 1..40.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "allocount.h"
#include "../tests/support/iocmd.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "calc/fcn.h"
#include "calc/md.h"
#include "calc/minim.h"
#include "calc/ranstr.h"
#include "calc/register.h"
#include "calc/setlvw.h"
#include "core/korvadata.h"
#include "io/register.h"
#include "lang/params.h"
#include "molecule/gener.h"
#include "num/sort.h"
#include "num/specfun.h"
#include "num/superpos.h"
#include "ubqlimits.h"

using namespace korva;

namespace {

using clk = std::chrono::steady_clock;

// Runs a command routine on the words of args.
using cmdfn = void (*)(std::string_view, const Array<std::string>&, int);
void cmd(cmdfn h, const std::string& args) {
  Array<std::string> w("words");
  salo(w, 50, 0);
  int n = 0;
  split(args, w, n, 50);
  msgdata::erflag = false;
  paramdata::prefix.clear();
  h("", w, n);
  if (haverr()) putlin(11, "failed: " + args);
}

double seconds(const std::function<void()>& f) {
  const auto t0 = clk::now();
  f();
  return std::chrono::duration<double>(clk::now() - t0).count();
}

// One conformer's figures: its number, target function (A^2) and backbone RMSD to model 1.
struct conf {
  int i = 0;
  double tf = 0.0, rmsd = 0.0;
};

// The conformers listed in a file of lines "i tf rmsd"; false when it cannot be read.
bool readconf(const std::string& file, std::vector<conf>& v) {
  std::ifstream in(file);
  if (!in) {
    putlin(-2, "The file " + file + " could not be read.");
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    conf c;
    if (line.empty() || line[0] == '#') continue;
    if (w >> c.i >> c.tf >> c.rmsd) v.push_back(c);
  }
  return !v.empty();
}

// Two-sided p-value of Mann-Whitney's rank-sum test of a against b: the normal approximation
// with the variance corrected for ties and a continuity correction of 1/2.
double mannwhitney(const std::vector<double>& a, const std::vector<double>& b) {
  struct val {
    double x;
    bool first;
  };
  std::vector<val> all;
  for (double x : a) all.push_back({x, true});
  for (double x : b) all.push_back({x, false});
  std::sort(all.begin(), all.end(), [](const val& p, const val& q) { return p.x < q.x; });
  const double n1 = a.size(), n2 = b.size(), n = n1 + n2;
  double r1 = 0.0, ties = 0.0;
  for (std::size_t k = 0; k < all.size();) {
    std::size_t j = k;
    while (j < all.size() && all[j].x == all[k].x) ++j;
    const double rank = 0.5 * static_cast<double>(k + 1 + j), t = static_cast<double>(j - k);
    for (std::size_t m = k; m < j; ++m) r1 += all[m].first ? rank : 0.0;
    ties += t * t * t - t;
    k = j;
  }
  const double u = r1 - n1 * (n1 + 1.0) / 2.0, mu = n1 * n2 / 2.0;
  const double var = n1 * n2 / 12.0 * ((n + 1.0) - ties / (n * (n - 1.0)));
  if (var <= 0.0) return 1.0;
  const double z = std::max(std::fabs(u - mu) - 0.5, 0.0) / std::sqrt(var);
  return erfcc(z / std::sqrt(2.0));
}

// Two-sided p-value of the two-sample Kolmogorov-Smirnov test: the largest distance of the
// empirical distribution functions, its tail probability from Kolmogorov's series at the
// effective sample size (with Stephens' small-sample correction).
double kolmogorov(std::vector<double> a, std::vector<double> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  const double n1 = a.size(), n2 = b.size();
  double d = 0.0;
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const double x = std::min(a[i], b[j]);
    while (i < a.size() && a[i] == x) ++i;
    while (j < b.size() && b[j] == x) ++j;
    d = std::max(d, std::fabs(i / n1 - j / n2));
  }
  const double ne = std::sqrt(n1 * n2 / (n1 + n2));
  const double lam = (ne + 0.12 + 0.11 / ne) * d;
  if (lam < 0.2) return 1.0;
  double p = 0.0, sign = 2.0;
  for (int k = 1; k <= 100; ++k) {
    const double term = sign * std::exp(-2.0 * k * k * lam * lam);
    p += term;
    if (std::fabs(term) < 1e-10) break;
    sign = -sign;
  }
  return std::clamp(p, 0.0, 1.0);
}

// Mean and standard deviation of v.
void meansd(const std::vector<double>& v, double& mean, double& sd) {
  mean = 0.0;
  for (double x : v) mean += x;
  mean /= static_cast<double>(v.size());
  double s = 0.0;
  for (double x : v) s += (x - mean) * (x - mean);
  sd = v.size() > 1 ? std::sqrt(s / static_cast<double>(v.size() - 1)) : 0.0;
}

// The mean RMSD of the best 10 by target function of each full 20 of the conformers, in the
// order they stand (those of the demo's calculation, and the 20 more after them).
std::vector<double> best10(const std::vector<conf>& v) {
  std::vector<double> out;
  for (std::size_t k = 0; k + 20 <= v.size(); k += 20) {
    std::vector<conf> g(v.begin() + static_cast<long>(k), v.begin() + static_cast<long>(k + 20));
    std::sort(g.begin(), g.end(), [](const conf& p, const conf& q) { return p.tf < q.tf; });
    double s = 0.0;
    for (int m = 0; m < 10; ++m) s += g[m].rmsd;
    out.push_back(s / 10.0);
  }
  return out;
}

// The spread of that figure for any 20 of the conformers v: its 2.5 and 97.5 percentiles
// over 2000 draws of 20 without replacement (from a fixed stream, the same at every call).
void best10spread(const std::vector<conf>& v, double& lo, double& hi) {
  std::vector<double> m;
  std::vector<conf> all = v, g(20);
  int seed = 1;
  for (int d = 0; d < 2000 && v.size() >= 20; ++d) {
    for (std::size_t k = 0; k < 20; ++k) {
      const std::size_t j = k + static_cast<std::size_t>(iran1(seed)) % (all.size() - k);
      std::swap(all[k], all[j]);
      g[k] = all[k];
    }
    m.push_back(best10(g)[0]);
  }
  std::sort(m.begin(), m.end());
  lo = m.empty() ? 0.0 : m[m.size() / 40];
  hi = m.empty() ? 0.0 : m[m.size() - 1 - m.size() / 40];
}

// The statistics of NEW against REF.
int compare(const std::string& ref, const std::string& now) {
  std::vector<conf> r, n;
  if (!readconf(ref, r) || !readconf(now, n)) return 1;
  auto col = [](const std::vector<conf>& v, bool tf) {
    std::vector<double> out;
    for (const conf& c : v) out.push_back(tf ? c.tf : c.rmsd);
    return out;
  };
  for (bool tf : {true, false}) {
    const std::vector<double> a = col(r, tf), b = col(n, tf);
    double ma = 0, sa = 0, mb = 0, sb = 0;
    meansd(a, ma, sa);
    meansd(b, mb, sb);
    putlin(11, std::string(tf ? "target function (A^2)" : "RMSD to model 1 (A)") + ": reference " +
                   fmtf(ma, 0, 3) + " +- " + fmtf(sa, 0, 3) + " (" + fmti(a.size(), 0) +
                   "), new " + fmtf(mb, 0, 3) + " +- " + fmtf(sb, 0, 3) + " (" +
                   fmti(b.size(), 0) + "); Mann-Whitney p " + fmtf(mannwhitney(a, b), 0, 3) +
                   ", Kolmogorov-Smirnov p " + fmtf(kolmogorov(a, b), 0, 3));
  }
  std::string line = "mean RMSD of the best 10 of 20: reference";
  for (double x : best10(r)) line += " " + fmtf(x, 0, 3);
  line += ", new";
  for (double x : best10(n)) line += " " + fmtf(x, 0, 3);
  putlin(11, line + " A");
  double rlo = 0, rhi = 0, nlo = 0, nhi = 0;
  best10spread(r, rlo, rhi);
  best10spread(n, nlo, nhi);
  putlin(11, "the same of any 20 (2.5th to 97.5th percentile of 2000 draws): reference " +
                 fmtf(rlo, 0, 3) + " - " + fmtf(rhi, 0, 3) + ", new " + fmtf(nlo, 0, 3) + " - " +
                 fmtf(nhi, 0, 3) + " A");
  return 0;
}

// The atoms N, CA and C of residues 1-70 that the demo fits onto model 1.
std::vector<int> backbone() {
  using namespace korvadata;
  std::vector<int> at;
  for (int a = 1; a <= na; ++a) {
    std::string nm = anam(a);
    while (!nm.empty() && nm.back() == ' ') nm.pop_back();
    if (iar(a) <= 70 && (nm == "N" || nm == "CA" || nm == "C")) at.push_back(a);
  }
  return at;
}

// The coordinates of the atoms at of the current structure as a 3 x n block.
void coords(const std::vector<int>& at, Array2<double>& x) {
  ralo2(x, 3, static_cast<int>(at.size()), 0, 0);
  for (std::size_t k = 0; k < at.size(); ++k)
    for (int c = 1; c <= 3; ++c) x(c, static_cast<int>(k) + 1) = korvadata::coo(c, at[k]);
}

}  // namespace

int main(int argc, char** argv) {
  regio();
  regcalc();
  using namespace korvadata;
  if (!bench::demoubq()) return 1;
  msgdata::infos = 1;
  // "plain": the steric pairs made the plain way at every rebuild; "check": the quick way,
  // each list compared with the plain one's; "lvw": the rebuild alone, timed both ways;
  // "hot": only the start, its minimisation and the first 2000 steps, a short fixed load for
  // counting instructions ("lvw hot": the rebuild timed after them alone); "fold": the steps
  // near the folded structure run ten times in place of three, a load for profiling them.
  const std::string way = argc > 1 ? argv[1] : "";
  if (way == "plain") lvwset(lvwmode::plain);
  if (way == "check") lvwset(lvwmode::check);
  // One conformer of the demo: its commands, each timed.
  struct stage {
    cmdfn fn;
    const char* args;
    double vdw;  // weight_vdw before the command; 0 unchanged
  };
  const stage stages[] = {
      {ranstr, "seed=1017", 0.1},
      {minim, "steps=500", 0.0},
      {mdcmd, "steps=2000 temperature=4 tau=20 accuracy=0.005 dt=0.02", 0.0},
      {mdcmd, "steps=2000 temperature=4-2*s continue", 0.0},
      {mdcmd, "steps=2000 temperature=2-s continue", 0.5},
      {mdcmd, "steps=2000 temperature=1-0.8*s continue", 1.0},
      {mdcmd, "steps=2000 temperature=0.2*(1-s) continue", 2.0},
      {minim, "steps=1000", 0.0}};
  double tmin = 0.0, tmd = 0.0;
  if (way == "compare") return argc > 3 ? compare(argv[2], argv[3]) : 1;
  if (way == "seeds") {
    // Model 1's backbone first, then conformers i0..i1 of the demo, each from its own seed.
    const int i0 = argc > 2 ? std::atoi(argv[2]) : 1, i1 = argc > 3 ? std::atoi(argv[3]) : i0;
    // The first md command of a conformer sets angdev for the runs that continue it.
    std::string hot = stages[2].args;
    for (int k = 4; k < argc; ++k) {
      const std::string a = argv[k];
      if (a == "plain") {
        lvwset(lvwmode::plain);
      } else if (a.rfind("angdev=", 0) == 0) {
        hot += " " + a;
      } else {
        putlin(-2, "md_bench seeds: unknown word " + a);
        return 1;
      }
    }
    if (testsupport::run("read pdb " KORVA_SOURCE_DIR "/tests/data/pdb/1d3z.pdb structure=1 "
                         "unknown=skip")
            .find("ERROR") != std::string::npos)
      return 1;
    const std::vector<int> at = backbone();
    Array2<double> ref{"md_ref"}, x{"md_x"};
    coords(at, ref);
    if (!bench::demoubq()) return 1;
    for (int i = i0; i <= i1; ++i) {
      wvdw = stages[0].vdw;
      cmd(ranstr, "seed=" + std::to_string(1000 + 17 * i));
      for (int k = 1; k < 8; ++k) {
        if (stages[k].vdw > 0.0) wvdw = stages[k].vdw;
        cmd(stages[k].fn, k == 2 ? hot : stages[k].args);
      }
      double f = 0.0;
      inifcn(1);
      fcn(f);
      gener();
      coords(at, x);
      const double d = rmsd(x, ref, static_cast<int>(at.size()), 0);
      putlin(11, fmti(i, 0) + " " + fmtf(f, 0, 6) + " " + fmtf(d, 0, 6));
    }
    return 0;
  }
  if (way == "lvw") {
    // The rebuild of the steric pairs alone, the plain way and the quick way, at the hot
    // structure after the first 2000 steps and at the end of the calculation. The run itself
    // makes its lists the plain way, whose order is that of the landed build, so that every
    // build times its rebuilds at the same two structures.
    auto rebuilds = [&](const char* where) {
      const double cut = korvadata::vdwcut;
      std::string line = "    steric pair rebuild " + std::string(where) + ":";
      for (lvwmode m : {lvwmode::plain, lvwmode::quick}) {
        lvwset(m);
        double best = 1e30;
        for (int r = 0; r < 3; ++r)
          best = std::min(best, seconds([] {
                            for (int i = 0; i < 500; ++i) setlvw();
                          }) / 500);
        line += (m == lvwmode::plain ? " plain " : ", quick ") + fmtf(best * 1e3, 0, 3) + " ms";
      }
      // The list of the run made again the plain way, so that the run goes on as before.
      lvwset(lvwmode::plain);
      setlvw();
      putlin(11, line + " (" + fmti(nvdw - nvdws, 0) + " pairs, cut-off " + fmtf(cut, 0, 2) + " A)");
    };
    lvwset(lvwmode::plain);
    for (int k = 0; k < 3; ++k) {
      if (stages[k].vdw > 0.0) wvdw = stages[k].vdw;
      cmd(stages[k].fn, stages[k].args);
    }
    rebuilds("after 2000 hot steps");
    if (argc > 2 && std::string(argv[2]) == "hot") return 0;
    for (int k = 3; k < 8; ++k) {
      if (stages[k].vdw > 0.0) wvdw = stages[k].vdw;
      cmd(stages[k].fn, stages[k].args);
    }
    rebuilds("at the end");
    return 0;
  }
  if (way == "hot") {
    for (int k = 0; k < 3; ++k) {
      if (stages[k].vdw > 0.0) wvdw = stages[k].vdw;
      cmd(stages[k].fn, stages[k].args);
    }
    double f = 0.0;
    fcn(f);
    putlin(11, "    after 2000 hot steps: target function " + fmtf(f, 0, 6) + ", " +
                   fmti(nvdw - nvdws, 0) + " steric pairs");
    return 0;
  }
  for (const stage& st : stages) {
    if (st.vdw > 0.0) wvdw = st.vdw;
    const double t = seconds([&] { cmd(st.fn, st.args); });
    (st.fn == mdcmd ? tmd : tmin) += t;
  }
  double f = 0.0;
  fcn(f);
  const double total = tmin + tmd;
  putlin(11, "ubiquitin: " + fmti(nr, 0) + " residues, " + fmti(ndfree, 0) +
                 " torsion angles, " + fmti(ndco, 0) + " upper limits");
  putlin(11, "    one conformer " + fmtf(total, 0, 2) + " s (randomize and minimize " +
                 fmtf(tmin, 0, 2) + " s, md " + fmtf(tmd, 0, 2) +
                 " s for 10000 steps), target function " + fmtf(f, 0, 3));
  putlin(11, "    md step during the calculation " + fmtf(tmd / 10.0, 0, 3) + " ms, " +
                 fmti(nlvw, 0) + " steric list rebuilds in the last command");
  if (way == "check") {
    long long nc = 0, nd = 0;
    lvwstat(nc, nd);
    putlin(11, "    steric lists compared with the plain search: " + fmti(static_cast<int>(nc), 0) +
                   ", differing: " + fmti(static_cast<int>(nd), 0));
  }
  // Steps near the folded structure, resumed: the best of three runs of 2000 steps; and the
  // allocations that 2000 steps make beyond those of 1000.
  cmd(mdcmd, "steps=0 estart=0.1 dt=0.02");
  double best = 1e30;
  long long a1 = 0, a2 = 0;
  int nfold = 0;
  for (int r = 0; r < (way == "fold" ? 10 : 3); ++r) {
    const long long n0 = bench::nalloc;
    cmd(mdcmd, "steps=1000 continue");
    const long long n1 = bench::nalloc;
    const int l0 = nlvw;
    best = std::min(best, seconds([] { cmd(mdcmd, "steps=2000 continue"); }) / 2000);
    nfold = nlvw - l0;
    a1 = n1 - n0;
    a2 = bench::nalloc - n1;
  }
  putlin(11, "    md step near the folded structure " + fmtf(best * 1e3, 0, 3) + " ms, " +
                 fmti(nfold, 0) + " steric list rebuilds in 2000 steps; allocations of 2000" +
                 " steps beyond those of 1000: " + fmti(a2 - a1, 0));
  return 0;
}

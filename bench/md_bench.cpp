// Speed of torsion-angle dynamics for the demo's ubiquitin (its sequence and the upper limits
// 0.5 A above every proton pair closer than 5 A in model 1 of PDB entry 1D3Z, demo/ubq.upl):
// seconds for one conformer of the demo's calculation (a random start, minimisation, 10000
// steps of dynamics at high temperature and in slow cooling with the steric weight raised in
// steps, minimisation), milliseconds per md step in it and near the folded structure (the
// best of three runs of 2000 steps, resumed with continue), and the allocations of 2000
// steps beyond those of 1000 (there must be none). The group figures (20 conformers on 1
// and on 8 processes) come from bench/md_group.sh.
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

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
  // counting instructions.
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
  if (way == "lvw") {
    // The rebuild of the steric pairs alone, the plain way and the quick way, at the hot
    // structure after the first 2000 steps and at the end of the calculation.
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
      lvwset(lvwmode::quick);
      putlin(11, line + " (" + fmti(nvdw - nvdws, 0) + " pairs, cut-off " + fmtf(cut, 0, 2) + " A)");
    };
    for (int k = 0; k < 3; ++k) {
      if (stages[k].vdw > 0.0) wvdw = stages[k].vdw;
      cmd(stages[k].fn, stages[k].args);
    }
    rebuilds("after 2000 hot steps");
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
  for (int r = 0; r < 3; ++r) {
    const long long n0 = bench::nalloc;
    cmd(mdcmd, "steps=1000 continue");
    const long long n1 = bench::nalloc;
    best = std::min(best, seconds([] { cmd(mdcmd, "steps=2000 continue"); }) / 2000);
    a1 = n1 - n0;
    a2 = bench::nalloc - n1;
  }
  putlin(11, "    md step near the folded structure " + fmtf(best * 1e3, 0, 3) +
                 " ms; allocations of 2000 steps beyond those of 1000: " + fmti(a2 - a1, 0));
  return 0;
}

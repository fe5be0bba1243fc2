// Speed and figures of the assign command on 2LOJ (tests/data/2loj): the four NOESY lists
// (2727 peaks) with the target's shifts from its NEF file, assigned without structures and
// with the reference bundle of 10 conformers (2loj_best10.pdb) at violation=0.0. Each time
// is the best of five calls, the peak lists read again before each call, with the memory
// allocations of one call (the growable work arrays, and one pair list per distance
// measured); then the
// possibilities per peak, the peaks without one, and the share of the target's own distance
// restraints (2loj.upl) whose atom pair is a possibility of some peak; with pathlength=0 and
// without structures every probable possibility is kept, so the rows left are close to the
// possibilities. Then the whole command with its network, iterations and final choice, whose
// rows are the chosen assignments. Last the call of the later cycles of
// bench/noeassign/2loj_cycles.kor (violated limits stretched, all stages) with a bundle of 20
// conformers: the PDB file given as first argument (the conformers of a cycle of that macro),
// else the reference bundle read twice; and, when an upper-limit file is given as second argument (the
// last cycle's limits of that macro), the share of its limits with an atom pair that 2loj.upl
// restrains. Run on one process:
//   build/assign_bench [bundle.pdb [limits.upl]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "allocount.h"
#include "../tests/support/iocmd.h"
#include "../tests/support/stdlib.h"
#include "../tests/support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "lang/hooks.h"
#include "noeassign/assnoe.h"
#include "regall.h"

using namespace korva;

namespace {

const std::string dir = std::string(KORVA_SOURCE_DIR) + "/tests/data/2loj/";

void must(const std::string& stmt) {
  testsupport::run(stmt);
  if (haverr()) {
    std::fprintf(stderr, "The statement %s failed.\n", stmt.c_str());
    std::exit(1);
  }
}

// The four lists, the first one before the shifts so that the others take them over.
void lists() {
  must("read peaks " + dir + "2loj_StT322_Cnoesy");
  must("read nef " + dir + "2loj_docr.nef unknown=skip");
  must("read peaks " + dir + "2loj_StT322_Cnoesy_aro append");
  must("read peaks " + dir + "2loj_StT322_Cnoesy_d2o append");
  must("read peaks " + dir + "2loj_StT322_Nnoesy append");
}

long long nal = 0;  // allocations of the last assign call

void assign(const std::string& params) {
  Array<std::string> w{"w"};
  salo(w, 10, 0);
  int n = 0;
  split(params, w, n, 10);
  msgdata::infos = msgdata::infof = 1;
  const long long a0 = bench::nalloc;
  assnoe("assign", w, n);
  nal = bench::nalloc - a0;
  msgdata::infos = msgdata::infof = 3;
  if (haverr()) {
    std::fprintf(stderr, "assign %s failed.\n", params.c_str());
    std::exit(1);
  }
}

double best(const std::string& params) {
  double b = 1e30;
  for (int r = 0; r < 5; ++r) {
    lists();
    const auto t0 = std::chrono::steady_clock::now();
    assign(params);
    b = std::min(b, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return b;
}

// The pair with the smaller index first; each atom, for the loose comparison, replaced by
// the largest pseudo atom that stands for it.
std::pair<int, int> key(int a, int b) { return {std::min(a, b), std::max(a, b)}; }
int top(int a) {
  using korvadata::iaq;
  while (a > 0 && iaq(a) > 0) a = iaq(a);
  return a;
}

using pairset = std::set<std::pair<int, int>>;

void addpair(pairset& exact, pairset& loose, int a, int b) {
  exact.insert(key(a, b));
  loose.insert(key(top(a), top(b)));
}

// Of the distance restraints held now: their number, and how many have an atom pair in the
// exact set and in the loose set; then they are dropped.
struct found {
  int nrst = 0, hit = 0, hitl = 0;
};
found lookup(const pairset& exact, const pairset& loose) {
  using namespace korvadata;
  found c;
  for (int f = 1, k; f <= ndco; f += k) {
    k = std::max(indco(f), 1);
    ++c.nrst;
    bool e = false, l = false;
    for (int j = f; j < f + k; ++j) {
      e = e || exact.count(key(idcoa(1, j), idcoa(2, j))) > 0;
      l = l || loose.count(key(top(idcoa(1, j)), top(idcoa(2, j)))) > 0;
    }
    c.hit += e ? 1 : 0;
    c.hitl += l ? 1 : 0;
  }
  ndco = 0;
  return c;
}

double pct(int n, int of) { return 100.0 * n / std::max(of, 1); }

void figures(const char* what) {
  using namespace korvadata;
  int npk = 0, none = 0, nposs = 0;
  pairset exact, loose;
  for (int i = 1; i <= npeaks; ++i) {
    if (inpk(i) > 0) ++npk;
    if (ipa(1, i) <= 0 || ipa(2, i) <= 0) {
      ++none;
      continue;
    }
    ++nposs;
    addpair(exact, loose, ipa(1, i), ipa(2, i));
  }
  std::printf("%s: %d peaks, %d rows, %d assigned rows (%.2f per peak), %d peaks unassigned\n",
              what, npk, npeaks, nposs, static_cast<double>(nposs) / npk, none);
  // The restraints, read after the assignment so that they take no part in it.
  must("read upl " + dir + "2loj");
  const found c = lookup(exact, loose);
  std::printf("%s: of %d distance restraints of 2loj.upl, %d (%.1f %%) have their atom pair "
              "among the assigned rows, %d (%.1f %%) through their pseudo atoms\n",
              what, c.nrst, c.hit, pct(c.hit, c.nrst), c.hitl, pct(c.hitl, c.nrst));
}

// The share of the restraints of an upper-limit file of which some assignment is an atom pair
// restrained by 2loj.upl, exactly or through the pseudo atoms.
void share(const std::string& file) {
  using namespace korvadata;
  pairset exact, loose;
  must("read upl " + dir + "2loj");
  for (int j = 1; j <= ndco; ++j) addpair(exact, loose, idcoa(1, j), idcoa(2, j));
  must("read upl " + file);
  const found c = lookup(exact, loose);
  std::printf("%s: of %d upper limits, %d (%.1f %%) have an atom pair that 2loj.upl restrains, "
              "%d (%.1f %%) through their pseudo atoms\n",
              file.c_str(), c.nrst, c.hit, pct(c.hit, c.nrst), c.hitl, pct(c.hitl, c.nrst));
}

}  // namespace

int main(int argc, char** argv) {
  testsupport::store();
  testsupport::quiet();
  inivar();
  regall();
  testsupport::stdlib();
  must("read seq " + dir + "2loj");

  const double t0 = best("pathlength=0");
  std::printf("assign pathlength=0, no structures: %.4f s, %lld allocations\n", t0, nal);
  lists();
  assign("pathlength=0");
  figures("no structures");

  must("read pdb " + dir + "2loj_best10.pdb unknown=skip");
  const double t1 = best("pathlength=0 violation=0.0");
  std::printf("assign pathlength=0 violation=0.0, %d structures: %.4f s, %lld allocations\n",
              korvadata::nsstr, t1, nal);
  lists();
  assign("pathlength=0 violation=0.0");
  figures("10 structures, violation=0.0");

  // The whole command: the network of path length 3, the iterations and the final choice.
  const double t2 = best("violation=0.0");
  std::printf("assign violation=0.0 (all stages), %d structures: %.4f s, %lld allocations\n",
              korvadata::nsstr, t2, nal);
  lists();
  assign("violation=0.0");
  figures("10 structures, violation=0.0, all stages");

  if (argc > 1) {
    must(std::string("read pdb ") + argv[1] + " unknown=skip");
  } else {
    must("read pdb " + dir + "2loj_best10.pdb unknown=skip");
    must("read pdb " + dir + "2loj_best10.pdb unknown=skip append");
  }
  const std::string later = "violation=0.5 elasticity=1.0..1.25 changevol";
  const double t3 = best(later);
  std::printf("assign %s (all stages), %d structures (%s): %.4f s, %lld allocations\n",
              later.c_str(), korvadata::nsstr, argc > 1 ? argv[1] : "the reference bundle twice",
              t3, nal);
  lists();
  assign(later);
  figures((std::to_string(korvadata::nsstr) + " structures, " + later + ", all stages").c_str());
  if (argc > 2) share(argv[2]);
  return 0;
}

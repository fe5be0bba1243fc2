// Speed of the system functions: one million scalar evaluations of an expression holding a
// system function (a count, a coordinate, an atom given as text), next to the
// same expression over a plain variable and over an intrinsic function that the system
// functions decline first; one vector evaluation over a million atom numbers; and sysfun
// called alone a million times with a name it declines and one it serves. Each
// figure is the best of five runs, as other work on the machine only ever makes a run slower.
#include <algorithm>
#include <chrono>
#include <complex>
#include <string>

#include "base/array.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "core/korvadata.h"
#include "core/sysfun.h"
#include "eval/eval.h"
#include "eval/func.h"
#include "lang/vardata.h"
#include "lang/vars.h"

using namespace korva;

#include "benchstore.h"

namespace {

using clk = std::chrono::steady_clock;

double secs(clk::time_point t0) { return std::chrono::duration<double>(clk::now() - t0).count(); }

// A chain of nr residues numbered 1.., three atoms N, CA, HA each, at distinct positions.
void molecule(int nres) {
  using namespace korvadata;
  nr = nres;
  na = 3 * nr;
  nd = 0;
  salo(rnum, nr, 0);
  salo(rnam, nr, 0);
  ialo(ifira, nr + 1, 0);
  salo(anam, na, 0);
  ialo(iar, na, 0);
  const char* nm[] = {"N", "CA", "HA"};
  for (int r = 1; r <= nr; ++r) {
    rnum(r) = std::to_string(r);
    rnam(r) = "ALA";
    ifira(r) = 3 * r - 2;
    for (int k = 0; k < 3; ++k) {
      anam(3 * r - 2 + k) = nm[k];
      iar(3 * r - 2 + k) = r;
    }
  }
  ifira(nr + 1) = na + 1;
  alostr(0, 0);
  for (int a = 1; a <= na; ++a)
    for (int x = 1; x <= 3; ++x) coo(x, a) = a * 0.1 + x;
}

double scalar(const char* expr, int n, double& sink) {
  double best = 1e30;
  for (int r = 0; r < 5; ++r) {
    int err = 0;
    auto t0 = clk::now();
    for (int k = 0; k < n; ++k) sink += reva(expr, err);
    best = std::min(best, secs(t0));
    if (err != 0) putlin(11, std::string("Failed: ") + expr);
  }
  return best;
}

}  // namespace

int main() {
  benchstore();
  molecule(100);
  const int n = 1000000;
  const char* exprs[] = {
      "x+1",               // a plain variable
      "na+1",              // a count
      "maxint+1",          // an intrinsic function: the system functions decline it first
      "coord(30,2)+1",     // a coordinate by number
      "coord('HA 50',2)+1",  // by atom text: a residue search
  };
  double sink = 0;
  scalar(exprs[0], n / 10, sink);  // warm-up
  for (const char* e : exprs)
    putlin(11, fmtf(scalar(e, n, sink) * 1e9 / n, 8, 1) + " ns per evaluation of " + e);

  // A vector evaluation: iar over a million atom numbers, in the evaluator's chunks.
  Array<int> x{"x"};
  ialo(x, n, 0);
  double best = 1e30;
  for (int r = 0; r < 5; ++r) {
    for (int i = 1; i <= n; ++i) x(i) = 1 + (i % korvadata::na);
    int err = 0;
    auto t0 = clk::now();
    funci("iar(x)+1", "x", x, n, err);
    best = std::min(best, secs(t0));
    if (err != 0) putlin(11, "Failed: iar(x)+1");
    sink += x(n);
  }
  putlin(11, fmtf(best * 1e9 / n, 8, 1) + " ns per element of funci iar(x)+1 over 10^6 atoms");
  for (int i = 1; i <= n; ++i) x(i) = i;
  best = 1e30;
  for (int r = 0; r < 5; ++r) {
    for (int i = 1; i <= n; ++i) x(i) = i;
    int err = 0;
    auto t0 = clk::now();
    funci("x+1", "x", x, n, err);
    best = std::min(best, secs(t0));
  }
  putlin(11, fmtf(best * 1e9 / n, 8, 1) + " ns per element of funci x+1 over 10^6 values");

  // sysfun alone over one slot: a name it declines and one it serves.
  Array<int> slots{"slots"}, iv{"iv"}, ty{"ty"};
  Array<double> rv{"rv"};
  Array<std::complex<float>> cv{"cv"};
  Array<std::string> tv{"tv"};
  ialo(slots, 1, 0), ialo(iv, 1, 0), ialo(ty, 1, 0), ralo(rv, 1, 0), alo(cv, 1, 0), salo(tv, 1, 0);
  slots(1) = 1;
  for (const char* name : {"maxint", "na"}) {
    best = 1e30;
    for (int r = 0; r < 5; ++r) {
      auto t0 = clk::now();
      for (int k = 0; k < n; ++k) {
        sysfun(name, slots, 0, iv, rv, cv, tv, ty);
        sink += ty(1);
      }
      best = std::min(best, secs(t0));
    }
    putlin(11, fmtf(best * 1e9 / n, 8, 1) + " ns per sysfun call of " + name);
  }
  if (sink == 12345.678) putlin(11, "-");
  return 0;
}

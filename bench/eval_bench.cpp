// Speed of the scalar evaluator: one million evaluations of an expression of ten operators
// over two variables, and of a few shorter forms for comparison. Each figure is the best of
// five runs, as other work on the machine only ever makes a run slower.
#include <algorithm>
#include <chrono>
#include <string>

#include "base/msg.h"
#include "base/numfmt.h"
#include "eval/eval.h"
#include "lang/vardata.h"
#include "lang/vars.h"

using namespace korva;

#include "benchstore.h"

namespace {

double run(const char* expr, int n, double& sink) {
  int err = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < n; ++k) sink += reva(expr, err);
  auto t1 = std::chrono::steady_clock::now();
  if (err != 0) putlin(11, std::string("Failed: ") + expr);
  return std::chrono::duration<double>(t1 - t0).count();
}

}  // namespace

int main() {
  benchstore();

  const int n = 1000000;
  const char* exprs[] = {
      "x*2+y/3-x*y+1.5*(x-y)**2-y",  // ten operators, two variables
      "x+y",
      "2.5*3",
      "12",
  };
  double sink = 0;
  run(exprs[0], n / 10, sink);  // warm-up
  for (const char* e : exprs) {
    double s = run(e, n, sink);
    for (int r = 1; r < 5; ++r) s = std::min(s, run(e, n, sink));
    putlin(11, fmtf(s * 1e9 / n, 8, 1) + " ns per evaluation of " + e);
  }
  if (sink == 12345.678) putlin(11, "-");
  return 0;
}

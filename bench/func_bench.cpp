// Speed of expressions over arrays: funcr of an expression of ten operators over one million
// values, next to the scalar evaluator called a million times on the same expression; a
// Karplus curve, a per-item expression over every other item, and many short calls (five
// values each, as for the coefficients of a Karplus curve). Each figure is the best of five
// runs, as other work on the machine only ever makes a run slower.
#include <algorithm>
#include <chrono>
#include <string>

#include "base/array.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "eval/eval.h"
#include "eval/func.h"
#include "lang/vardata.h"
#include "lang/vars.h"

using namespace korva;

#include "benchstore.h"

namespace {

using clk = std::chrono::steady_clock;

double secs(clk::time_point t0) { return std::chrono::duration<double>(clk::now() - t0).count(); }

void fill(Array<double>& x, int n) {
  for (int i = 1; i <= n; ++i) x(i) = 0.5 + (i % 1000) * 0.003;
}

// Best of five: funcr of expr in the variable named over n values, calls times per run.
double vecrun(const char* expr, const char* name, Array<double>& x, int n, int calls,
              double& sink) {
  double best = 1e30;
  for (int r = 0; r < 5; ++r) {
    fill(x, n);
    int err = 0;
    auto t0 = clk::now();
    for (int c = 0; c < calls; ++c) funcr(expr, name, x, n, err);
    best = std::min(best, secs(t0));
    if (err != 0) putlin(11, std::string("Failed: ") + expr);
    sink += x(1) + x(n);
  }
  return best;
}

void show(double s, long long n, const std::string& what) {
  putlin(11, fmtf(s * 1e9 / static_cast<double>(n), 10, 2) + " ns per value: " + what);
}

}  // namespace

int main() {
  benchstore();

  const int n = 1000000;
  const char* expr = "x*2+y/3-x*y+1.5*(x-y)**2-y";  // ten operators
  Array<double> x{"x"};
  ralo(x, n, 0);
  double sink = 0;

  // The scalar evaluator, x and y variables of the language.
  int err = 0;
  for (int k = 0; k < n / 10; ++k) sink += reva(expr, err);  // warm-up
  double best = 1e30;
  for (int r = 0; r < 5; ++r) {
    auto t0 = clk::now();
    for (int k = 0; k < n; ++k) sink += reva(expr, err);
    best = std::min(best, secs(t0));
  }
  if (err != 0) putlin(11, "Failed: scalar");
  show(best, n, std::string("eva, 10^6 calls of ") + expr);

  // funcr over 10^6 values of the vector variable x (y stays a variable of the language).
  vecrun(expr, "x", x, n, 1, sink);  // warm-up
  show(vecrun(expr, "x", x, n, 1, sink), n, std::string("funcr over 10^6 values of ") + expr);

  const char* karplus = "6.4*cos(p)**2-1.4*cos(p)+1.9";
  show(vecrun(karplus, "p", x, n, 1, sink), n, std::string("funcr over 10^6 values of ") + karplus);

  // Short calls: the text is split once per call.
  const int few = 5, calls = 200000;
  double s5 = vecrun(expr, "x", x, few, calls, sink);
  show(s5, static_cast<long long>(few) * calls, "funcr, 2*10^5 calls over 5 values");
  putlin(11, fmtf(s5 * 1e9 / calls, 10, 1) + " ns per call of funcr over 5 values");

  // A per-item expression over every other item.
  Array<bool> sel{"sel"};
  lalo(sel, n, 0);
  for (int i = 1; i <= n; ++i) sel(i) = i % 2 == 0;
  best = 1e30;
  for (int r = 0; r < 5; ++r) {
    fill(x, n);
    auto t0 = clk::now();
    funcrm("weight*0.5+1.0", "weight", x, sel, n, err);
    best = std::min(best, secs(t0));
    sink += x(2);
  }
  if (err != 0) putlin(11, "Failed: funcrm");
  show(best, n, "funcrm of weight*0.5+1.0 over 10^6 items, half of them selected");

  if (sink == 12345.678) putlin(11, "-");
  return 0;
}

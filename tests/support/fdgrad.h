// Checks an analytical gradient g(1..ndfree) of the current structure against central
// differences of the term value over every free torsion angle.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "base/array.h"
#include "core/korvadata.h"
#include "molecule/gener.h"

namespace korva::testsupport {

// term() evaluates the term for the present torsion angles (coordinates generated); each
// component must agree within tol (1 + |g(d)|). Returns the largest |g(d)|; the structure is
// left as it was.
template <class Term>
double fdgrad(const Array<double>& g, Term term, double h, double tol) {
  using namespace korvadata;
  double gmax = 0.0;
  for (int d = 1; d <= ndfree; ++d) {
    const double v0 = dval(d);
    dval(d) = v0 + h;
    gener();
    const double tp = term();
    dval(d) = v0 - h;
    gener();
    const double tm = term();
    dval(d) = v0;
    gener();
    EXPECT_NEAR(g(d), (tp - tm) / (2 * h), tol * (1.0 + std::fabs(g(d)))) << "angle " << d;
    gmax = std::fmax(gmax, std::fabs(g(d)));
  }
  return gmax;
}

}  // namespace korva::testsupport

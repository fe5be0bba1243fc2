// Test support: a dense matrix stored by columns with a column length, as the numerical
// routines take it.
#pragma once

#include <vector>

namespace korva::testsupport {

using vec = std::vector<double>;

struct mat {
  int ld, cols;
  vec v;
  mat(int ld_, int cols_, double fill = 0.0) : ld(ld_), cols(cols_), v(ld_ * cols_, fill) {}
  double& operator()(int i, int j) { return v[(i - 1) + (j - 1) * ld]; }
  double operator()(int i, int j) const { return v[(i - 1) + (j - 1) * ld]; }
  double* data() { return v.data(); }
};

}  // namespace korva::testsupport

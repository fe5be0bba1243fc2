// Test support: a dense matrix as the numerical routines take it, an Array2<double> of the
// given column length and column count, filled with one value.
#pragma once

#include <vector>

#include "base/array.h"

namespace korva::testsupport {

using vec = std::vector<double>;

struct mat : Array2<double> {
  mat(int ld, int cols, double fill = 0.0) : Array2<double>("mat") {
    ralo2(*this, ld, cols, 0, 0);
    this->fill(fill);
  }
  // The elements in column order, for filling and comparing whole matrices.
  double* begin() { return data(); }
  double* end() { return data() + size(); }
  vec vals() const { return vec(data(), data() + size()); }
};

}  // namespace korva::testsupport

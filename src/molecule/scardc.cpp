#include "molecule/scardc.h"

#include <array>

#include "base/limits.h"
#include "base/msg.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_structures.h"
#include "molecule/geom.h"

namespace korva {

namespace {

constexpr int maxel = 110;

// Gyromagnetic ratios (rad s^-1 T^-1) by element number, single-precision values; 0 where
// none is defined. Element 0, the pseudo atom, is a proton.
constexpr std::array<double, maxel + 1> gamma = [] {
  std::array<double, maxel + 1> g{};
  g[0] = static_cast<double>(2.67513e8f);
  g[1] = static_cast<double>(2.67513e8f);
  g[6] = static_cast<double>(6.7262e7f);
  g[7] = static_cast<double>(-2.7116e7f);
  g[9] = static_cast<double>(2.51662e8f);
  g[15] = static_cast<double>(1.08291e8f);
  return g;
}();

// The N-H pair at 1.041 Angstrom; 1.041^3 in single precision.
constexpr double gref =
    gamma[7] * gamma[1] / static_cast<double>(1.041f * 1.041f * 1.041f);

}  // namespace

double scardc(int a, int b, double r) {
  using namespace korvadata;
  if (r <= 0.0) {
    if (coo(1, a) == undefx || coo(1, b) == undefx) {
      errmsg("Undefined coordinates for RDC distance.");
      return 0.0;
    }
    r = cdist(a, b, 0);
  }
  const int ea = iael(a), eb = iael(b);
  if (ea < 0 || ea > maxel || eb < 0 || eb > maxel) {
    errmsg("Undefined gamma factor.");
    return 0.0;
  }
  if (gamma[static_cast<std::size_t>(ea)] == 0.0 || gamma[static_cast<std::size_t>(eb)] == 0.0) {
    errmsg("Undefined gyromagnetic ratio.");
    return 0.0;
  }
  return gamma[static_cast<std::size_t>(ea)] * gamma[static_cast<std::size_t>(eb)] /
         (gref * r * r * r);
}

}  // namespace korva

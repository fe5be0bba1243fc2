// Ramachandran statistics over the selected structures.
#include "orient/rama.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/korvadata.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr double degrad = 57.29577951308232;  // degrees per radian

// The map by rows of PSI from +180 down to -180 and columns of PHI from -180 up to +180, in
// steps of 10 degrees: F most favoured, A additionally allowed, G generously allowed,
// D disallowed.
constexpr std::array<const char*, 36> regmap = {
    "AFFFFFFFFFFAAAGGDDDDDGGGGGDDDDDGGGGA", "AFFFFFFFFFFFAAAGGDDDDDDDDDDDDDDGGGAA",
    "AFFFFFFFFFFFAAAGGGGDDDDDDDDDDDDGGAAA", "AAFFFFFFFFFFFAAAAGGDDDDDDDDDDDDGGGAA",
    "AAFFFFFFFFFFFFAAGGGDDDDDDDDDDDDGGGGA", "AAFFFFFFFFFFFAAAGGGDDDDDDDDDDDDDGGGA",
    "AAAFFFFFFFFFAAAAGGGDDDGGGGGGDDDDDGGA", "AAAAFFFFFFFAAAAAAGGGGGGGGGGGDDDDDGGA",
    "AAAAAFAAFAAAAAAAAGGGGGGGAAGGDDDDDGGA", "AAAAAAAAAAAAAAGGGGGGGAAAAGGGDDDDDGGG",
    "AAAAAAAAAAAAGGGGGGGGGAAAAGGGDDDDDGGG", "GAAAAAAAAAAAAGGDDDDGGGAAAGGGGDDDDGGG",
    "GGAAAAAAAAAAAGGDDDDGGAAAAAAGGDDDDGGG", "GGAAAAAAAAAAGGGDDDDGGAAFAAGGGDDDDGGG",
    "GAAAAAAAAAAAGGGDDDDGGGAFFAGGGDDDDGGG", "GAAAAAAFAAAAAGGGDDDGGGAAAAAGGDDDDGGG",
    "GAAAAAFFFFAAAGGGGDDDGGGAAAGGGDDDDGGG", "GAAAAAFFFFFAAAGGGDDDGGGGAAAGGDDDDGGG",
    "GAAAAFFFFFFFAAAGGGDDGGGAGAAGGDDDDGGG", "GAAAAAFFFFFFFAAGGGGDGGGGGGGGGDDDDGGG",
    "GGAAAAFFFFFFFFAAGGGDGGGGGGGGGDDDDGGG", "GGAAAAAFFFFFFFAAAGGGDDDDDDDDDDDDDGGG",
    "GGGAAAAAFFFFFFFAAGGGDDDDDDDDDDDDDGGG", "GAAAAAAAAFFFFFFAAAGGGDDDDDDDDDDDDGGG",
    "AAGAAAAAAAAFFFFAAAGGGDDDDDDDDDDDDGGG", "GGGAAAAAAAAAAAAAAAAGGDDDDDDDDDDDDGGG",
    "GGGGGAAAAAAAAAAAAAGGGDDDDDDDDDDDDGGG", "DGGGGAAAAAAAAAAGGGGGGDDDDDDDDDDDDDDD",
    "DDDGGGGGGGGAGGGGGGGGDDDDDDDDDDDDDDDD", "DDDGGGGAAGGGGGGGGDDDDDDDDDDDDDDDDDDD",
    "GGGGGAAGGGGGGGDDDDDDDGGGGGDDDDDDDDDD", "GGGGGGAAAAGGGGDDDDDDDGGGGGDDDDDDDDDD",
    "GAAAGAAAAAGGGGGDDDDDDGGAGGGDDDDDDDDD", "GAAAAAAAAAAGGGGDDDDDDGGAGGGDDDDDDGGG",
    "GAAAAAAAAAAAAGGDDDDDDGGAAGGDDDDDDGGG", "AAAAAAAAAAAAAGGDDDDDDGGGGGGDDDDDDGGA",
};

// An angle in degrees brought into -180..180; the ends themselves stay where they are.
double wrapdeg(double a) {
  if (!std::isfinite(a)) return 0.0;
  a = std::fmod(a, 360.0);
  if (a > 180.0) a -= 360.0;
  if (a < -180.0) a += 360.0;
  return a;
}

// The angle of residue r named name (its index), 0 when it has none.
int angof(int r, std::string_view name) {
  for (int p = ifird(r); p < ifird(r + 1); ++p)
    if (rtrim(dnam(idord(p))) == name) return idord(p);
  return 0;
}

bool atomok(int a) { return a >= 1 && a <= na; }

// Whether residue r takes part with its angles phi and psi; unitel holds the sum of the
// element numbers of each rotatable angle's rigid unit.
bool takes(int r, const Array<bool>& mask, const Array<int>& unitel, int& iphi, int& ipsi) {
  iphi = angof(r, "PHI");
  ipsi = angof(r, "PSI");
  if (iphi == 0 || ipsi == 0 || !mask(iphi) || !mask(ipsi)) return false;
  int nside = 0;
  for (int p = ifird(r); p < ifird(r + 1); ++p) {
    const std::string_view n = rtrim(dnam(idord(p)));
    nside += n == "OMEGA" || n == "CHI1" ? 1 : 0;
  }
  if (nside != 2) return false;
  // The angle before PHI in the tree is the N-CA-C-N angle of the residue before.
  if (iphi > ndfree) return false;
  const int ip = iprev(iphi);
  if (ip < 1 || ip > nd) return false;
  int el = 0;
  for (int k = 1; k <= 4; ++k) {
    if (!atomok(ida(k, ip))) return false;
    el += iael(ida(k, ip));
  }
  if (el != 26 || angof(r - 1, "PSI") == 0) return false;
  // What the PSI rotation carries as its own unit: the carbonyl oxygen and the next
  // residue's amide group and alpha carbon (more with a proline after it), which lie in the
  // next residue, so the whole unit counts.
  if (ipsi > ndfree || unitel(ipsi) <= 21 || unitel(ipsi) >= 100) return false;
  const int ca = ida(3, iphi);
  if (ca != ida(2, ipsi) || !atomok(ca) || iael(ca) != 6) return false;
  int nh = 0, nc = 0, nn = 0;
  for (int k = 1; k <= nbond(ca); ++k) {
    const int b = ibond(k, ca);
    if (!atomok(b)) return false;
    nh += iael(b) == 1 ? 1 : 0;
    nc += iael(b) == 6 ? 1 : 0;
    nn += iael(b) == 7 ? 1 : 0;
  }
  if (nbond(ca) != 4 || nh != 1 || nc != 2 || nn != 1) return false;
  if (!atomok(ida(2, iphi)) || iael(ida(2, iphi)) != 7) return false;
  if (!atomok(ida(3, ipsi)) || iael(ida(3, ipsi)) != 6) return false;
  return lda(iphi) > na && lda(ipsi) > na;
}

}  // namespace

int ramreg(double phi, double psi) {
  const int b = static_cast<int>((psi + 180.0) / 10.0);
  int row = 36 - b;
  if (b >= 35) row = 1;
  if (b <= 0) row = 36;
  int col = static_cast<int>((phi + 180.0) / 10.0) + 1;
  col = col < 1 ? 1 : col > 36 ? 36 : col;
  switch (regmap[row - 1][col - 1]) {
    case 'F': return 3;
    case 'A': return 2;
    case 'G': return 1;
    default: return 0;
  }
}

void rama(const Array<bool>& mask) {
  if (nsstr < 1) {
    errmsg("No structures selected.");
    return;
  }
  putlin(2, "Ramachandran plot outliers:");
  // Each structure number ends above its mark; "#" over the last column of the count. The
  // marks cover every selected structure.
  std::string head(14, ' ');
  head += "#" + fmti(1, 3);
  for (int k = 5; k <= nsstr; k += 5) head += fmti(k, k == 5 ? 4 : 5);
  putlin(2, head);
  Array<int> unitel{"unitel"};
  ialo(unitel, std::max(ndfree, 1), 0);
  unitel.fill(0);
  for (int a = 1; a <= na; ++a)
    if (iaunit(a) >= 1 && iaunit(a) <= ndfree) unitel(iaunit(a)) += iael(a);
  std::array<int, 4> count{};
  std::string marks;
  for (int r = 2; r <= nr - 1; ++r) {
    int iphi, ipsi;
    if (!takes(r, mask, unitel, iphi, ipsi)) continue;
    marks.assign(static_cast<std::size_t>(nsstr), ' ');
    int nout = 0;
    for (int k = 1; k <= nsstr; ++k) {
      const int s = isstr(k);
      const int code = ramreg(wrapdeg(dval(iphi + nd * s) * degrad),
                              wrapdeg(dval(ipsi + nd * s) * degrad));
      ++count[static_cast<std::size_t>(code)];
      if (code <= 1) ++nout;
      if (code <= 2) marks[static_cast<std::size_t>(k - 1)] = "*+."[code];
    }
    if (nout > 0)
      putlin(2, rtrim(strn(rnam(r), -5) + strn(rnum(r), 4) + fmti(nout, 6) + "  " + marks));
  }
  int t = count[0] + count[1] + count[2] + count[3];
  if (t < 2) t = 1;
  const double f = 100.0 / t;
  putlin(2, "Residues in most favored regions        :" + fmtf(count[3] * f, 6, 1) + " %%");
  putlin(2, "Residues in additionally allowed regions:" + fmtf(count[2] * f, 6, 1) +
                " %% (symbol: .)");
  putlin(2, "Residues in generously allowed regions  :" + fmtf(count[1] * f, 6, 1) +
                " %% (symbol: +)");
  putlin(2, "Residues in disallowed regions          :" + fmtf(count[0] * f, 6, 1) +
                " %% (symbol: *)");
}

}  // namespace korva

// Hydrogen-bond restraints.
#include "distances/makehb.h"

#include <cmath>

#include "base/msg.h"
#include "core/dcogroup.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "molecule/drange.h"
#include "molecule/geom.h"

namespace korva {

namespace {

using namespace korvadata;

// Cosine of the angle between the vectors p - q and r - s of structure st.
double cosang(int p, int q, int r, int s, int st) {
  double u[3], v[3], uu = 0.0, vv = 0.0, uv = 0.0;
  for (int x = 0; x < 3; ++x) {
    u[x] = coo(x + 1, p + na * st) - coo(x + 1, q + na * st);
    v[x] = coo(x + 1, r + na * st) - coo(x + 1, s + na * st);
    uu += u[x] * u[x];
    vv += v[x] * v[x];
    uv += u[x] * v[x];
  }
  return uv / std::sqrt(uu * vv);
}

// A new entry at the end of the list, grown with a spare of 1000.
int append() {
  alodco(ndco + 1, 1000);
  inidco(++ndco);
  return ndco;
}

}  // namespace

void makehb(const Array<bool>& donors, const Array<bool>& acceptors, double distance,
            double angledonor, double angleacceptor, int nstruct, int maxacceptors,
            double weight) {
  if (nsstr < nstruct) {
    wrnmsg("Not enough structures selected, no hydrogen bond contraints created.");
    return;
  }
  const int old = ndco;
  const double d2 = distance * distance;
  const double cosd = std::cos(angledonor / 57.29577951308232);
  const double cosa = std::cos(angleacceptor / 57.29577951308232);
  for (int h = 1; h <= na; ++h) {
    if (!donors(h) || ihbond(h) != 1 || nbond(h) < 1) continue;
    const int d = ibond(1, h);
    const int start = ndco;
    int c = 0;
    for (int a = 1; a <= na; ++a) {
      if (ihbond(a) != -1) continue;
      double lo, hi;
      drange(h, a, lo, hi);
      if (hi <= 900.0) continue;
      // Supporting structures, counted until the verdict is certain.
      int yes = 0;
      for (int k = 1; k <= nsstr && yes < nstruct && yes + nsstr - k + 1 >= nstruct; ++k) {
        const int s = isstr(k);
        // Written so that an angle without a direction (coinciding atoms) is refused.
        if (!(cdist2(h, a, s) <= d2) || !(cosang(d, h, a, h, s) <= cosd)) continue;
        bool ok = true;
        for (int m = 1; m <= nbond(a) && ok; ++m) ok = cosang(a, h, a, ibond(m, a), s) <= cosa;
        yes += ok ? 1 : 0;
      }
      if (yes < nstruct) continue;
      ++c;
      if (!acceptors(a)) continue;
      const int i = append();
      idcoa(1, i) = h;
      idcoa(2, i) = a;
      dco(i) = i == start + 1 ? 2.0 : 0.0;
      weidco(i) = weight;
    }
    if (c > maxacceptors) {
      ndco = start;
      continue;
    }
    const int g = ndco - start;
    // The donor's upper limit, then the lower limits of the hydrogen and of the donor.
    const struct {
      bool donor;
      double first, more;
    } copies[] = {{true, 3.0, 0.0},
                  {false, static_cast<double>(-1.8f), static_cast<double>(-1.8f)},
                  {true, static_cast<double>(-2.7f), static_cast<double>(-2.7f)}};
    for (const auto& cp : copies)
      for (int e = start + 1; e <= start + g; ++e) {
        const int i = append();
        copdco(e, i);
        if (cp.donor) idcoa(1, i) = d;
        dco(i) = e == start + 1 ? cp.first : cp.more;
      }
  }
  for (int i = old + 1; i <= ndco; ++i) sorta(idcoa(1, i), idcoa(2, i));
  alodco(ndco, 0);
  dcopoi();
}

}  // namespace korva

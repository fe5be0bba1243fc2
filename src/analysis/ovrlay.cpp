#include "analysis/ovrlay.h"

#include <string>

#include "analysis/rmsd.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "core/korvadata.h"
#include "core/sysfun.h"

namespace korva {

namespace {

using namespace korvadata;

// Last atom of residue r; the last residue ends at na.
int lastat(int r) { return r >= nr ? na : ifira(r + 1) - 1; }

// Runs of consecutive residues in res(1..nr); res(nr + 1) is false.
int runs(const Array<bool>& res) {
  int n = 0;
  for (int r = 1; r <= nr; ++r)
    if (res(r) && !res(r + 1)) ++n;
  return n;
}

int gaps(int nruns) { return nruns > 1 ? nruns - 1 : 0; }

// Gaps with residue r (in res) left out of the nruns runs: it splits its run when both
// neighbours are in, and ends one when neither is.
int gapsout(const Array<bool>& res, int r, int nruns) {
  const bool lo = r > 1 && res(r - 1), hi = res(r + 1);
  return gaps(nruns + (lo && hi ? 1 : 0) - (!lo && !hi ? 1 : 0));
}

std::string report(const Array<bool>& res, double rms, int ngaps, int nres) {
  std::string text;
  rrstr(res, text);
  return text + ": RMSD " + realf(rms, 0, 2) + " A, " + plural(ngaps, "gap") + ", " +
         plural(nres, "residue") + ".";
}

}  // namespace

void ovrlay(const Array<bool>& keep, double gap, double decrease, double absdecrease,
            int gapwidth) {
  if (nsstr == 0) {
    errmsg("No structures selected.");
    return;
  }
  bool any = false;
  for (int a = 1; a <= na && !any; ++a) any = asel(a);
  if (!any) {
    errmsg("No atoms selected.");
    return;
  }
  Array<bool> m("overlay_atoms"), res("overlay_residues"), w("overlay_trial");
  m = asel;
  lalo(res, nr + 1, 0);
  res.fill(false);
  int nres = 0;
  for (int r = 1; r <= nr; ++r) {
    for (int a = ifira(r); a <= lastat(r) && !res(r); ++a) res(r) = m(a);
    nres += res(r) ? 1 : 0;
  }
  // Degenerate fits are counted, and reported once at the end with the first range met.
  int ndeg = 0;
  std::string degrange;
  auto fit = [&](const Array<bool>& sel) {
    const int before = ndeg;
    const double v = armsd(sel, 0, &ndeg);
    if (ndeg > before && degrange.empty()) rrstr(res, degrange);
    return v;
  };
  auto removable = [&](int r) { return res(r) && !keep(r); };
  auto drop = [&](int r) {
    for (int a = ifira(r); a <= lastat(r); ++a) m(a) = false;
    res(r) = false;
    --nres;
  };
  // RMSD with residue r left out; a fit that cannot be made (-1.0) gains nothing.
  auto without = [&](int r, double rms) {
    w = m;
    for (int a = ifira(r); a <= lastat(r); ++a) w(a) = false;
    const double v = fit(w);
    return v < 0.0 ? rms : v;
  };

  for (;;) {
    const int nruns = runs(res), ngaps = gaps(nruns);
    const double rms = fit(m);
    if (rms <= 0.0) break;
    putlin(4, "Range " + report(res, rms, ngaps, nres));
    bool lone = false;
    for (int r = 1; r <= nr; ++r)
      if (removable(r) && !(r > 1 && res(r - 1)) && !res(r + 1)) {
        drop(r);
        lone = true;
      }
    if (lone) continue;

    // Candidates: the residue of each kind (0 end, 1 interior) that moves most.
    int cand[2] = {0, 0};
    double score[2] = {0.0, 0.0};
    for (int r = 1; r <= nr; ++r) {
      if (!removable(r)) continue;
      double s = 0.0;
      int k = 0;
      for (int a = ifira(r); a <= lastat(r); ++a)
        if (m(a)) s += adisp(a), ++k;
      s /= k;
      const int g = gapsout(res, r, nruns);
      if (g < ngaps) fatmsg("Error in structure overlay.");
      const int kind = g == ngaps ? 0 : 1;
      if (s >= score[kind]) {
        score[kind] = s;
        cand[kind] = r;
      }
    }
    double gain[2] = {0.0, 0.0};
    for (int kind = 0; kind < 2; ++kind)
      if (cand[kind] > 0) gain[kind] = (rms - without(cand[kind], rms)) * (kind ? gap : 1.0);
    int c = 0;
    double g = 0.0;
    if (cand[1] > 0 && (cand[0] == 0 || gain[1] > gain[0])) {
      c = cand[1], g = gain[1];
    } else if (cand[0] > 0) {
      c = cand[0], g = gain[0];
    } else {
      break;
    }
    int natres = 0, natsel = 0;
    for (int a = 1; a <= na; ++a) natsel += m(a) ? 1 : 0;
    for (int a = ifira(c); a <= lastat(c); ++a) natres += m(a) ? 1 : 0;
    const float f = static_cast<float>(natres) / static_cast<float>(natsel);
    const double t = (static_cast<double>(3.0f / static_cast<float>(nres)) + decrease) * f;
    auto accepted = [&] { return g / rms >= t || g >= absdecrease * f; };
    if (!accepted()) {
      for (int r = 1; r <= nr; ++r) {
        if (!removable(r)) continue;
        const double wt = gapsout(res, r, nruns) == ngaps ? 1.0 : gap;
        const double gr = (rms - without(r, rms)) * wt;
        if (gr > g) g = gr, c = r;
      }
      if (!accepted()) break;
    }
    drop(c);
  }

  // Gaps narrower than gapwidth take back the atoms of the starting selection.
  for (int r = 2; r <= nr - 1; ++r) {
    if (res(r) || !res(r - 1)) continue;
    int s = r + 1;
    while (s <= nr && !res(s)) ++s;
    if (s > nr || s - r >= gapwidth) continue;
    for (int q = r; q < s; ++q) {
      res(q) = true;
      ++nres;
      for (int a = ifira(q); a <= lastat(q); ++a) m(a) = asel(a);
    }
  }
  const int ngaps = gaps(runs(res));
  asel = m;
  const double rms = fit(asel);
  if (ndeg > 0)
    wrnmsg("Degenerate atom configuration for RMSD calculation in " + plural(ndeg, "fit") +
           " of the overlay, first with the range " + degrange + ".");
  putlin(2, "Optimal range " + report(res, rms, ngaps, nres));
}

}  // namespace korva

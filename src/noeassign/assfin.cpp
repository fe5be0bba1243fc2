// The last stages of the assign command: the probability iterations with the network
// factors, the final choice of every peak's assignments and the rebuilt peak table.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "base/msg.h"
#include "base/printarg.h"
#include "core/korvadata.h"
#include "core/pikgroup.h"
#include "noeassign/assaux.h"
#include "noeassign/assstage.h"
#include "noeassign/supdata.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

// The normalised weights of every entry's probable rows; 0 for an entry whose probable rows
// all have probability 0, so that a path through one of them lends nothing.
void norms(asswork& w) {
  for (int q = 1; q <= w.npket; ++q) {
    const int f = w.pkfrow(q), n = w.pkprob(q);
    double s = 0.0;
    for (int r = f; r < f + n; ++r) s += w.rowprob(r);
    for (int r = f; r < f + n; ++r) w.pnorm(r) = s > 0.0 ? w.conf * w.rowprob(r) / s : 0.0;
  }
}

// The network factor of probable row r of a peak with upper limit u.
void netfac(asswork& w, int r, double u, bool report) {
  double b = w.radius > u ? 1.0 - std::pow(u / w.radius, 3) : 1.0;
  if (report) supinf(0, 0, 1.0);
  if (w.paths) b = netsup(w, r, b, report);
  w.rownet(r) = std::pow(1.0 - b, w.supw);
  if (report) supstr(w.rowsup(r), 32);
}

}  // namespace

void assitr(asswork& w) {
  ralo(w.pnorm, std::max(npeaks, 1), 0);
  w.pnorm.fill(0.0);
  bool stop = false;
  for (int iter = 1; iter <= 15; ++iter) {
    const bool report = stop && inflev() >= 3;
    norms(w);
    if (w.paths) netpn(w);
    for (int q = 1; q <= w.npke; ++q) {
      if (w.pkdiag(q) || w.pathl <= 0) continue;
      const int f = w.pkfrow(q);
      for (int r = f; r < f + w.pkprob(q); ++r) netfac(w, r, pupl(f), report);
    }
    int m = 0;
    double big = 0.0;
    for (int q = 1; q <= w.npke; ++q) {
      const int f = w.pkfrow(q);
      for (int r = f; r < f + w.pkprob(q); ++r) {
        const double old = w.rowprob(r);
        const double nw = damped(iter, w.rowpshf(r) * w.rowpstr(r) * w.rownet(r), old);
        w.rowprob(r) = nw;
        if (std::abs(nw - old) > 0.01) ++m;
        big = std::max(big, std::abs(nw - old));
      }
    }
    putlin(4, "Iteration " + intp(iter) + ": " + plural(m, "probability change") + " > 1" +
                  strp("%") + ", maximum " + realf(100.0 * big, 0, 3) + strp("%"));
    if (stop) break;
    stop = m == 0 || iter == 14;
  }
  w.net = netpaths{};
  w.pnorm.release();
  w.paths = false;
}

void assfin(asswork& w) {
  lalo(w.rowuse, std::max(npeaks, 1), 0);
  w.rowuse.fill(true);
  int maxp = 1;
  for (int q = 1; q <= w.npke; ++q) maxp = std::max(maxp, w.pkprob(q));
  Array<double> srt{"finsrt"};
  Array<int> srow{"finrow"};
  ralo(srt, maxp, 0);
  ialo(srow, maxp, 0);
  for (int q = 1; q <= w.npke; ++q) {
    const int f = w.pkfrow(q), n = w.pkprob(q);
    for (int r = f + n; r < f + inpk(f); ++r) w.rowuse(r) = false;
    if (n == 0) continue;
    const int passes = w.artsel(f) ? 2 : 1;
    for (int pass = 1; pass <= passes; ++pass) {
      if (pass == 2)
        for (int r = f; r < f + n; ++r) w.rowprob(r) = w.rowpshf(r) * w.rowpstr(r);
      double prod = 1.0;
      bool any = false;
      for (int r = f; r < f + n; ++r) {
        w.rowuse(r) = w.rowprob(r) >= w.prob;
        qf(r) = w.rowprob(r);
        if (w.rowuse(r)) prod *= 1.0 - w.rowprob(r), any = true;
      }
      const double qual = any ? 1.0 - prod : 0.0;
      if (w.qual > qual) {
        for (int r = f; r < f + n; ++r) w.rowuse(r) = false;
      } else if (!(qual > 0.95)) {
        for (int k = 1; k <= n; ++k) {
          srt(k) = -w.rowprob(f + k - 1);
          srow(k) = f + k - 1;
        }
        rsort(srt.data(), srow.data(), n, true);
        for (int k = 1; k <= n; ++k) srt(k) = -srt(k);
        const int keep = rankcut(srt.data(), n, w.qual);
        for (int k = keep + 1; k <= n; ++k) w.rowuse(srow(k)) = false;
      }
      if (leveli >= w.prefer) {
        int m = INT_MAX;
        for (int r = f; r < f + n; ++r)
          if (w.rowuse(r))
            m = std::min(m, std::abs(irlev(iar(ipa(1, r))) - irlev(iar(ipa(2, r)))));
        if (std::min(m, leveli) <= w.prefer)
          for (int r = f; r < f + n; ++r)
            if (iamol(ipa(1, r)) != iamol(ipa(2, r))) w.rowuse(r) = false;
      }
      bool left = false;
      for (int r = f; r < f + n; ++r) left = left || w.rowuse(r);
      if (left) break;
    }
  }
  // The violation of each row before the report: -1 for a peak without possibility, else 0;
  // the report fills in the violations of the unassigned peaks it lists.
  ialo(w.rowviol, std::max(npeaks, 1), 0);
  w.rowviol.fill(0);
  for (int q = 1; q <= w.npke; ++q) {
    const int f = w.pkfrow(q);
    if (inpk(f) == 1 && ipa(1, f) < 1) w.rowviol(f) = -1;
  }
  asinfo(w);
  for (int q = 1; q <= w.npke; ++q) {
    const int f = w.pkfrow(q);
    bool set = false;
    for (int r = f; r < f + w.pkprob(q); ++r) set = set || w.rowuse(r);
    if (set) continue;
    w.rowuse(f) = true;
    for (int d = 1; d <= 8; ++d) ipa(d, f) = 0;
    volcon(f) = 1.0;
  }
  const int nold = npeaks;
  npeaks = 0;
  for (int r = 1; r <= nold; ++r) {
    if (!w.rowuse(r)) continue;
    ++npeaks;
    if (npeaks != r) coppik(r, npeaks);
    w.rowviol(npeaks) = w.rowviol(r);
  }
  if (npeaks != nold) pikmov("assign");
  alopik(npeaks, 0);
  pikpoi();
  pikvol();
  pikcmp(w.rowviol);
}

}  // namespace korva

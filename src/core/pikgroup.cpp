/*
 * Derives the row counters of multiply assigned peaks and uses them to normalise volumes and
 * compare assignments. pikpoi must run after rows are edited, because pikvol, pikkey and pikeq
 * take group sizes from inpk; ppeq reads the rows directly.
 */
#include "core/pikgroup.h"

#include <algorithm>

#include "base/array.h"

#include "core/korvadata.h"

namespace korva {

void pikpoi() {
  using namespace korvadata;
  if (npeaks < 1) return;
  int f = 1;
  inpk(1) = 1;
  for (int i = 2; i <= npeaks; ++i) {
    // Peak numbers 7, 7, 7, 9 in one list give counters 3, -1, -2, 1.
    if (npk(i) == npk(i - 1) && ipkl(i) == ipkl(i - 1)) {
      ++inpk(f);
      inpk(i) = f - i;
    } else {
      inpk(i) = 1;
      f = i;
    }
  }
}

void pikvol() {
  using namespace korvadata;
  for (int i = 1; i <= npeaks; ++i) {
    const int k = inpk(i);
    if (k < 1) continue;
    const int last = std::min(i + k - 1, npeaks);
    double s = 0.0;
    for (int j = i; j <= last; ++j) s += volcon(j);
    // Written as a negation so that a NaN sum is skipped too.
    if (!(s > 0.0)) continue;
    for (int j = i; j <= last; ++j) volcon(j) /= s;
  }
}

int pikkey(int f, long long* key) {
  using namespace korvadata;
  const int k = std::min(inpk(f), npeaks - f + 1);
  for (int m = 0; m < k; ++m) {
    const int a = ipa(1, f + m), b = ipa(2, f + m);
    // Atoms 5 and 3 give 3 * 2^32 + 5, as do 3 and 5.
    key[m] = static_cast<long long>(std::min(a, b)) * (1LL << 32) +
             static_cast<unsigned>(std::max(a, b));
  }
  std::sort(key, key + std::max(k, 0));
  return std::max(k, 0);
}

bool pikeq(int p, int q) {
  using namespace korvadata;
  const int k = inpk(p), m = inpk(q);
  if (std::min(k, m) < 0 || k != m || p == q) return false;
  Array<long long> kp{"kp"}, kq{"kq"};
  alo(kp, std::max(k, 1), 0);
  alo(kq, std::max(k, 1), 0);
  const int np = pikkey(p, kp.data()), nq = pikkey(q, kq.data());
  return np == nq && std::equal(kp.data(), kp.data() + np, kq.data());
}

bool ppeq(int p, int q) {
  using namespace korvadata;
  const int n = npkl >= 1 ? std::clamp(ndim(1), 0, 8) : 0;
  bool all = true;
  // Only row p is tested for being fully assigned, so swapping p and q can change the result.
  for (int d = 1; d <= n && all; ++d) all = ipa(d, p) >= 1;
  if (!all) return npk(q) == npk(p);
  for (int d = 1; d <= n; ++d)
    if (ipa(d, q) != ipa(d, p)) return false;
  return true;
}

}  // namespace korva

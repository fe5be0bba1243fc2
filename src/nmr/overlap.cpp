// Peak overlap probabilities of the selected peaks and their histogram.
#include "nmr/overlap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "lang/params.h"

namespace korva::overlap {

namespace {

using namespace korvadata;

constexpr std::size_t lenovl = 100;  // the report line of a peak

bool atomok(int a) { return a >= 1 && a <= na; }

// Mean and spread of the atom type of a; 0 where the store holds none.
double stat(int row, int a) {
  if (!cstat.allocated() || a > cstat.extent(2)) return 0.0;
  return cstat(row, a);
}

bool hasshf(int a) {
  return iprot.allocated() && a <= iprot.extent(1) && iprot.extent(2) >= 1 && iprot(a, 1) > 0;
}

// The dimensions of row i: those of its list, at most 8; 0 for a row of no list.
int rowdim(int i) {
  const int l = ipkl(i);
  if (l < 1 || l > npkl || !ndim.allocated() || l > ndim.ubound()) return 0;
  return std::clamp(ndim(l), 0, 8);
}

// A text in a field of 5 characters, cut or padded.
std::string fld5(std::string_view s) {
  std::string f(s.substr(0, 5));
  f.resize(5, ' ');
  return f;
}

// The report line of row p of a list of n dimensions: the peak number and, per position,
// the atom shown there (the carrier of the atom of dimension min(k, 5 - k) in lists of 3
// or more dimensions); blank fields where there is none.
std::string ovline(int p, int n) {
  std::string line = fmti(npk(p), 6);
  for (int k = 1; k <= n; ++k) {
    int a = 0;
    if (n < 3) {
      a = ipa(k, p);
    } else {
      const int d = std::min(k, 5 - k);
      a = d >= 1 ? ipa(d, p) : 0;
      a = atomok(a) ? iah(a) : 0;
    }
    line += "  ";
    if (atomok(a))
      line += fld5(anam(a)) + fld5(rnam(iar(a))) + fld5(rnum(iar(a)));
    else
      line += std::string(15, ' ');
  }
  if (line.size() > lenovl) line.resize(lenovl);
  return std::string(rtrim(line));
}

}  // namespace

double pdeg(int a, int b, double d) {
  if (hasshf(a) || hasshf(b)) return 1.0;
  const double sa = stat(2, a), sb = stat(2, b);
  const double s = std::sqrt(d * d + sa * sa + sb * sb);
  if (!(s > 0.0)) return 1.0;
  const double x = (stat(1, a) - stat(1, b)) / s;
  return d / s * std::exp(-x * x / 2.0);
}

double pdeg2(const int* a, const int* b, int n, double dhydro, double dheavy) {
  double f = 1.0;
  for (int k = 0; k < n; ++k) {
    if (!atomok(a[k]) || !atomok(b[k])) continue;
    bool rep = false;
    for (int j = 0; j < k && !rep; ++j) rep = b[j] == b[k];
    if (rep) continue;
    f *= pdeg(a[k], b[k], iael(a[k]) > 1 ? dheavy : dhydro);
  }
  return f;
}

double pdegn(int p, int n, double dhydro, double dheavy) {
  const int l = ipkl(p);
  double q = 1.0;
  for (int r = 1; r <= npeaks; ++r) {
    if (r == p || !psel(r) || ipkl(r) != l) continue;
    q *= 1.0 - pdeg2(&ipa(1, p), &ipa(1, r), n, dhydro, dheavy);
  }
  return 1.0 - q;
}

void ovrlap(std::string_view action, double dhydro, double dheavy) {
  if (rtrim(action) != "pdeg") return;
  int hist[11] = {};
  int m = 0;
  double sum = 0.0;
  for (int p = 1; p <= npeaks; ++p) {
    if (!psel(p)) continue;
    const int n = rowdim(p);
    const double pr = pdegn(p, n, dhydro, dheavy);
    putlin(2, strp(ovline(p, n)) + " pdeg=" + realf(pr, 0, 4));
    ++m;
    sum += pr;
    ++hist[std::clamp(static_cast<int>(10.0 * pr) + 1, 1, 10)];
  }
  if (m > 0) {
    const double mean = sum / m;
    putlin(3, "Average overlap probability " + realf(mean, 0, 3) + " (" +
                  intp(static_cast<int>(std::lround(m * mean))) + " out of " +
                  plural(m, " peak") + ").");
  }
  putlin(3, "@/Histogram of overlap probabilities:");
  putlin(3, "  Probability p      # of peaks");
  constexpr float step = 0.1f;
  for (int r = 1; r <= 10; ++r)
    putlin(3, realf(step * static_cast<float>(r - 1), 6, 2) + " < p <=" +
                  realf(step * static_cast<float>(r), 5, 2) + intn(hist[r], 11));
}

void ovlcmd(const Array<bool>&) {
  ovrlap(getpar("action"), rparam("dhydro"), rparam("dheavy"));
}

}  // namespace korva::overlap

#include "num/sort.h"

#include <climits>
#include <cmath>
#include <memory>
#include <utility>

namespace korva {

namespace {

// The quicksort shared by the four sorts. K supplies the keys at 1-based positions:
// pivot(i) copies key i as the pivot, below(i) and above(i) compare key i with the pivot,
// swap(i, j) exchanges two keys.
template <class K>
void quick(K& k, int* index, int n, bool keep) {
  if (n < 1) return;
  if (!keep)
    for (int i = 1; i <= n; ++i) index[i - 1] = i;
  // Pushing the larger part and going on with the smaller bounds the depth by log2(n).
  int stk[32][2];
  int ns = 0;
  stk[ns][0] = 1;
  stk[ns][1] = n;
  ++ns;
  while (ns > 0) {
    --ns;
    int l = stk[ns][0], r = stk[ns][1];
    while (l < r) {
      k.pivot(l + (r - l) / 2);
      int i = l, j = r;
      for (;;) {
        while (k.below(i)) ++i;
        while (k.above(j)) --j;
        if (i > j) break;
        k.swap(i, j);
        std::swap(index[i - 1], index[j - 1]);
        ++i;
        --j;
        if (i > j) break;
      }
      if (j - l < r - i) {
        if (i < r) {
          stk[ns][0] = i;
          stk[ns][1] = r;
          ++ns;
        }
        r = j;
      } else {
        if (l < j) {
          stk[ns][0] = l;
          stk[ns][1] = j;
          ++ns;
        }
        l = i;
      }
    }
  }
}

template <class T>
struct scalarkeys {
  T* a;
  T piv{};
  void pivot(int i) { piv = a[i - 1]; }
  bool below(int i) const { return a[i - 1] < piv; }
  bool above(int i) const { return a[i - 1] > piv; }
  void swap(int i, int j) { std::swap(a[i - 1], a[j - 1]); }
};

struct pairkeys {
  int* a;
  int p1 = 0, p2 = 0;
  void pivot(int i) {
    p1 = a[2 * (i - 1)];
    p2 = a[2 * (i - 1) + 1];
  }
  bool below(int i) const {
    int k1 = a[2 * (i - 1)], k2 = a[2 * (i - 1) + 1];
    return k1 < p1 || (k1 == p1 && k2 < p2);
  }
  bool above(int i) const {
    int k1 = a[2 * (i - 1)], k2 = a[2 * (i - 1) + 1];
    return k1 > p1 || (k1 == p1 && k2 > p2);
  }
  void swap(int i, int j) {
    std::swap(a[2 * (i - 1)], a[2 * (j - 1)]);
    std::swap(a[2 * (i - 1) + 1], a[2 * (j - 1) + 1]);
  }
};

struct recordkeys {
  int* a;
  int m;
  int* piv;
  // -1, 0 or 1 as record i is lower than, equal to or higher than the pivot.
  int cmp(int i) const {
    const int* r = a + static_cast<long long>(i - 1) * m;
    for (int l = 0; l < m; ++l) {
      if (r[l] < piv[l]) return -1;
      if (r[l] > piv[l]) return 1;
    }
    return 0;
  }
  void pivot(int i) {
    const int* r = a + static_cast<long long>(i - 1) * m;
    for (int l = 0; l < m; ++l) piv[l] = r[l];
  }
  bool below(int i) const { return cmp(i) < 0; }
  bool above(int i) const { return cmp(i) > 0; }
  void swap(int i, int j) {
    int* ri = a + static_cast<long long>(i - 1) * m;
    int* rj = a + static_cast<long long>(j - 1) * m;
    for (int l = 0; l < m; ++l) std::swap(ri[l], rj[l]);
  }
};

// Texts compared by character code, the shorter one padded with blanks.
int padcmp(std::string_view a, std::string_view b) {
  std::size_t n = a.size() > b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
    unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

// Bisection over a table given by a three-way comparison cmp(x, table(m)).
template <class C>
int bisect(int n, bool bracket, C cmp, bool ascending) {
  int lo = 0, hi = n + 1;
  while (hi - lo > 1) {
    int m = lo + (hi - lo) / 2;
    if ((cmp(m) >= 0) == ascending)
      lo = m;
    else
      hi = m;
  }
  if (bracket) return lo;
  if (ascending) return lo >= 1 && cmp(lo) == 0 ? lo : 0;
  // In a descending table table(lo) is above x, so an equal entry can only follow it.
  return lo < n && cmp(lo + 1) == 0 ? lo + 1 : 0;
}

// ---- Random numbers ----------------------------------------------------------------------

constexpr int im1 = 2147483563, ia1 = 40014, iq1 = 53668, ir1 = 12211;
constexpr int im2 = 2147483399, ia2 = 40692, iq2 = 52774, ir2 = 3791;
constexpr int ntab = 32;
constexpr int imm1 = im1 - 1;
constexpr int ndiv = 1 + imm1 / ntab;
constexpr double am = 4.656613428188905e-10;
const double rnmx = 1.0 - static_cast<double>(1.2e-7f);

struct ranstate {
  int idum2 = 123456789;
  int iv[ntab] = {};
  int iy = 0;
};

ranstate stream;   // ran1, gasdev and the intrinsic functions
ranstate istream;  // iran1

// One step of a multiplicative congruential generator, without overflow (Schrage).
inline void lcg(int& v, int a, int m, int q, int r) {
  int k = v / q;
  v = a * (v - k * q) - k * r;
  if (v < 0) v += m;
}

int draw(ranstate& st, int& seed) {
  if (seed <= 0) {
    seed = seed == INT_MIN ? INT_MAX : (-seed > 1 ? -seed : 1);
    st.idum2 = seed;
    // 40 warm-up steps: the first 8 are discarded, the last 32 fill entries 32 down to 1.
    for (int j = ntab + 8; j >= 1; --j) {
      lcg(seed, ia1, im1, iq1, ir1);
      if (j <= ntab) st.iv[j - 1] = seed;
    }
    st.iy = st.iv[0];
  }
  lcg(seed, ia1, im1, iq1, ir1);
  lcg(st.idum2, ia2, im2, iq2, ir2);
  int j = st.iy / ndiv;  // 0-based table position
  st.iy = st.iv[j] - st.idum2;
  st.iv[j] = seed;
  if (st.iy < 1) st.iy += imm1;
  return st.iy;
}

bool gheld = false;
double gspare = 0.0;

}  // namespace

void isort(int* a, int* index, int n, bool keep) {
  scalarkeys<int> k{a};
  quick(k, index, n, keep);
}

void isort2(int* a, int* index, int n, bool keep) {
  pairkeys k{a};
  quick(k, index, n, keep);
}

void isortm(int* a, int* index, int m, int n, bool keep) {
  if (n < 1) return;
  int local[64];
  std::unique_ptr<int[]> big;
  int* piv = local;
  if (m > 64) {
    big = std::make_unique<int[]>(static_cast<std::size_t>(m));
    piv = big.get();
  }
  recordkeys k{a, m, piv};
  quick(k, index, n, keep);
}

void rsort(double* a, int* index, int n, bool keep) {
  scalarkeys<double> k{a};
  quick(k, index, n, keep);
}

int lookr(double x, const double* table, int n, bool bracket) {
  if (n < 1) return 0;
  bool asc = table[n - 1] > table[0];
  auto cmp = [&](int m) {
    double t = table[m - 1];
    return x >= t ? (x == t ? 0 : 1) : -1;
  };
  return bisect(n, bracket, cmp, asc);
}

int looks(std::string_view name, const std::string* table, int n, bool bracket) {
  if (n < 1) return 0;
  bool asc = padcmp(table[n - 1], table[0]) > 0;
  auto cmp = [&](int m) { return padcmp(name, table[m - 1]); };
  return bisect(n, bracket, cmp, asc);
}

double ran1(int& seed) {
  double r = am * draw(stream, seed);
  return r < rnmx ? r : rnmx;
}

int iran1(int& seed) { return draw(istream, seed); }

double gasdev(int& seed) {
  if (gheld && seed >= 0) {
    gheld = false;
    return gspare;
  }
  double v1, v2, s;
  do {
    v1 = 2.0 * ran1(seed) - 1.0;
    v2 = 2.0 * ran1(seed) - 1.0;
    s = v1 * v1 + v2 * v2;
    // s = 0 would need both draws to be exactly 0.5, which ran1 cannot give; the test only
    // keeps the logarithm finite.
  } while (s >= 1.0 || s == 0.0);
  double f = std::sqrt(-2.0 * std::log(s) / s);
  gspare = v1 * f;
  gheld = true;
  return v2 * f;
}

}  // namespace korva

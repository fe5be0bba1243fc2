/*
 * Finds a library spectrum type, the element of each dimension and the column order of a peak
 * list. A description names its type outright, while the letter code and the atom guess work out
 * the elements first and get the type through spcnam and spcidx. pikspc and pikfmt set ispec to
 * the type only as their last step, so it must be tested before the other outputs, which a failure
 * can leave partly written. pikgss writes straight into the arrays of list l.
 */
#include "io/pikspc.h"

#include <algorithm>

#include "base/array.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/spectradata.h"

namespace korva {

namespace {

constexpr int maxwrd = 9;    // words of a spectrum description
constexpr int lenspw = 100;  // characters of each

void illfmt(std::string_view text) { errmsg("Illegal peak list format " + strq(text) + "."); }

// The first spectrum type named name, 0 when none.
int spcidx(std::string_view name) {
  if (name.empty()) return 0;
  for (int k = 1; k <= spectradata::nspec; ++k)
    if (rtrim(spectradata::spec(k).name) == rtrim(name)) return k;
  return 0;
}

// The element of a letter of the dimension code, -1 for none.
int letel(char c) {
  switch (c) {
    case 'H': case 'h': case 'W': case 'w': return 1;
    case 'C': case 'c': case 'K': case 'k': return 6;
    case 'N': case 'n': case 'S': case 's': return 7;
    default: return -1;
  }
}

// Whether p(0..n-1) is a permutation of 1..n.
bool isperm(const dimset& p, int n) {
  std::array<bool, 9> seen{};
  for (int i = 0; i < n; ++i) {
    if (p[i] < 1 || p[i] > n || seen[p[i]]) return false;
    seen[p[i]] = true;
  }
  return true;
}

}  // namespace

std::string spcnam(int nd, const dimset& iel) {
  int nh = 0, nc = 0, nn = 0;
  for (int i = 0; i < nd && i < 8; ++i) {
    nh += iel[i] == 1;
    nc += iel[i] == 6;
    nn += iel[i] == 7;
  }
  if (nd == 2) return "NOESY";
  if (nd == 3 && nh == 2 && nc == 1) return "C13NOESY";
  if (nd == 3 && nh == 2 && nn == 1) return "N15NOESY";
  if (nd == 4 && nh == 2 && nc == 2) return "CCNOESY";
  if (nd == 4 && nh == 2 && nn == 2) return "NNNOESY";
  if (nd == 4 && nh == 2 && nc == 1 && nn == 1) return "CNNOESY";
  return "";
}

void pikspc(std::string_view text, int& ispec, dimset& iel, dimset& iperm) {
  using namespace korvadata;
  ispec = -1;
  Array<std::string> w{"w"};
  alo(w, maxwrd, 0);
  int nw = 0;
  split(text, w, nw, maxwrd, lenspw);
  const int is = nw >= 1 ? spcidx(w(1)) : 0;
  if (is == 0) return illfmt(text);
  const spectradata::spectype& t = spectradata::spec(is);
  const int n = nw - 1;
  if (n != t.ndim || t.npath < 1) return illfmt(text);
  dimset pos{};
  for (int j = 1; j <= n; ++j) {
    int k = 0;
    for (int m = 1; m <= n && k == 0; ++m)
      if (rtrim(t.label[m - 1]) == rtrim(w(j + 1))) k = m;
    if (k == 0) return illfmt(text);
    pos[k - 1] = j;
  }
  // A dimension named twice leaves another without a column, and its 0 in pos is refused here.
  if (!isperm(pos, n)) return illfmt(text);
  const spectradata::specpath& p = t.path(1);
  for (int k = 1; k <= n; ++k) {
    // pos leads from dimension to column and iperm back: columns naming dimensions 3, 1, 2 give
    // pos 2, 3, 1 and iperm 3, 1, 2.
    iperm[pos[k - 1] - 1] = k;
    const int pa = p.dimpos(k);
    int el = 0;
    bool found = false;
    for (int m = 1; m <= nattyp && !found; ++m)
      if (match(attyp(m), p.atype(pa))) {
        el = iatel(m);
        found = true;
      }
    if (!found || el < 1) return illfmt(text);
    iel[k - 1] = el;
  }
  ispec = is;
}

void pikfmt(std::string_view code, int mindim, int maxdim, int& nd, int& ispec, dimset& iel,
            dimset& iperm) {
  ispec = -1;
  const std::string_view c = rtrim(code);
  nd = static_cast<int>(c.size());
  auto fail = [&] {
    nd = -1;
    illfmt(code);
  };
  if (nd < mindim || nd > maxdim || nd > 8) return fail();
  // The column of the first occurrence of a letter, 0 when absent.
  auto at = [&](char l) {
    const std::size_t q = c.find(l);
    return q == std::string_view::npos ? 0 : static_cast<int>(q) + 1;
  };
  dimset pos{};
  // An absent letter counts as 0, so max picks the one that is present, or the rightmost of
  // several.
  pos[0] = std::max({at('h'), at('n'), at('c')});
  pos[1] = std::max({at('H'), at('N'), at('C')});
  pos[2] = std::max({at('W'), at('S'), at('K')});
  pos[3] = std::max({at('w'), at('s'), at('k')});
  auto outside = [&] {
    for (int i = 0; i < nd; ++i)
      if (pos[i] < 1 || pos[i] > nd) return true;
    return false;
  };
  if (outside()) {
    // With both proton letters present, the N and C letters mean heavy atoms: hHN first gives
    // columns 1, 3, 0, then 1, 2, 3, hence elements 1, 1, 7 and N15NOESY.
    if (at('h') > 0 && at('H') > 0) {
      pos[0] = at('h');
      pos[1] = at('H');
      pos[2] = std::max(at('N'), at('C'));
      pos[3] = std::max(at('n'), at('c'));
    } else if (nd == 2) {
      // At most one term is nonzero here, so the sum is its column: HN gives 1 and 2, while HH
      // lacks a heavy letter and falls back to file order.
      pos[0] = at('H') + at('h');
      pos[1] = std::max(at('N'), at('C'));
      if (pos[0] < 1 || pos[1] < 1) {
        pos[0] = 1;
        pos[1] = 2;
      }
    }
  }
  // The entries index iperm and c below, so each must be a real column; codes over four letters
  // end here, as only four entries are set.
  if (outside()) return fail();
  for (int i = 1; i <= nd; ++i) {
    iperm[pos[i - 1] - 1] = i;
    iel[i - 1] = letel(c[pos[i - 1] - 1]);
  }
  const int is = spcidx(spcnam(nd, iel));
  if (is == 0 || !isperm(pos, nd)) return fail();
  // Only a two-letter code can still hold an unknown letter, since spcnam names it NOESY without
  // looking at the elements.
  for (int i = 0; i < nd; ++i)
    if (iel[i] < 1) return fail();
  ispec = is;
}

bool pikgss(int nd, const dimset& a, int l) {
  using namespace korvadata;
  if (nd < 2 || nd > 4) return false;
  for (int i = 0; i < nd; ++i) {
    if (a[i] < 1 || a[i] > na) return false;
    for (int j = 0; j < i; ++j)
      if (a[j] == a[i]) return false;
  }
  // (proton column, heavy-atom column), 1-based, in the order found.
  std::array<std::array<int, 2>, 16> pr{};
  int np = 0;
  for (int u = 1; u <= nd; ++u) {
    if (iael(a[u - 1]) > 1) continue;
    for (int v = 1; v <= nd; ++v)
      if (iah(a[u - 1]) == a[v - 1]) pr[np++] = {u, v};
  }
  // Three columns need exactly one bonded pair and four exactly two; two columns are ordered by
  // element alone.
  if (nd > 2 && np != nd / 2) return false;
  if (nd == 4 && pr[0][1] == pr[1][1]) return false;
  auto e = [&](int col) { return iael(a[col - 1]); };
  dimset perm{}, el{};
  if (nd == 2) {
    if (e(1) <= 1) {
      perm = {1, 2};
      el = {e(1), e(2)};
    } else {
      perm = {2, 1};
      el = {e(2), e(1)};
    }
  } else if (nd == 3) {
    // The column numbers sum to 6, so r is the unpaired one: a proton in column 3 bonded to column
    // 1 gives r = 2 and perm 3, 1, 2.
    const int p = pr[0][0], q = pr[0][1], r = 6 - p - q;
    perm[r - 1] = 1;
    perm[p - 1] = 2;
    perm[q - 1] = 3;
    el = {e(r), e(p), e(q)};
  } else {
    const int p1 = pr[0][0], q1 = pr[0][1], p2 = pr[1][0], q2 = pr[1][1];
    perm[p1 - 1] = 1;
    perm[p2 - 1] = 2;
    perm[q2 - 1] = 3;
    perm[q1 - 1] = 4;
    el = {e(p1), e(p2), e(q2), e(q1)};
  }
  for (int i = 0; i < nd; ++i) {
    // Pseudo atoms, with element 0, count as protons, as in the pairing above.
    el[i] = std::max(el[i], 1);
    iperm(i + 1, l) = perm[i];
    ipel(i + 1, l) = el[i];
  }
  const int is = spcidx(spcnam(nd, el));
  if (is == 0) return false;
  ipspec(l) = is;
  return true;
}

void naked(std::string& text, std::string_view set) {
  for (char& ch : text)
    if (set.find(ch) != std::string_view::npos) ch = ' ';
}

}  // namespace korva

// Secondary structure from backbone hydrogen bonds.
#include "analysis/dssp.h"

#include <algorithm>
#include <cstdlib>

#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "molecule/geom.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

bool undef(int a, int s) { return coo(1, a + na * s) == undefx; }

const double* pos(int a, int s) { return &coo(1, a + na * s); }

// The backbone of each residue (0 where an atom is absent) and whether it is an amino-acid
// residue. Backbone atoms are chain atoms: ends of the axis of an angle that moves the rest
// of the chain.
void backbone(Array<int>& ibn, Array<int>& ica, Array<int>& ic, Array<bool>& aa) {
  Array<bool> chain("chain");
  lalo(chain, na, 0);
  chain.fill(false);
  for (int d = 1; d <= nd; ++d) {
    if (lda(d) <= na) continue;
    for (int k = 2; k <= 3; ++k)
      if (ida(k, d) >= 1 && ida(k, d) <= na) chain(ida(k, d)) = true;
  }
  ialo(ibn, nr, 0);
  ialo(ica, nr, 0);
  ialo(ic, nr, 0);
  lalo(aa, nr, 0);
  for (int r = 1; r <= nr; ++r) {
    int n = 0, ca = 0, c = 0;
    bool bad = false;
    for (int a = ifira(r); a < ifira(r + 1); ++a) {
      if (!chain(a)) continue;
      if (iael(a) == 7)
        n = a;
      else if (iael(a) == 6 && nbond(a) == 4)
        ca = a;
      else if (iael(a) == 6 && nbond(a) <= 3)
        c = a;
      else
        bad = true;
    }
    aa(r) = false;
    if (bad) n = ca = c = 0;
    ibn(r) = n;
    ica(r) = ca;
    ic(r) = c;
    if (n == 0 || ca == 0 || c == 0) continue;
    bool hasn = false, hasc = false, hash = false;
    for (int k = 1; k <= 4; ++k) {
      const int b = ibond(k, ca);
      if (b < 1) continue;
      hasn = hasn || b == n;
      hasc = hasc || b == c;
      hash = hash || iael(b) == 1;
    }
    int nox = 0;
    for (int k = 1; k <= nbond(c); ++k)
      if (iael(ibond(k, c)) == 8) ++nox;
    aa(r) = hasn && hasc && hash && nox == 1;
  }
}

// Backbone atoms without coordinates in the current structure are reported; N, CA and C
// are then not used, nor a C with an oxygen without coordinates.
void missing(Array<int>& ibn, Array<int>& ica, Array<int>& ic) {
  auto report = [](int a) {
    wrnmsg("@_Missing coordinates for " + strp(adescr(a)) + ".");
  };
  for (int r = 1; r <= nr; ++r) {
    if (const int n = ibn(r); n > 0) {
      if (undef(n, 0)) {
        report(n);
        ibn(r) = 0;
      }
      for (int k = 1; k <= nbond(n); ++k)
        if (iael(ibond(k, n)) == 1 && undef(ibond(k, n), 0)) report(ibond(k, n));
    }
    if (ica(r) > 0 && undef(ica(r), 0)) {
      report(ica(r));
      ica(r) = 0;
    }
    if (const int c = ic(r); c > 0) {
      if (undef(c, 0)) {
        report(c);
        ic(r) = 0;
      }
      for (int k = 1; k <= nbond(c); ++k) {
        const int o = ibond(k, c);
        if (iael(o) == 8 && undef(o, 0)) {
          report(o);
          ic(r) = 0;
        }
      }
    }
  }
}

// Writes the number text t into the ruler to end at column k, when it fits and leaves a
// blank on either side of it among the n columns.
void rulnum(std::string& ruler, int k, int n, const std::string& t) {
  const int l = static_cast<int>(t.size());
  if (l == 0 || l > k) return;
  for (int p = std::max(1, k - l); p <= std::min(k + 1, n); ++p)
    if (ruler[p - 1] != ' ') return;
  ruler.replace(k - l, l, t);
}

std::string number(int r) {
  std::string t = korvadata::rnum(r);
  t.erase(0, t.find_first_not_of(' '));
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

// Strand ranges [a1, a2] and [b1, b2] overlap.
bool overlap(int a1, int a2, int b1, int b2) {
  return (a1 <= b1 && b1 <= a2) || (a1 <= b2 && b2 <= a2) || (b1 <= a1 && a2 <= b2);
}

// One labelled report line: the compact view of a per-residue text (position 0 unused).
void putrow(std::string_view label, const std::string& text, const Array<int>& list, int n) {
  std::string out;
  seqaa(std::string_view(text).substr(1), list, n, out);
  putlin(2, std::string(label) + strp(out));
}

}  // namespace

bool kshb(int c, int n, int minimum) {
  if (c < 1 || n < 1) return false;
  if (std::abs(iar(c) - iar(n)) < 2) return false;
  const int need = std::max(1, minimum);
  for (int k = 1; k <= nbond(n); ++k) {
    const int h = ibond(k, n);
    if (iael(h) != 1) continue;
    for (int l = 1; l <= nbond(c); ++l) {
      const int o = ibond(l, c);
      if (iael(o) != 8) continue;
      int cnt = 0;
      for (int s = 1; s <= nsstr; ++s) {
        const int st = isstr(s);
        if (undef(o, st) || undef(n, st) || undef(c, st) || undef(h, st)) continue;
        const double e = 27.888 * (1.0 / cdist(o, n, st) + 1.0 / cdist(c, h, st) -
                                   1.0 / cdist(o, h, st) - 1.0 / cdist(c, n, st));
        if (e <= -0.5 && ++cnt >= need) return true;
      }
    }
  }
  return false;
}

void seqaa(std::string_view text, const Array<int>& list, int n, std::string& out) {
  out.assign(static_cast<std::size_t>(std::max(0, n)), ' ');
  for (int k = 1; k <= n; ++k) {
    const int r = list(k);
    if (r >= 1 && r <= static_cast<int>(text.size())) out[k - 1] = text[r - 1];
  }
}

void translt_psi(std::string_view from, std::string_view to, int count, std::string& text,
                 int length) {
  int p = count;
  const int m = std::min(length, static_cast<int>(text.size()));
  for (int k = 0; k < m; ++k) {
    const auto f = from.find(text[k]);
    if (f != std::string_view::npos) p = static_cast<int>(f) + 1;
    if (p >= 1 && p <= static_cast<int>(to.size())) text[k] = to[p - 1];
  }
}

namespace {

// The compact sequence: the amino-acid residues and up to three others after each, their
// residues list(1..n) and one-letter codes seq ("." for the others).
void compact(const Array<bool>& aa, Array<int>& list, std::string& seq, int& n) {
  ialo(list, nr, 0);
  seq.clear();
  n = 0;
  for (int r = 1, last = 0; r <= nr; ++r) {
    if (aa(r)) {
      list(++n) = r;
      seq += rcode(rnam(r));
      last = r;
    } else if (r - last <= 3) {
      list(++n) = r;
      seq += '.';
    }
  }
}

// The ruler under the compact sequence: the ends of every run of amino-acid residues, then
// the multiples of 5.
std::string ruler(const Array<int>& list, const std::string& seq, int n) {
  std::string rl(static_cast<std::size_t>(nr + 20), ' ');
  int kfirst = 0, klast = 0;
  for (int k = 1; k <= n; ++k)
    if (seq[k - 1] != '.') {
      if (kfirst == 0) kfirst = k;
      klast = k;
    }
  for (int k = 1; k <= n; ++k)
    if (seq[k - 1] != '.' && (k == kfirst || seq[k - 2] == '.'))
      rulnum(rl, k, n, number(list(k)));
  for (int k = 1; k <= n; ++k)
    if (seq[k - 1] != '.' && (k == klast || seq[k] == '.')) rulnum(rl, k, n, number(list(k)));
  for (int k = 1; k <= n; ++k) {
    if (seq[k - 1] == '.') continue;
    std::string pre, suf;
    int num = 0;
    rsplit(rnum(list(k)), pre, num, suf, 0);
    if (num % 5 == 0) rulnum(rl, k, n, number(list(k)));
  }
  return rl;
}

// Bridges, kept with their first residue in slot(1:2, i): the partner, negative for an
// antiparallel bridge. hb(a, b): the C=O of residue a bonded to the N-H of residue b.
void bridge(const Array2<bool>& hb, Array2<int>& slot) {
  alo2(slot, 2, nr, 0, 0);
  slot.fill(0);
  auto store = [&](int i, int p) {
    if (slot(1, i) == 0)
      slot(1, i) = p;
    else if (slot(2, i) == 0)
      slot(2, i) = p;
    else
      wrnmsg("More than two bridges for " + strn(rnam(i), -5) + " " + strp(rnum(i)) + ".");
  };
  for (int i = 1; i <= nr; ++i)
    for (int j = i + 1; j <= nr; ++j) {
      const bool par = (1 < i && i < nr && hb(i - 1, j) && hb(j, i + 1)) ||
                       (1 < j && j < nr && hb(j - 1, i) && hb(i, j + 1));
      const bool anti = (hb(i, j) && hb(j, i)) || (1 < i && i < nr && 1 < j && j < nr &&
                                                  hb(i - 1, j + 1) && hb(j - 1, i + 1));
      if (par) store(i, j);
      if (anti) store(i, -j);
    }
}

// Ladders 1..nlad: residues f1..l1 on the first strand and f2..l2 on the second, direction
// dir (1 parallel, -1 antiparallel), sheet lsh; a ladder joined into another is no longer
// alive. Gap records (ladder, first, last) 1..ngap hold the bulge residues between the
// ranges of joined ladders.
struct ladders {
  Array<int> f1{"f1"}, l1{"l1"}, f2{"f2"}, l2{"l2"}, dir{"dir"}, lsh{"lsh"};
  Array<bool> alive{"alive"};
  Array2<int> gap{"gap"};
  int nlad = 0, ngap = 0;

  // The first alive ladder after k; 0 none.
  int next(int k) const {
    for (int m = k + 1; m <= nlad; ++m)
      if (alive(m)) return m;
    return 0;
  }
  bool isgap(int l, int r) const {
    for (int g = 1; g <= ngap; ++g)
      if (gap(1, g) == l && gap(2, g) <= r && r <= gap(3, g)) return true;
    return false;
  }
};

// The ladders: runs of bridges of one direction with consecutive residues on both strands.
// The bridges are taken out of slot as they are used.
void mkladders(Array2<int>& slot, ladders& ld) {
  const int mlad = 2 * nr;
  for (auto* a : {&ld.f1, &ld.l1, &ld.f2, &ld.l2, &ld.dir, &ld.lsh}) ialo(*a, mlad, 0);
  lalo(ld.alive, mlad, 0);
  alo2(ld.gap, 3, 2 * mlad, 0, 0);
  ld.nlad = ld.ngap = 0;
  for (int i = 1; i <= nr; ++i)
    for (int sl = 1; sl <= 2; ++sl) {
      const int p = slot(sl, i);
      if (p == 0) continue;
      slot(sl, i) = 0;
      const int dr = p > 0 ? 1 : -1, j = std::abs(p);
      int il = i, jl = j;
      for (int ip = i + 1; ip <= nr; ++ip) {
        const int jp = j + dr * (ip - i);
        if (jp < 1 || jp > nr) break;
        int hit = 0;
        for (int k = 1; k <= 2 && hit == 0; ++k)
          if (slot(k, ip) == dr * jp) hit = k;
        if (hit == 0) break;
        slot(hit, ip) = 0;
        il = ip;
        jl = jp;
      }
      const int l = ++ld.nlad;
      ld.f1(l) = i;
      ld.l1(l) = il;
      ld.f2(l) = std::min(j, jl);
      ld.l2(l) = std::max(j, jl);
      ld.dir(l) = dr;
      ld.lsh(l) = 0;
      ld.alive(l) = true;
    }
}

// Bulges: neighbouring ladders of one direction close on both strands are joined; the
// residues between their ranges become gap records.
void bulges(ladders& ld) {
  for (bool merged = true; merged;) {
    merged = false;
    for (int k = ld.next(0), m; k > 0 && (m = ld.next(k)) > 0;) {
      if (ld.dir(k) == ld.dir(m)) {
        const int g1 = ld.f1(m) - ld.l1(k);
        int g2 = ld.f2(m) - ld.l2(k);
        const bool up = g2 >= 0;
        if (!up) g2 = ld.f2(k) - ld.l2(m);
        if ((0 < g1 && g1 < 3 && 0 < g2 && g2 < 6) || (3 <= g1 && g1 < 6 && 0 < g2 && g2 < 3)) {
          auto addgap = [&](int lo, int hi) {
            if (lo > hi) return;
            ++ld.ngap;
            ld.gap(1, ld.ngap) = k;
            ld.gap(2, ld.ngap) = lo;
            ld.gap(3, ld.ngap) = hi;
          };
          addgap(ld.l1(k) + 1, ld.f1(m) - 1);
          if (up)
            addgap(ld.l2(k) + 1, ld.f2(m) - 1);
          else
            addgap(ld.l2(m) + 1, ld.f2(k) - 1);
          for (int g = 1; g <= ld.ngap; ++g)
            if (ld.gap(1, g) == m) ld.gap(1, g) = k;
          ld.f1(k) = std::min(ld.f1(k), ld.f1(m));
          ld.l1(k) = std::max(ld.l1(k), ld.l1(m));
          ld.f2(k) = std::min(ld.f2(k), ld.f2(m));
          ld.l2(k) = std::max(ld.l2(k), ld.l2(m));
          ld.alive(m) = false;
          merged = true;
          continue;
        }
      }
      k = m;
    }
  }
}

// Sheets: ladders sharing residues on a strand, transitively.
void sheets(ladders& ld) {
  int nsheet = 0;
  for (int l = ld.next(0); l > 0; l = ld.next(l)) {
    if (ld.lsh(l) != 0) continue;
    ld.lsh(l) = ++nsheet;
    for (bool grew = true; grew;) {
      grew = false;
      for (int m = ld.next(0); m > 0; m = ld.next(m)) {
        if (ld.lsh(m) != 0) continue;
        for (int q = ld.next(0); q > 0; q = ld.next(q)) {
          if (ld.lsh(q) != nsheet) continue;
          if (overlap(ld.f1(q), ld.l1(q), ld.f1(m), ld.l1(m)) ||
              overlap(ld.f1(q), ld.l1(q), ld.f2(m), ld.l2(m)) ||
              overlap(ld.f2(q), ld.l2(q), ld.f1(m), ld.l1(m)) ||
              overlap(ld.f2(q), ld.l2(q), ld.f2(m), ld.l2(m))) {
            ld.lsh(m) = nsheet;
            grew = true;
            break;
          }
        }
      }
    }
  }
}

// The per-residue texts of the report, position r for residue r (position 0 unused): sheet
// letters, the two bridge-label columns, chirality, bends, the 3-, 4- and 5-turns, helices
// and the summary.
struct sstexts {
  std::string sh, b1, b2, ch, bd, tt[3], hx, su;
  explicit sstexts(int nres) {
    const std::string empty(static_cast<std::size_t>(nres + 1), ' ');
    for (std::string* t : {&sh, &b1, &b2, &ch, &bd, &tt[0], &tt[1], &tt[2], &hx, &su}) *t = empty;
  }
};

// The sheet letters, and the bridge labels by sheet and then creation order: lower case for
// parallel ladders, "-" on bulge residues in the styles that mark them.
void labels(const ladders& ld, int mode, sstexts& tx) {
  for (int l = ld.next(0); l > 0; l = ld.next(l)) {
    const char s = static_cast<char>('A' + (ld.lsh(l) - 1) % 26);
    for (int r = ld.f1(l); r <= ld.l1(l); ++r) tx.sh[r] = s;
    for (int r = ld.f2(l); r <= ld.l2(l); ++r) tx.sh[r] = s;
  }
  Array<int> keys("keys"), idx("idx"), which("which");
  ialo(keys, 2 * ld.nlad, 0);
  ialo(idx, ld.nlad, 0);
  ialo(which, ld.nlad, 0);
  int nal = 0;
  for (int l = ld.next(0); l > 0; l = ld.next(l)) {
    ++nal;
    which(nal) = l;
    keys(2 * nal - 1) = ld.lsh(l);
    keys(2 * nal) = l;
  }
  isort2(keys.data(), idx.data(), nal, false);
  for (int q = 1; q <= nal; ++q) {
    const int l = which(idx(q));
    const char c = static_cast<char>((ld.dir(l) > 0 ? 'a' : 'A') + (q - 1) % 26);
    for (int st = 1; st <= 2; ++st) {
      const int lo = st == 1 ? ld.f1(l) : ld.f2(l), hi = st == 1 ? ld.l1(l) : ld.l2(l);
      auto free = [&](const std::string& t) {
        for (int r = lo; r <= hi; ++r)
          if (t[r] != ' ') return false;
        return true;
      };
      std::string* col = &tx.b1;
      if (!free(tx.b1)) {
        col = &tx.b2;
        if (!free(tx.b2) && mode != dsspmode::psipred) wrnmsg("Overlapping ladders.");
      }
      for (int r = lo; r <= hi; ++r)
        (*col)[r] = mode != dsspmode::classic && ld.isgap(l, r) ? '-' : c;
    }
  }
}

// The styles of the full report.
bool fullmode(int mode) { return mode == dsspmode::classic || mode == dsspmode::normal; }

// Chirality of the CA trace and bends, a bend counting in at least need structures.
void chiral(const Array<int>& ica, int need, int mode, sstexts& tx) {
  const bool full = fullmode(mode);
  if (full || mode == dsspmode::silent)
    for (int i = 2; i <= nr - 2; ++i) {
      if (ica(i - 1) == 0 || ica(i) == 0 || ica(i + 1) == 0 || ica(i + 2) == 0) continue;
      int cnt = 0;
      for (int s = 1; s <= nsstr; ++s) {
        const int st = isstr(s);
        if (tor(pos(ica(i - 1), st), pos(ica(i), st), pos(ica(i + 1), st), pos(ica(i + 2), st)) >
            0.0)
          ++cnt;
      }
      tx.ch[i] = static_cast<float>(cnt) >= 0.5f * static_cast<float>(nsstr) ? '+' : '-';
    }
  if (full)
    for (int i = 3; i <= nr - 2; ++i) {
      if (ica(i - 2) == 0 || ica(i) == 0 || ica(i + 2) == 0 || ica(i - 1) == 0 || ica(i + 1) == 0)
        continue;
      int cnt = 0;
      for (int s = 1; s <= nsstr; ++s) {
        const int st = isstr(s);
        const double *a = pos(ica(i - 2), st), *b = pos(ica(i), st), *c = pos(ica(i + 2), st);
        double dot = 0.0, uu = 0.0, vv = 0.0;
        for (int x = 0; x < 3; ++x) {
          const double u = b[x] - a[x], v = c[x] - b[x];
          dot += u * v;
          uu += u * u;
          vv += v * v;
        }
        if (dot < std::sqrt(uu) * std::sqrt(vv) * 0.3420201433256688) ++cnt;
      }
      if (cnt >= need) tx.bd[i] = mode == dsspmode::classic ? 'S' : 's';
    }
}

// Turns, tt[n - 3] for the n-turns, and helices from two consecutive turn starts.
void mkturns(const Array2<bool>& hb, sstexts& tx) {
  for (int i = 1; i <= nr; ++i)
    for (int t = 3; t <= 5; ++t) {
      if (i + t > nr || !hb(i, i + t)) continue;
      std::string& x = tx.tt[t - 3];
      x[i] = x[i] == '<' ? 'X' : '>';
      for (int p = i + 1; p < i + t; ++p)
        if (x[p] == ' ') x[p] = static_cast<char>('0' + t);
      x[i + t] = x[i + t] == '>' ? 'X' : '<';
    }
  for (const int t : {5, 3, 4}) {
    const std::string& x = tx.tt[t - 3];
    const char h = t == 5 ? 'I' : t == 3 ? 'G' : 'H';
    for (int i = 2; i <= nr; ++i)
      if ((x[i - 1] == '>' || x[i - 1] == 'X') && (x[i] == '>' || x[i] == 'X'))
        for (int p = i; p <= std::min(nr, i + t - 1); ++p) tx.hx[p] = h;
  }
}

// The summary, each rule overwriting the ones before it, in the codes of the style.
void summarise(int mode, sstexts& tx) {
  const bool full = fullmode(mode);
  for (int r = 1; r <= nr; ++r) {
    char c = tx.bd[r];
    if (full || mode == dsspmode::silent)
      for (int t = 3; t <= 5; ++t)
        if (tx.tt[t - 3][r] == '0' + t) c = mode == dsspmode::classic ? 'T' : 't';
    if (tx.hx[r] == 'I' || tx.hx[r] == 'G') c = tx.hx[r];
    if (tx.sh[r] != ' ') {
      c = 'B';
      if ((r > 1 && tx.sh[r - 1] == tx.sh[r]) || (r < nr && tx.sh[r + 1] == tx.sh[r])) c = 'E';
    }
    if (tx.hx[r] == 'H') c = 'H';
    tx.su[r] = c;
  }
  if (mode == dsspmode::simple)
    for (int r = 1; r <= nr; ++r) {
      char& c = tx.su[r];
      c = c == 'G' ? '3' : c == 'I' ? '5' : c == 'B' ? 'b' : c == 'E' ? 'B' : c;
    }
  if (mode == dsspmode::psipred) {
    std::string t = tx.su.substr(1);
    translt_psi(" tT5IsS3GHbBE", "CCCCCCCHHHEEE", 1, t, nr);
    tx.su.replace(1, nr, t);
  }
}

// The report of the style over the compact sequence list(1..n) with its codes seq.
void report(int mode, const sstexts& tx, const Array<int>& list, int n, const std::string& seq) {
  if (mode == dsspmode::psipred) {
    std::string out;
    seqaa(std::string_view(tx.su).substr(1), list, n, out);
    putlin(2, strp(out));
    return;
  }
  if (mode == dsspmode::silent) return;
  const bool full = fullmode(mode);
  auto shown = [&](const std::string& t) {
    if (full) return true;
    std::string out;
    seqaa(std::string_view(t).substr(1), list, n, out);
    return out.find_first_not_of(' ') != std::string::npos;
  };
  if (shown(tx.sh)) putrow("Sheet    : ", tx.sh, list, n);
  if (shown(tx.b2)) putrow("Bridge2  : ", tx.b2, list, n);
  if (shown(tx.b1)) putrow("Bridge1  : ", tx.b1, list, n);
  if (full) {
    putrow("Chirality: ", tx.ch, list, n);
    putrow("Bend     : ", tx.bd, list, n);
  }
  for (const int t : {5, 4, 3})
    if (shown(tx.tt[t - 3]))
      putrow(std::string(1, static_cast<char>('0' + t)) + "-turn   : ", tx.tt[t - 3], list, n);
  putrow("Summary  : ", tx.su, list, n);
  putlin(2, "Sequence : " + strp(seq));
  putlin(2, "           " + strp(ruler(list, seq, n)));
}

}  // namespace

void dssp(int minimum, int mode, std::string& sheet, std::string& bridges,
          std::string& chirality, std::string& summary, std::string& turns) {
  if (nsstr < 1) {
    errmsg("No structures selected.");
    return;
  }
  const int need = std::max(1, minimum);
  Array<int> ibn("ibn"), ica("ica"), ic("ic");
  Array<bool> aa("aa");
  backbone(ibn, ica, ic, aa);
  if (mode != dsspmode::psipred) missing(ibn, ica, ic);
  Array<int> list("list");
  std::string seq;
  int n = 0;
  compact(aa, list, seq, n);
  if (seq.find_first_not_of('.') == std::string::npos) return;

  Array2<bool> hbm("hbm");
  alo2(hbm, nr, nr, 0, 0);
  for (int b = 1; b <= nr; ++b)
    for (int a = 1; a <= nr; ++a) hbm(a, b) = kshb(ic(a), ibn(b), need);
  Array2<int> slot("slot");
  bridge(hbm, slot);
  ladders ld;
  mkladders(slot, ld);
  bulges(ld);
  sheets(ld);
  sstexts tx(nr);
  labels(ld, mode, tx);
  chiral(ica, need, mode, tx);
  mkturns(hbm, tx);
  summarise(mode, tx);

  sheet = tx.sh.substr(1);
  bridges = tx.b1.substr(1) + tx.b2.substr(1);
  chirality = tx.ch.substr(1);
  summary = tx.su.substr(1);
  turns = tx.tt[0].substr(1) + tx.tt[1].substr(1) + tx.tt[2].substr(1);
  report(mode, tx, list, n, seq);
}

}  // namespace korva

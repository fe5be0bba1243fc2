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

  // Compact sequence: the amino-acid residues and up to three others after each.
  Array<int> list("list");
  ialo(list, nr, 0);
  std::string seq;
  int n = 0;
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
  if (seq.find_first_not_of('.') == std::string::npos) return;

  // Ruler: the ends of every run of amino-acid residues, then the multiples of 5.
  std::string ruler(static_cast<std::size_t>(nr + 20), ' ');
  int kfirst = 0, klast = 0;
  for (int k = 1; k <= n; ++k)
    if (seq[k - 1] != '.') {
      if (kfirst == 0) kfirst = k;
      klast = k;
    }
  for (int k = 1; k <= n; ++k)
    if (seq[k - 1] != '.' && (k == kfirst || seq[k - 2] == '.'))
      rulnum(ruler, k, n, number(list(k)));
  for (int k = 1; k <= n; ++k)
    if (seq[k - 1] != '.' && (k == klast || seq[k] == '.')) rulnum(ruler, k, n, number(list(k)));
  for (int k = 1; k <= n; ++k) {
    if (seq[k - 1] == '.') continue;
    std::string pre, suf;
    int num = 0;
    rsplit(rnum(list(k)), pre, num, suf, 0);
    if (num % 5 == 0) rulnum(ruler, k, n, number(list(k)));
  }

  // Hydrogen bonds: hb(a, b) the C=O of residue a bonded to the N-H of residue b.
  Array2<bool> hbm("hbm");
  alo2(hbm, nr, nr, 0, 0);
  for (int b = 1; b <= nr; ++b)
    for (int a = 1; a <= nr; ++a) hbm(a, b) = kshb(ic(a), ibn(b), need);
  auto hb = [&](int a, int b) { return hbm(a, b); };

  // Bridges, kept with their first residue: partner, negative for antiparallel.
  Array2<int> slot("slot");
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
      const bool anti = (hb(i, j) && hb(j, i)) ||
                        (1 < i && i < nr && 1 < j && j < nr && hb(i - 1, j + 1) && hb(j - 1, i + 1));
      if (par) store(i, j);
      if (anti) store(i, -j);
    }

  // Ladders: runs of bridges of one direction with consecutive residues on both strands.
  const int mlad = 2 * nr;
  Array<int> f1("f1"), l1("l1"), f2("f2"), l2("l2"), dir("dir"), lsh("lsh");
  Array<bool> alive("alive");
  for (auto* a : {&f1, &l1, &f2, &l2, &dir, &lsh}) ialo(*a, mlad, 0);
  lalo(alive, mlad, 0);
  int nlad = 0;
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
      ++nlad;
      f1(nlad) = i;
      l1(nlad) = il;
      f2(nlad) = std::min(j, jl);
      l2(nlad) = std::max(j, jl);
      dir(nlad) = dr;
      lsh(nlad) = 0;
      alive(nlad) = true;
    }

  // Bulges: neighbouring ladders of one direction close on both strands are joined; the
  // residues between their ranges are kept as (ladder, first, last) gap records.
  Array2<int> gap("gap");
  alo2(gap, 3, 2 * mlad, 0, 0);
  int ngap = 0;
  auto nextal = [&](int k) {
    for (int m = k + 1; m <= nlad; ++m)
      if (alive(m)) return m;
    return 0;
  };
  for (bool merged = true; merged;) {
    merged = false;
    for (int k = nextal(0), m; k > 0 && (m = nextal(k)) > 0;) {
      if (dir(k) == dir(m)) {
        const int g1 = f1(m) - l1(k);
        int g2 = f2(m) - l2(k);
        const bool up = g2 >= 0;
        if (!up) g2 = f2(k) - l2(m);
        if ((0 < g1 && g1 < 3 && 0 < g2 && g2 < 6) || (3 <= g1 && g1 < 6 && 0 < g2 && g2 < 3)) {
          auto addgap = [&](int lo, int hi) {
            if (lo > hi) return;
            ++ngap;
            gap(1, ngap) = k;
            gap(2, ngap) = lo;
            gap(3, ngap) = hi;
          };
          addgap(l1(k) + 1, f1(m) - 1);
          if (up)
            addgap(l2(k) + 1, f2(m) - 1);
          else
            addgap(l2(m) + 1, f2(k) - 1);
          for (int g = 1; g <= ngap; ++g)
            if (gap(1, g) == m) gap(1, g) = k;
          f1(k) = std::min(f1(k), f1(m));
          l1(k) = std::max(l1(k), l1(m));
          f2(k) = std::min(f2(k), f2(m));
          l2(k) = std::max(l2(k), l2(m));
          alive(m) = false;
          merged = true;
          continue;
        }
      }
      k = m;
    }
  }
  auto isgap = [&](int l, int r) {
    for (int g = 1; g <= ngap; ++g)
      if (gap(1, g) == l && gap(2, g) <= r && r <= gap(3, g)) return true;
    return false;
  };

  // Sheets: ladders sharing residues on a strand, transitively.
  int nsheet = 0;
  for (int l = nextal(0); l > 0; l = nextal(l)) {
    if (lsh(l) != 0) continue;
    lsh(l) = ++nsheet;
    for (bool grew = true; grew;) {
      grew = false;
      for (int m = nextal(0); m > 0; m = nextal(m)) {
        if (lsh(m) != 0) continue;
        for (int q = nextal(0); q > 0; q = nextal(q)) {
          if (lsh(q) != nsheet) continue;
          if (overlap(f1(q), l1(q), f1(m), l1(m)) || overlap(f1(q), l1(q), f2(m), l2(m)) ||
              overlap(f2(q), l2(q), f1(m), l1(m)) || overlap(f2(q), l2(q), f2(m), l2(m))) {
            lsh(m) = nsheet;
            grew = true;
            break;
          }
        }
      }
    }
  }
  // Per-residue texts, position r for residue r (position 0 unused).
  const std::string empty(static_cast<std::size_t>(nr + 1), ' ');
  std::string tsh = empty, tb1 = empty, tb2 = empty;
  for (int l = nextal(0); l > 0; l = nextal(l)) {
    const char s = static_cast<char>('A' + (lsh(l) - 1) % 26);
    for (int r = f1(l); r <= l1(l); ++r) tsh[r] = s;
    for (int r = f2(l); r <= l2(l); ++r) tsh[r] = s;
  }

  // Bridge labels, by sheet and then creation order.
  Array<int> keys("keys"), idx("idx"), which("which");
  ialo(keys, 2 * nlad, 0);
  ialo(idx, nlad, 0);
  ialo(which, nlad, 0);
  int nal = 0;
  for (int l = nextal(0); l > 0; l = nextal(l)) {
    ++nal;
    which(nal) = l;
    keys(2 * nal - 1) = lsh(l);
    keys(2 * nal) = l;
  }
  isort2(keys.data(), idx.data(), nal, false);
  for (int q = 1; q <= nal; ++q) {
    const int l = which(idx(q));
    const char c = static_cast<char>((dir(l) > 0 ? 'a' : 'A') + (q - 1) % 26);
    for (int st = 1; st <= 2; ++st) {
      const int lo = st == 1 ? f1(l) : f2(l), hi = st == 1 ? l1(l) : l2(l);
      auto free = [&](const std::string& t) {
        for (int r = lo; r <= hi; ++r)
          if (t[r] != ' ') return false;
        return true;
      };
      std::string* col = &tb1;
      if (!free(tb1)) {
        col = &tb2;
        if (!free(tb2) && mode != dsspmode::psipred) wrnmsg("Overlapping ladders.");
      }
      for (int r = lo; r <= hi; ++r)
        (*col)[r] = mode != dsspmode::classic && isgap(l, r) ? '-' : c;
    }
  }

  // Chirality of the CA trace and bends.
  std::string tch = empty, tbd = empty;
  const bool full = mode == dsspmode::classic || mode == dsspmode::normal;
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
      tch[i] = static_cast<float>(cnt) >= 0.5f * static_cast<float>(nsstr) ? '+' : '-';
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
      if (cnt >= need) tbd[i] = mode == dsspmode::classic ? 'S' : 's';
    }

  // Turns: tt[n - 3] for the n-turns; helices from two consecutive turn starts.
  std::string tt[3] = {empty, empty, empty};
  for (int i = 1; i <= nr; ++i)
    for (int t = 3; t <= 5; ++t) {
      if (i + t > nr || !hb(i, i + t)) continue;
      std::string& x = tt[t - 3];
      x[i] = x[i] == '<' ? 'X' : '>';
      for (int p = i + 1; p < i + t; ++p)
        if (x[p] == ' ') x[p] = static_cast<char>('0' + t);
      x[i + t] = x[i + t] == '>' ? 'X' : '<';
    }
  std::string thx = empty;
  for (const int t : {5, 3, 4}) {
    const std::string& x = tt[t - 3];
    const char h = t == 5 ? 'I' : t == 3 ? 'G' : 'H';
    for (int i = 2; i <= nr; ++i)
      if ((x[i - 1] == '>' || x[i - 1] == 'X') && (x[i] == '>' || x[i] == 'X'))
        for (int p = i; p <= std::min(nr, i + t - 1); ++p) thx[p] = h;
  }

  // Summary, each rule overwriting the ones before it.
  std::string tsu = empty;
  for (int r = 1; r <= nr; ++r) {
    char c = tbd[r];
    if (full || mode == dsspmode::silent)
      for (int t = 3; t <= 5; ++t)
        if (tt[t - 3][r] == '0' + t) c = mode == dsspmode::classic ? 'T' : 't';
    if (thx[r] == 'I' || thx[r] == 'G') c = thx[r];
    if (tsh[r] != ' ') {
      c = 'B';
      if ((r > 1 && tsh[r - 1] == tsh[r]) || (r < nr && tsh[r + 1] == tsh[r])) c = 'E';
    }
    if (thx[r] == 'H') c = 'H';
    tsu[r] = c;
  }
  if (mode == dsspmode::simple)
    for (int r = 1; r <= nr; ++r) {
      char& c = tsu[r];
      c = c == 'G' ? '3' : c == 'I' ? '5' : c == 'B' ? 'b' : c == 'E' ? 'B' : c;
    }
  if (mode == dsspmode::psipred) {
    std::string t = tsu.substr(1);
    translt_psi(" tT5IsS3GHbBE", "CCCCCCCHHHEEE", 1, t, nr);
    tsu.replace(1, nr, t);
  }

  // Results.
  sheet = tsh.substr(1);
  bridges = tb1.substr(1) + tb2.substr(1);
  chirality = tch.substr(1);
  summary = tsu.substr(1);
  turns = tt[0].substr(1) + tt[1].substr(1) + tt[2].substr(1);

  // Report.
  if (mode == dsspmode::psipred) {
    std::string out;
    seqaa(summary, list, n, out);
    putlin(2, strp(out));
    return;
  }
  if (mode == dsspmode::silent) return;
  auto shown = [&](const std::string& t) {
    if (full) return true;
    std::string out;
    seqaa(std::string_view(t).substr(1), list, n, out);
    return out.find_first_not_of(' ') != std::string::npos;
  };
  if (shown(tsh)) putrow("Sheet    : ", tsh, list, n);
  if (shown(tb2)) putrow("Bridge2  : ", tb2, list, n);
  if (shown(tb1)) putrow("Bridge1  : ", tb1, list, n);
  if (full) {
    putrow("Chirality: ", tch, list, n);
    putrow("Bend     : ", tbd, list, n);
  }
  for (const int t : {5, 4, 3})
    if (shown(tt[t - 3]))
      putrow(std::string(1, static_cast<char>('0' + t)) + "-turn   : ", tt[t - 3], list, n);
  putrow("Summary  : ", tsu, list, n);
  putlin(2, "Sequence : " + strp(seq));
  putlin(2, "           " + strp(ruler));
}

}  // namespace korva

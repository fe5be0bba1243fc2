// The evaluator of atom and torsion-angle selection texts.
#include "core/select.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/limits.h"
#include "base/msg.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/reslist.h"
#include "core/selectdata.h"
#include "eval/eval.h"
#include "lang/ranges.h"
#include "lang/values.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

// The working state of one evaluation. An expression in a random=, shift= or tolerance= word
// may call a function that evaluates another selection, so every active call has its own
// entry, taken by nesting depth; the entries keep their capacity from one call to the next.
struct selwork {
  std::string text;                  // the selection text
  std::string word;                  // a residue list, which selres rewrites
  Array<bool> result{"result"};      // fold of the finished terms
  Array<bool> name{"name"};          // "or" of the term's name words, then the term itself
  Array<bool> filt{"filt"};          // "and" of the term's filter words
  Array<bool> res{"res"};            // "or" of the term's residue words (per residue)
  Array<bool> rlist{"rlist"};        // the residues of one residue list
  Array<int> item{"item"};           // random thinning: the selected items
  Array<double> rnd{"rnd"};          // and their random numbers
};

std::vector<std::unique_ptr<selwork>> pool;
int depth = 0;

class nest {
 public:
  nest() {
    if (static_cast<std::size_t>(depth) == pool.size()) pool.push_back(std::make_unique<selwork>());
    w_ = pool[depth++].get();
  }
  ~nest() { --depth; }
  nest(const nest&) = delete;
  nest& operator=(const nest&) = delete;
  selwork& work() { return *w_; }

 private:
  selwork* w_;
};

bool sep(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isop(std::string_view w) {
  return w.size() == 1 && (w[0] == '=' || w[0] == '+' || w[0] == '-' || w[0] == '/' || w[0] == '!');
}

template <class A>
bool have(const A& a, int n) {
  return a.allocated() && a.lbound() <= 1 && a.ubound() >= n;
}

// The named selection of that name in mode 1 or 2, 0 when none.
int named(std::string_view word, int mode) {
  using namespace selectdata;
  std::string_view w = rtrim(word);
  if (mode == 1) {
    for (int k = 1; k <= nasl; ++k)
      if (rtrim(aslnam(k)) == w) return k;
  } else if (mode == 2) {
    for (int k = 1; k <= ndsl; ++k)
      if (rtrim(dslnam(k)) == w) return k;
  } else {
    fatmsg("Illegal selection save mode.");
  }
  return 0;
}

// A name word: a pattern on library names (~), on atom types or current angle names (&), a
// named selection, or a pattern on current names.
void nameword(std::string_view word, int mode, Array<bool>& m) {
  const int n = mode == 1 ? na : nd;
  if (word[0] == '~') {
    std::string_view p = word.substr(1);
    const Array<std::string>& nm = mode == 1 ? anaml : dnaml;
    if (!have(nm, n)) return;
    for (int i = 1; i <= n; ++i)
      if (match(nm(i), p)) m(i) = true;
    return;
  }
  if (word[0] == '&') {
    std::string_view p = word.substr(1);
    if (mode == 1) {
      if (!have(iatyp, na)) return;
      for (int i = 1; i <= na; ++i) {
        int t = iatyp(i);
        if (t >= 1 && t <= attyp.ubound() && match(attyp(t), p)) m(i) = true;
      }
    } else {
      for (int d = 1; d <= nd; ++d)
        if (match(dnam(d), p)) m(d) = true;
    }
    return;
  }
  if (!selectdata::slinit) {
    if (int k = named(word, mode); k > 0) {
      const Array2<bool>& s = mode == 1 ? selectdata::asl : selectdata::dsl;
      for (int i = 1; i <= n; ++i)
        if (s(i, k)) m(i) = true;
      return;
    }
  }
  const Array<std::string>& nm = mode == 1 ? anam : dnam;
  for (int i = 1; i <= n; ++i)
    if (match(nm(i), word)) m(i) = true;
}

// The first (last) residue of every chain: the residues whose chain differs from that of
// the residue before (after) them.
bool chainend(int r, bool last) {
  if (!have(ichain, nr)) return last ? r == nr : r == 1;
  if (last) return r == nr || ichain(r) != ichain(r + 1);
  return r == 1 || ichain(r) != ichain(r - 1);
}

// A residue word: @FIRST, @first, @LAST, @last, @~pattern on library residue names,
// @pattern on sequence names, or a residue list.
void resword(std::string_view word, selwork& w) {
  Array<bool>& res = w.res;
  if (word[0] == '@') {
    std::string_view r = word.substr(1);
    if (r == "FIRST" || r == "LAST") {
      if (nr >= 1) res(r == "FIRST" ? 1 : nr) = true;
    } else if (r == "first" || r == "last") {
      for (int k = 1; k <= nr; ++k)
        if (chainend(k, r == "last")) res(k) = true;
    } else if (!r.empty() && r[0] == '~') {
      if (!have(rnaml, nr)) return;
      for (int k = 1; k <= nr; ++k)
        if (match(rnaml(k), r.substr(1))) res(k) = true;
    } else {
      for (int k = 1; k <= nr; ++k)
        if (match(rnam(k), r)) res(k) = true;
    }
    return;
  }
  w.word.assign(word);
  selres(w.word, w.rlist);
  for (int k = 1; k <= nr; ++k)
    if (w.rlist(k)) res(k) = true;
}

// A filter word shift= or tolerance=: only atoms with an entry in the shift list of peak
// list 1 whose value lies in the range pass. False when the range is refused.
bool filter(std::string_view range, const Array2<double>& value, Array<bool>& filt) {
  double lo = -nolim, hi = nolim;
  bool bad = false;
  ranger(range, lo, hi, bad);
  if (bad) return false;
  const bool list = iprot.allocated() && iprot.ubound(1) >= na && iprot.ubound(2) >= 1 &&
                    value.allocated() && value.ubound(1) >= na && value.ubound(2) >= 1;
  for (int i = 1; i <= na; ++i)
    filt(i) = filt(i) && list && iprot(i, 1) > 0 && value(i, 1) >= lo && value(i, 1) <= hi;
  return true;
}

// Keeps nint(f times the count) of the selected items, those with the smallest random
// numbers, and stores the advanced seed.
void thin(double f, int n, selwork& w) {
  iseed = -std::abs(iseed);
  int m = 0;
  for (int i = 1; i <= n; ++i) {
    if (!w.result(i)) continue;
    ++m;
    w.item(m) = i;
    w.rnd(m) = ran1(iseed);
  }
  if (m > 0) {
    rsort(w.rnd.data(), w.item.data(), m, true);
    const double kf = f * m;
    const long long k = kf > 0.0 ? std::llround(kf) : 0;  // a negative fraction keeps none
    for (int j = 1; j <= m; ++j) w.result(w.item(j)) = j <= k;
  }
  impi("seed", iseed);
}

}  // namespace

void select(std::string_view sel, Array<bool>& mask, int mode, bool& err) {
  err = false;
  const int n = mode == 1 ? na : nd;
  if (!have(mask, n)) lalo(mask, n, -1);
  std::string_view t = ltrim(sel).substr(0, lensel);
  if (rtrim(t).empty() || rtrim(t) == "*") {
    for (int i = 1; i <= n; ++i) mask(i) = true;
    return;
  }
  nest g;
  selwork& w = g.work();
  w.text.assign(t);
  for (auto* a : {&w.result, &w.name, &w.filt}) lalo(*a, n, -1);
  lalo(w.res, nr, -1);
  ialo(w.item, n, -1);
  ralo(w.rnd, n, -1);
  auto newterm = [&] {
    for (int i = 1; i <= n; ++i) w.name(i) = false, w.filt(i) = true;
    for (int r = 1; r <= nr; ++r) w.res(r) = false;
  };
  for (int i = 1; i <= n; ++i) w.result(i) = false;
  newterm();
  const Array<int>& ires = mode == 1 ? iar : idr;
  char op = '=';
  bool names = false, resids = false, first = true;
  double frac = 2.0;
  const std::string_view text = w.text;
  std::size_t p = 0;
  for (;;) {
    while (p < text.size() && sep(text[p])) ++p;
    std::size_t e = p;
    while (e < text.size() && !sep(text[e])) ++e;
    const std::string_view word = text.substr(p, e - p);
    p = e;
    bool last = true;
    for (std::size_t k = e; k < text.size(); ++k) last = last && sep(text[k]);
    if (last && word.substr(0, 7) == "random=") {
      int ev = 0;
      frac = reva(word.substr(7), ev);
      if (ev != 0) {
        err = true;
        return;
      }
    }
    if (word.empty() || isop(word)) {
      if (!first) {
        for (int i = 1; i <= n; ++i)
          w.name(i) = (!names || w.name(i)) && w.filt(i) && (!resids || w.res(ires(i)));
        for (int i = 1; i <= n; ++i) {
          bool r = w.result(i), s = w.name(i);
          switch (op) {
            case '=': r = s; break;
            case '+': r = r || s; break;
            case '-': r = r && !s; break;
            case '/': r = r && s; break;
            default: r = !s; break;
          }
          w.result(i) = r;
        }
        if (frac < 1.0) {
          thin(frac, n, w);
          frac = 2.0;
        }
        if (word.empty()) break;
        newterm();
        names = resids = false;
      }
      op = word[0];
    } else if (mode == 1 && word.substr(0, 6) == "shift=") {
      if (!filter(word.substr(6), shift, w.filt)) {
        err = true;
        return;
      }
    } else if (mode == 1 && word.substr(0, 10) == "tolerance=") {
      if (!filter(word.substr(10), dshift, w.filt)) {
        err = true;
        return;
      }
    } else if (selkey(word, mode, w.name, w.result)) {
      names = true;
    } else if (letter(word[0]) || word[0] == '*' || word[0] == '?' || word[0] == '~' ||
               word[0] == '&') {
      nameword(word, mode, w.name);
      names = true;
    } else {
      resword(word, w);
      resids = true;
    }
    first = false;
  }
  for (int i = 1; i <= n; ++i) mask(i) = w.result(i);
}

void recsel(std::string_view name, Array<bool>& mask, int mode, bool& err) {
  using namespace selectdata;
  if (mode != 1 && mode != 2) fatmsg("Illegal selection save mode.");
  err = true;
  if (slinit) return;
  int k = named(name, mode);
  if (k == 0) return;
  const int n = mode == 1 ? na : nd;
  const Array2<bool>& s = mode == 1 ? asl : dsl;
  if (!have(mask, n)) lalo(mask, n, -1);
  for (int i = 1; i <= n; ++i) mask(i) = s(i, k);
  err = false;
}

}  // namespace korva

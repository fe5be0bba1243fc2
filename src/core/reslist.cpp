// Residue lists and the chain parts of residue-number texts.
#include "core/reslist.h"

#include <string_view>
#include <utility>

#include "base/limits.h"
#include "base/text.h"
#include "core/descr.h"
#include "core/korvadata_molecule.h"

namespace korva {

namespace {

// The order of residue-number texts in ranges: prefix, then number, then suffix; prefix and
// suffix as blank-padded 5-character texts compared by character code, so that no prefix
// comes before every prefix.
struct reskey {
  std::string pre;
  int num = 0;
  std::string suf;
};

std::string pad5(std::string s) {
  s.resize(lennam, ' ');
  return s;
}

reskey keyof(std::string_view text) {
  reskey k;
  rsplit(text, k.pre, k.num, k.suf, 0);
  k.pre = pad5(std::move(k.pre));
  k.suf = pad5(std::move(k.suf));
  return k;
}

int cmpkey(const reskey& a, const reskey& b) {
  if (int c = a.pre.compare(b.pre)) return c;
  if (a.num != b.num) return a.num < b.num ? -1 : 1;
  return a.suf.compare(b.suf);
}

// First residue of a range (0 when the range is empty).
int rfirst(std::string_view lo) {
  using korvadata::nr, korvadata::rnum;
  if (lo.empty()) return 1;
  for (int r = 1; r <= nr; ++r)
    if (match(rnum(r), lo)) return r;
  reskey k = keyof(lo);
  for (int r = 1; r <= nr; ++r)
    if (cmpkey(keyof(rnum(r)), k) >= 0) return r;
  return 0;
}

// Last residue of a range (0 when the range is empty).
int rlast(std::string_view hi) {
  using korvadata::nr, korvadata::rnum;
  if (hi.empty()) return nr;
  for (int r = nr; r >= 1; --r)
    if (match(rnum(r), hi)) return r;
  reskey k = keyof(hi);
  for (int r = nr; r >= 1; --r)
    if (cmpkey(keyof(rnum(r)), k) <= 0) return r;
  return 0;
}

void selitem(std::string_view item, Array<bool>& mask) {
  using korvadata::nr, korvadata::rnum;
  // An empty item (a list of colons, or ",,") names nothing, not the blank number text.
  if (item.empty()) return;
  std::size_t p = item.find(".."), len = 2;
  if (p == std::string_view::npos) {
    p = item.find('-');
    len = 1;
    // A leading "-" is a minus sign: the item is one pattern (-5-8 included).
    if (p == 0) p = std::string_view::npos;
  }
  if (p == std::string_view::npos) {
    for (int r = 1; r <= nr; ++r)
      if (match(rnum(r), item)) mask(r) = true;
    return;
  }
  int first = rfirst(item.substr(0, p));
  int last = rlast(item.substr(p + len));
  if (first < 1 || first > last || last > nr) return;
  for (int r = first; r <= last; ++r) mask(r) = true;
}

}  // namespace

void selres(std::string& text, Array<bool>& mask) {
  using korvadata::nr;
  const bool blank = text.find_first_not_of(' ') == std::string::npos;
  std::string w;
  w.reserve(text.size());
  for (char c : text)
    if (c != ':' && c != ' ') w += c;
  text = w;
  if (!mask.allocated() || mask.lbound() != 1 || mask.size() < nr) lalo(mask, nr, -1);
  const bool all = blank || w == "*";
  for (int r = 1; r <= nr; ++r) mask(r) = all;
  if (all) return;
  std::size_t b = 0;
  for (;;) {
    std::size_t e = w.find(',', b);
    std::string_view item = std::string_view(w).substr(b, e == std::string::npos ? e : e - b);
    if (item == "*") {
      for (int r = 1; r <= nr; ++r) mask(r) = true;
      return;
    }
    selitem(item, mask);
    if (e == std::string::npos) break;
    b = e + 1;
  }
}

void msplit(Array<std::string>& chain, Array<int>& number, Array<std::string>& suffix,
            bool& anychain) {
  using korvadata::nr, korvadata::rnum;
  if (!chain.allocated() || chain.lbound() != 1 || chain.size() < nr) salo(chain, nr, -1);
  if (!number.allocated() || number.lbound() != 1 || number.size() < nr) ialo(number, nr, -1);
  if (!suffix.allocated() || suffix.lbound() != 1 || suffix.size() < nr) salo(suffix, nr, -1);
  anychain = false;
  for (int r = 1; r <= nr; ++r) {
    rsplit(rnum(r), chain(r), number(r), suffix(r), 0);
    if (chain(r).size() > static_cast<std::size_t>(lennam)) chain(r).resize(lennam);
    if (suffix(r).size() > static_cast<std::size_t>(lennam)) suffix(r).resize(lennam);
    if (!chain(r).empty()) anychain = true;
  }
}

}  // namespace korva

// The memory store of the grid search and its expression grammar.
#include "grid/grimem.h"

#include <algorithm>
#include <array>

#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/korvadata_molecule.h"
#include "grid/griddata.h"

namespace korva {

namespace {

using griddata::ngrid;
// With 180 flags this is 179 / 31 + 1 = 6 words: five full ones hold 155 flags, the sixth the last
// 25.
constexpr int nword = (ngrid - 1) / 31 + 1;  // words per angle

// Slot names 0..nmem (slot 0 "A", blank a free slot) and the packed flags of slots 1..nmem,
// (1:nword, 1:ndfree, 1:nmem). The name list exists after the first use.
Array<std::string> names{"grimem"};
Array3<int> bits{"grimem"};
// Highest slot number in use, free slots included; -1 means the name list does not exist, which
// also makes the loop in slot() run zero times.
int nmem = -1;

// Slot of a memory name, -1 when no memory has it; a blank name is none.
int slot(std::string_view name) {
  if (name.empty()) return -1;
  for (int k = nmem; k >= 0; --k)
    if (names(k) == name) return k;
  return -1;
}

// Number of grid columns, 0 without a grid, so that the loops over angles then do nothing.
int nang() { return griddata::grd.allow.allocated() ? griddata::grd.allow.extent(2) : 0; }

// Slot 0 has no packed copy: it is read from and written to the live grid, so an assignment to "A"
// changes the grid itself.
void getf(int s, int i, bool* f) {
  if (s == 0) {
    std::copy(griddata::grd.allow.col(i), griddata::grd.allow.col(i) + ngrid, f);
  } else {
    upkbit(&bits(1, i, s), ngrid, f);
  }
}

void putf(int s, int i, const bool* f) {
  if (s == 0) {
    std::copy(f, f + ngrid, griddata::grd.allow.col(i));
  } else {
    pakbit(f, ngrid, &bits(1, i, s));
  }
}

// A new memory slot called name, every flag true: the first free one or one more.
int newslot(std::string_view name) {
  // The scan starts at slot 1, so 0 can stand for "no free slot found".
  int s = 0;
  for (int k = 1; k <= nmem && s == 0; ++k)
    if (names(k).empty()) s = k;
  const int na = nang();
  if (s == 0) {
    s = ++nmem;
    alol(names, 0, s, 0);
    ialo3(bits, nword, std::max(na, 0), s, 0, 0, 0);
  }
  names(s) = std::string(name);
  // A reused slot still holds the flags of the removed memory. Filling every angle also gives
  // those outside the caller's mask a defined value.
  std::array<bool, ngrid> all;
  all.fill(true);
  for (int i = 1; i <= na; ++i) putf(s, i, all.data());
  return s;
}

bool illmem(std::string_view name) {
  errmsg("Illegal memory " + strq(name) + ".");
  return false;
}

void show(int s, const Array<bool>& mask) {
  using namespace korvadata;
  putlin(2, "Memory " + names(s) + ":");
  std::string scale(10, ' ');
  for (int d = -180; d <= 180; d += 60) scale += fmti(d, 6);
  putlin(2, scale);
  std::string ticks = std::string(15, ' ') + "|";
  for (int k = 0; k < 6; ++k) ticks += "     |";
  putlin(2, ticks);
  std::array<bool, ngrid> f;
  std::string pic;
  for (int i = 1; i <= std::min(ndfree, nang()); ++i) {
    if (!mask(i)) continue;
    getf(s, i, f.data());
    dihstr(f.data(), ngrid, pic, 36);
    std::string num(rtrim(rnum(idr(i))));
    // At most five characters, or the unsigned padding width 5 - num.size() below would wrap
    // around.
    num = num.substr(0, 5);
    std::string nam(rtrim(dnam(i)));
    nam.resize(5, ' ');
    putlin(2, std::string(5 - num.size(), ' ') + num + " " + nam + "   " + pic);
  }
}

}  // namespace

void pakbit(const bool* flags, int n, int* words) {
  for (int w = 0; w < (n + 30) / 31; ++w) words[w] = 0;
  // Adding works as setting a bit because the words start at 0 and each bit is added at most once.
  // Index v = 35 goes to word 1, bit 4.
  for (int v = 0; v < n; ++v)
    if (flags[v]) words[v / 31] += 1 << (v % 31);
}

void upkbit(const int* words, int n, bool* flags) {
  for (int v = 0; v < n; ++v) flags[v] = (words[v / 31] >> (v % 31)) & 1;
}

void dihstr(const bool* flags, int n, std::string& text, int m) {
  text.assign(static_cast<std::size_t>(m), ' ');
  for (int c = 0; c < m; c += 6) text[c] = '.';
  const int k = n / m;
  if (k < 1) return;
  for (int v = 1; v <= n; ++v)
    if (flags[v - 1]) {
      // Half a turn is added before dividing into columns. With n = 180, m = 36 and k = 5, v = 1
      // (0 degrees) falls in column 90 / 5 = 18 and v = 91 (180 degrees) in column 0.
      const int c = ((v - 1 + n / 2) % n) / k;
      // When m does not divide n, the last values can fall past the text: n = 40, m = 36 gives k =
      // 1 and columns up to 39.
      if (c < m) text[c] = '+';
    }
}

void grimem(std::string_view expr, const Array<bool>& mask) {
  using namespace korvadata;
  expr = rtrim(expr.substr(0, 100));
  if (expr == "_initialize_") {
    bits.release();
    names.release();
    // Makes the next call build the name list again; the live grid is not touched here.
    nmem = -1;
    return;
  }
  if (nmem < 0) {
    alol(names, 0, 0, 0);
    names(0) = "A";
    nmem = 0;
  }
  if (expr.empty()) {
    std::string list;
    for (int k = 0; k <= nmem; ++k)
      if (!names(k).empty()) list += " " + names(k);
    putlin(2, "@_Occupied memories: " + list + ".");
    return;
  }
  const std::size_t e = expr.find('=');
  if (e == std::string_view::npos) {
    const int s = slot(expr);
    if (s < 0) return (void)illmem(expr);
    return show(s, mask);
  }
  const std::string_view name = expr.substr(0, e), rest = expr.substr(e + 1);
  int t = slot(name);
  if (t < 0) t = newslot(name);
  if (rest.empty()) {
    if (t == 0) return errmsg("Cannot remove memory " + names(0) + ".");
    // A blank name marks the slot as free for newslot(); its flags stay until then.
    names(t).clear();
    return;
  }
  // The operands: a keyword, one source (negated or not), or two sources and an operator.
  enum { all, none, copy, negate, conj, disj } op;
  int s1 = -1, s2 = -1;
  if (rest == ".true." || rest == ".false.") {
    op = rest == ".true." ? all : none;
  } else if (rest.find('.') == std::string_view::npos) {
    op = copy;
    if ((s1 = slot(rest)) < 0) return (void)illmem(rest);
  } else if (rest.starts_with(".not.")) {
    op = negate;
    const std::string_view src = rest.substr(rest.rfind('.') + 1);
    if ((s1 = slot(src)) < 0) return (void)illmem(src);
  } else {
    // "B.and.C" has its first dot at 1 and its last at 5, giving ".and.", "B" and "C". A lone dot
    // yields the operator ".", which is refused.
    const std::size_t i1 = rest.find('.'), i2 = rest.rfind('.');
    const std::string_view o = rest.substr(i1, i2 - i1 + 1);
    if (o != ".and." && o != ".or.")
      return errmsg("Illegal memory expression " + strq(rest) + ".");
    op = o == ".and." ? conj : disj;
    const std::string_view left = rest.substr(0, i1), right = rest.substr(i2 + 1);
    if ((s1 = slot(left)) < 0) return (void)illmem(left);
    if ((s2 = slot(right)) < 0) return (void)illmem(right);
  }
  // Operands are unpacked here before the target is written, so the target may also be a source,
  // as in "A=A.and.B".
  std::array<bool, ngrid> a, b;
  // Bounded by the grid's columns as well as ndfree; angles outside the mask keep their flags in
  // the target.
  for (int i = 1; i <= std::min(ndfree, nang()); ++i) {
    if (!mask(i)) continue;
    switch (op) {
      case all:
      case none: a.fill(op == all); break;
      case copy: getf(s1, i, a.data()); break;
      case negate:
        getf(s1, i, a.data());
        for (bool& x : a) x = !x;
        break;
      case conj:
      case disj:
        getf(s1, i, a.data());
        getf(s2, i, b.data());
        for (int k = 0; k < ngrid; ++k) a[k] = op == conj ? a[k] && b[k] : a[k] || b[k];
        break;
    }
    putf(t, i, a.data());
  }
}

}  // namespace korva

// The selection of restraint and peak rows by criteria and atom pairs.
#include "molecule/seltwo.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/select.h"
#include "lang/params.h"
#include "lang/ranges.h"
#include "lang/values.h"
#include "molecule/drange.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

// One item class: its rows, the two atoms of a row, the group counter and the value that
// limit= compares.
struct rowclass {
  int count;
  const Array2<int>& atoms;
  // Positive in the first row of a group, where it is the number of rows; zero or negative in a
  // later row, where it is the offset back to the first.
  const Array<int>& counter;
  double (*value)(int);
};

rowclass classof(int mode) {
  switch (mode) {
    case selmode::peaks: return {npeaks, ipa, inpk, [](int i) { return pupl(i); }};
    // Lower limits are stored negative, so limit= compares the magnitude for both kinds.
    case selmode::dco: return {ndco, idcoa, indco, [](int i) { return std::abs(dco(i)); }};
    case selmode::cco: return {ncco, iccoa, incco, [](int i) { return cco(i); }};
    case selmode::rdc: return {nrdc, irdca, inrdc, [](int i) { return rdc(i); }};
    default: fatmsg("Illegal selection mode.");
  }
}

template <class T>
bool within(T v, T lo, T hi) {
  return v >= lo && v <= hi;
}

// The criteria common to all classes.
struct common {
  // Whether levels= was given at all: the level test rejects unassigned rows, so it must not run
  // on the default range.
  bool levels;
  // multiple holds the position of the chosen word in the specification: 1 individual, 2 ifany, 3
  // ifall, 4 no.
  int lev0, lev1, idx0, idx1, amb0, amb1, multiple;
  double lim0, lim1, fraction;
  bool variable, fixed, ordered, intra, inter, assdiag;
};

// The criteria of peaks (pk) and distance restraints (dc).
struct bytype {
  double vol0 = 0, vol1 = 0, ppm0[8] = {}, ppm1[8] = {}, dia0 = 0, dia1 = 0, qf0 = 0, qf1 = 0;
  double overlap = 0;
  // These index bounds stay in force for couplings and RDCs, which have no specification of their
  // own, and leave the range to the common index criterion.
  int col0 = 0, col1 = 0, num0 = 0, num1 = 0, idx0 = -1, idx1 = 999999;
  std::string list;
  bool upl = true, lol = true;
};

// Reads the results of the latest params call, so it has to run before the type-specific
// specification is parsed.
common readcommon() {
  common c;
  c.levels = havpar("levels");
  irange("levels", c.lev0, c.lev1);
  irange("index", c.idx0, c.idx1);
  rrange("limit", c.lim0, c.lim1);
  c.fraction = rparam("fraction");
  irange("ambiguity", c.amb0, c.amb1);
  c.multiple = iparam("multiple");
  c.variable = option("variable");
  c.fixed = option("fixed");
  c.ordered = option("ordered");
  c.intra = option("intrachain");
  c.inter = option("interchain");
  c.assdiag = option("assdiag");
  return c;
}

bytype readtype(int mode) {
  bytype t;
  if (mode == selmode::peaks) {
    rrange("volume", t.vol0, t.vol1);
    irange("colors", t.col0, t.col1);
    for (int d = 0; d < 8; ++d) rrange("ppm" + std::to_string(d + 1), t.ppm0[d], t.ppm1[d]);
    irange("numbers", t.num0, t.num1);
    irange("index", t.idx0, t.idx1);
    rrange("diagonal", t.dia0, t.dia1);
    rrange("quality", t.qf0, t.qf1);
    t.overlap = rparam("overlap");
    t.list = rtrim(getpar("list"));
  } else if (mode == selmode::dco) {
    rrange("quality", t.qf0, t.qf1);
    irange("numbers", t.num0, t.num1);
    irange("index", t.idx0, t.idx1);
    t.upl = option("upl");
    t.lol = option("lol");
    // Naming neither kind means both; naming one excludes the other.
    if (!t.upl && !t.lol) t.upl = t.lol = true;
  }
  return t;
}

// The index range defaults to all rows, 1..count, and to 0..0 for an empty class.
std::string commonspec(int count) {
  return "** levels=@ii=0..10000000 index=@ii=" + intstr(std::min(1, count)) + ".." +
         intstr(count) +
         " limit=@rr=-1.0E20..1.0E20 fraction=@r=1.0 ambiguity=@ii=0..10000000 "
         "multiple=individual|ifany|ifall|no=individual "
         "variable fixed ordered intrachain interchain assdiag";
}

std::string typespec(int mode) {
  if (mode == selmode::peaks) {
    std::string s = "* volume=@rr=-1.0E20..1.0E20 colors=@ii=-999999..999999 ";
    for (int d = 1; d <= 8; ++d) s += "ppm" + std::to_string(d) + "=@rr=-1.0E20..1.0E20 ";
    return s +
           "numbers=@ii=-999999..999999 index=@ii=-1..999999 diagonal=@rr=0.0..1.0E20 "
           "quality=@rr=-1.0E20..1.0E20 overlap=@r=1.0E10 list=*= ";
  }
  if (mode == selmode::dco)
    return "* quality=@rr=-1.0E20..1.0E20 numbers=@ii=-999999..999999 index=@ii=1..999999 "
           "upl lol";
  return {};
}

// The peak lists that list= names: all for a blank text, a range of list numbers, else the
// lists whose names match the text.
void listmask(const std::string& text, Array<bool>& lm) {
  lalo(lm, std::max(npkl, 1), -1);
  int lo = 1, hi = npkl;
  // Stays true unless the text parses as a range, so any other text is matched against the list
  // names.
  bool bad = true;
  if (!text.empty()) rangei(text, lo, hi, bad);
  for (int l = 1; l <= npkl; ++l)
    lm(l) = text.empty() || (!bad ? within(l, lo, hi) : match(pklnam(l), text));
}

// With counters 3, -1, -2 in rows 10 to 12, row 12 gives 12 - 2 = 10, and row 10 gives itself
// because its positive counter is cut to 0.
int firstrow(int i) { return std::max(1, i + std::min(inpk(i), 0)); }

// Whether peak i lies within q (normalised squared distance) of another peak of the same kind
// of spectrum. The rows of one peak (its assignment alternatives) share its position and are
// no other peak.
bool overlaps(int i, double q) {
  const int li = ipkl(i);
  const int nd = std::min(ndim(li), 8);
  const int fi = firstrow(i);
  for (int j = 1; j <= npeaks; ++j) {
    const int lj = ipkl(j);
    if (firstrow(j) == fi || lj < 1 || lj > npkl || ndim(lj) != ndim(li)) continue;
    bool same = true;
    for (int d = 1; d <= nd && same; ++d) same = ipel(d, li) == ipel(d, lj);
    if (!same) continue;
    double s = 0.0;
    for (int d = 1; d <= nd; ++d) {
      // The larger of the general tolerance and that of the list of peak i applies. The list of
      // peak j has no say, so the relation need not be symmetric.
      double tol = std::max(d <= tolppm.ubound() && tolppm.allocated() ? tolppm(d) : 0.0,
                            tolpkl(d, li));
      double dx = ppm(d, i) - ppm(d, j);
      // A dimension without tolerance counts only equal positions as near.
      s += tol > 0.0 ? (dx / tol) * (dx / tol) : (dx == 0.0 ? 0.0 : HUGE_VAL);
    }
    // A shift of 0.03 at tolerance 0.02 adds 1.5 squared, 2.25; with overlap=2 the bound q is 4,
    // so that dimension alone leaves the peaks overlapping.
    if (s <= q) return true;
  }
  return false;
}

// Keeps the rounded fraction f of the selected rows, chosen at random, and stores the seed.
void fraction(double f, int count, Array<bool>& mask) {
  Array<int> row{"row"};
  Array<double> rnd{"rnd"};
  int m = 0;
  for (int i = 1; i <= count; ++i) m += mask(i) ? 1 : 0;
  ialo(row, std::max(m, 1), 0);
  ralo(rnd, std::max(m, 1), 0);
  // Whatever sign the last draw left, the first ran1 call here gets a seed that is not positive.
  iseed = -std::abs(iseed);
  m = 0;
  for (int i = 1; i <= count; ++i) {
    if (!mask(i)) continue;
    row(++m) = i;
    rnd(m) = ran1(iseed);
  }
  // Sorting the random keys carries the row numbers along, which shuffles them; the first keep
  // rows then survive. For f = 0.25 and 10 selected rows, 2.5 rounds to 3.
  rsort(rnd.data(), row.data(), m, true);
  const long long keep = std::llround(f * m);
  for (int j = 1; j <= m; ++j) mask(row(j)) = j <= keep;
  impi("seed", iseed);
}

// Gives every row of a group the combined value of its rows.
void multiple(int how, const rowclass& rc, Array<bool>& mask) {
  for (int i = 1; i <= rc.count;) {
    // The clamp makes the loop advance by at least one row and keeps the group inside the table,
    // whatever the counter holds.
    int k = std::clamp(rc.counter(i), 1, rc.count - i + 1);
    bool v = how == 2 ? false : true;
    for (int j = i; j < i + k; ++j) v = how == 2 ? v || mask(j) : v && mask(j);
    // "no" accepts only rows that stand alone, so a group of several rows is dropped even if all
    // of them were selected.
    if (how == 4) v = k == 1 && mask(i);
    for (int j = i; j < i + k; ++j) mask(j) = v;
    i += k;
  }
}

}  // namespace

void seltwo(Array<std::string>& words, int& n, Array<bool>& mask, int mode) {
  const rowclass rc = classof(mode);
  // A mask that is large enough is reused, and its elements beyond the row count keep their
  // values.
  if (!mask.allocated() || mask.lbound() != 1 || mask.size() < rc.count) lalo(mask, rc.count, -1);
  for (int i = 1; i <= rc.count; ++i) mask(i) = false;
  params(words, n, "** all");
  if (haverr()) return;
  // "all" stands alone: any other word is an error of the empty selection.
  if (option("all") || n == 0) {
    params(words, n, " ");
    if (haverr()) return;
  }
  // An empty selection or a lone "*" takes every row at once, unassigned ones included, without
  // testing any criterion.
  if (n == 0 || (n == 1 && rtrim(words(1)) == "*")) {
    for (int i = 1; i <= rc.count; ++i) mask(i) = true;
    return;
  }
  params(words, n, commonspec(rc.count));
  if (haverr()) return;
  const common c = readcommon();
  bytype t;
  if (mode == selmode::peaks || mode == selmode::dco) {
    // This call replaces the parameters that readcommon has just read, and takes its own criteria
    // out of words, so that only the atom part remains.
    params(words, n, typespec(mode));
    if (haverr()) return;
    t = readtype(mode);
  }

  // The atom part: the words left over, completed to two selections around a comma.
  std::string part(ltrim(join(words, n)));
  // Examples: ",HA" becomes "*,HA", "HA," becomes "*" on the right, and "HA" alone becomes
  // "HA,HA", whose comma at index 2 is half the length 5.
  if (part.empty()) part = "*,*";
  if (part.front() == ',') part.insert(0, "*");
  if (part.back() == ',') part += '*';
  std::size_t comma = part.find(',');
  if (comma == std::string::npos) {
    part = part + "," + part;
    comma = part.size() / 2;
  }
  Array<bool> m1{"m1"}, m2{"m2"};
  // The masks start at 0 because atom number 0 stands for a missing assignment in the row tests
  // below.
  for (auto* m : {&m1, &m2}) alol(*m, 0, na, 0);
  bool err = false;
  const std::string s1 = part.substr(0, comma), s2 = part.substr(comma + 1);
  select(s1, m1, 1, err);
  if (!err) select(s2, m2, 1, err);
  if (err) {
    errmsg("Illegal atom selection " + strq(part) + ".");
    return;
  }
  // Only "**" lets an unassigned position through; "*" and the default "*,*" demand an atom there.
  m1(0) = rtrim(ltrim(s1)) == "**";
  m2(0) = rtrim(ltrim(s2)) == "**";

  Array<bool> lm{"lm"};
  double q = 0.0;
  if (mode == selmode::peaks) {
    listmask(t.list, lm);
    // Squared to match the squared distance, but with the sign kept: a negative overlap= gives a
    // negative bound that no distance meets, so no peak passes.
    q = t.overlap * std::abs(t.overlap);
  }
  const int lo = std::max({c.idx0, t.idx0, 1}), hi = std::min({c.idx1, t.idx1, rc.count});
  for (int i = lo; i <= hi; ++i) {
    int l = 0;
    if (mode == selmode::peaks) {
      l = ipkl(i);
      if (l < 1 || l > npkl || !lm(l)) continue;
    }
    const int f = std::max(1, i + std::min(rc.counter(i), 0));
    // The sign is taken from the first row of the group and decides for all its rows; a zero limit
    // passes as neither kind.
    if (mode == selmode::dco && !((t.upl && dco(f) > 0.0) || (t.lol && dco(f) < 0.0))) continue;
    int a = rc.atoms(1, i), b = rc.atoms(2, i);
    if (a < 1 || a > na) a = 0;
    if (b < 1 || b > na) b = 0;
    const bool set = a > 0 && b > 0;
    // The number of assignment alternatives, 0 when either atom is missing: ambiguity=0 finds
    // unassigned rows, provided the atom part admits them, and 1 the unique ones.
    const int k = set ? rc.counter(f) : 0;
    if (!((m1(a) && m2(b)) || (!c.ordered && m1(b) && m2(a)))) continue;
    if (c.assdiag && !(set && a == b)) continue;
    if (c.levels && !(set && within(std::abs(irlev(iar(a)) - irlev(iar(b))), c.lev0, c.lev1)))
      continue;
    if (!within(k, c.amb0, c.amb1)) continue;
    // The chain tests need both atoms. Asking for intrachain and interchain together leaves no
    // row, and the same holds for variable with fixed.
    if ((c.intra || c.inter) && !set) continue;
    if (c.intra && ichain(iar(a)) != ichain(iar(b))) continue;
    if (c.inter && ichain(iar(a)) == ichain(iar(b))) continue;
    if ((c.variable || c.fixed) && !set) continue;
    if (c.variable && !vardis(a, b)) continue;
    if (c.fixed && vardis(a, b)) continue;
    if (mode == selmode::peaks) {
      bool ok = true;
      for (int d = 1; d <= std::min(ndim(l), 8) && ok; ++d)
        ok = within(ppm(d, i), t.ppm0[d - 1], t.ppm1[d - 1]);
      if (!ok || !within(qf(i), t.qf0, t.qf1) ||
          !within(std::abs(ppm(1, i) - ppm(2, i)), t.dia0, t.dia1) ||
          !within(vol(i), t.vol0, t.vol1) || !within(npk(i), t.num0, t.num1) ||
          !within(i, t.idx0, t.idx1) || !within(icolor(i), t.col0, t.col1))
        continue;
      // The default overlap of 1.0E10 squares to 1.0E20 and skips this test. It comes after the
      // cheaper criteria because each call may scan all peaks.
      if (q < 1.0e10 && !overlaps(i, q)) continue;
    } else if (mode == selmode::dco) {
      if (!within(qfdco(i), t.qf0, t.qf1) || !within(idcpk(i), t.num0, t.num1)) continue;
    }
    if (within(rc.value(i), c.lim0, c.lim1)) mask(i) = true;
  }
  // The draw works on single rows and comes before the group rule, which may then add or remove
  // rows, so the final share can differ from the fraction asked for.
  if (c.fraction >= 0.0 && c.fraction < 1.0) fraction(c.fraction, rc.count, mask);
  if (c.multiple != 1 && (mode == selmode::peaks || mode == selmode::dco))
    multiple(c.multiple, rc, mask);
}

}  // namespace korva

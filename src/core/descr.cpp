/*
 * Builds fixed-width descriptions of residues, atoms and angles, and splits a text into prefix,
 * number and suffix. The atom and angle forms put a padded name before the residue field, so
 * columns line up in listings.
 */
#include "core/descr.h"

#include <algorithm>
#include <climits>

#include "base/limits.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "core/korvadata_molecule.h"

namespace korva {

namespace {

// A name in its 5-character column.
std::string pad5(std::string_view s) {
  std::string f(rtrim(s.substr(0, lennam)));
  f.resize(lennam, ' ');
  return f;
}

bool digsgn(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-'; }

}  // namespace

std::string rdescr(int ires) {
  std::string f(lenrfd, ' ');
  std::string_view nm = rtrim(std::string_view(korvadata::rnam(ires)).substr(0, lennam));
  f.replace(0, nm.size(), nm);
  std::string_view nu = rtrim(std::string_view(korvadata::rnum(ires)).substr(0, lenrnm));
  // The number ends at the field's last column, whatever its length.
  f.replace(lenrfd - nu.size(), nu.size(), nu);
  return f;
}

std::string adescr(int ia) {
  return pad5(korvadata::anam(ia)) + " " + rdescr(korvadata::iar(ia));
}

std::string ddescr(int id) {
  return pad5(korvadata::dnam(id)) + " " + rdescr(korvadata::idr(id));
}

std::string adesc(int ia) {
  std::string s = adescr(ia);
  squeze(s, 1);
  return s;
}

// "HA12B" gives "HA", 12 and "B"; without a digit or sign the whole text is prefix and the number
// 0.
void rsplit(std::string_view text, std::string& prefix, int& number, std::string& suffix,
            int mode) {
  std::string_view t = rtrim(text);
  std::size_t n = t.size(), i = 0;  // 0-based: i the first digit or sign, j the end of its run
  while (i < n && !digsgn(t[i])) ++i;
  std::size_t j = i < n ? i + 1 : n;
  while (j < n && digsgn(t[j])) ++j;
  if (i > 0) {
    prefix = rtrim(t.substr(0, i));
  } else {
    prefix = mode == 1 ? "A" : "";
  }
  number = 0;
  if (i < n) {
    // Only ten characters of the run are read, but the suffix starts after the whole run: "5-7"
    // gives 5 and an empty suffix.
    std::string_view run = t.substr(i, std::min<std::size_t>(j - i, 10));
    std::size_t k = run[0] == '+' || run[0] == '-' ? 1 : 0, d = k;
    while (d < run.size() && run[d] >= '0' && run[d] <= '9') ++d;
    // Ten digits can exceed an int, so 9999999999 becomes INT_MAX.
    long long v = 0;
    if (d > k && readint(run.substr(0, d), v))
      number = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  }
  suffix = j < n ? std::string(t.substr(j)) : std::string();
}

}  // namespace korva

/*
 * Writes the residue library as fixed-width text: atom types, residue entries, the shift table
 * and, through putspc, the spectrum sections. putlib builds its lines from padded columns and
 * leaves the five atom pointers of an angle or atom line to ptrs, which gives them as numbers or,
 * through ptrname, as names. The data come from the global library arrays, and lines go out as
 * they are built, so statement order is file order.
 */
#include "io/putlib.h"

#include <string>
#include <string_view>

#include "base/numfmt.h"
#include "base/text.h"
#include "base/units.h"
#include "core/korvadata.h"
#include "core/korvadata_settings.h"
#include "io/libspec.h"

namespace korva {

namespace {

using namespace korvadata;

// A text in w columns: cut, or padded with blanks.
std::string aw(std::string_view s, int w) {
  std::string t(s.substr(0, static_cast<std::size_t>(w)));
  t.resize(static_cast<std::size_t>(w), ' ');
  return t;
}

// The names field of pointer v in residue type t: prefix and four characters of the name.
std::string ptrname(int v, int t) {
  // A pointer outside 1..nat(t), 0 included, has no atom to name; five blanks keep the later
  // columns in place.
  if (v < 1 || v > nat(t)) return aw("", 5);
  // With ifirat 3 and lasat 12, pointer 2 gets "-", pointers 3 to 12 a blank, and 13 gets "+".
  const char pre = v < ifirat(t) ? '-' : v > lasat(t) ? '+' : ' ';
  return pre + aw(atnam(v, t), 4);
}

// The five pointers p of residue type t in the numbers or the names form. dash: a 0 is
// written as " -" so that a later pointer keeps its word position.
std::string ptrs(const int (&p)[5], int t, int full, bool dash) {
  std::string s;
  if (full == 1) {
    for (int v : p) s += fmti(v, 5);
    return s;
  }
  s = " ";
  for (int v : p) s += v == 0 ? (dash ? std::string(" -   ") : aw("", 5)) : ptrname(v, t);
  return std::string(rtrim(s));
}

}  // namespace

void putlib(int iu, int full) {
  units::putline(iu, "ATOMTYPES " + fmti(nattyp, 5) + fmtf(corr14, 10, 2), false);
  if (nattyp == 0) units::putline(iu, "", false);
  for (int i = 1; i <= nattyp; ++i)
    units::putline(iu,
                   fmti(i, 4) + " " + aw(attyp(i), 5) + fmtf(atrad(i), 10, 2) +
                       fmti(iathb(i), 5) + fmti(iatel(i), 5),
                   false);
  units::putline(iu, "", false);

  for (int t = 1; t <= naa; ++t) {
    if (rtrim(aatyp(t)) != "RESID") continue;
    units::putline(iu, "", false);
    units::putline(iu,
                   "RESIDUE   " + aw(aanam(t), 5) + fmti(ndih(t), 5) + fmti(nat(t), 5) +
                       fmti(ifirat(t), 5) + fmti(lasat(t), 5),
                   false);
    for (int k = 1; k <= ndih(t); ++k) {
      const int p[5] = {idihat(1, k, t), idihat(2, k, t), idihat(3, k, t), idihat(4, k, t),
                        ldihat(k, t)};
      units::putline(iu,
                     fmti(k, 4) + " " + aw(dihnam(k, t), 5) + fmti(0, 5) + fmti(0, 5) +
                         fmtf(0.0, 10, 4) + ptrs(p, t, full, false),
                     false);
    }
    for (int k = 1; k <= nat(t); ++k) {
      const int p[5] = {icon(1, k, t), icon(2, k, t), icon(3, k, t), icon(4, k, t),
                        ipatom(k, t)};
      const int it = iattyp(k, t);
      std::string line = fmti(k, 4) + " " + aw(atnam(k, t), 5) +
                         aw(it >= 1 && it <= nattyp ? attyp(it) : std::string(), 5) +
                         fmti(0, 5) + fmtf(0.0, 10, 4);
      for (int c = 1; c <= 3; ++c) line += fmtf(coord(c, k, t), 10, 4);
      // Dashes are asked for when the fifth pointer is set: pointers 4 0 0 0 9 then give a name,
      // three dashes and a name, where blanks would leave the last name as the second word.
      // Otherwise the zeros at the end become blanks that ptrs trims.
      units::putline(iu, line + ptrs(p, t, full, ipatom(k, t) != 0), false);
    }
  }

  // The count stands ahead of the table, so the entries are counted first, with the same ncstab
  // test as in the writing loop; the two tests must stay alike.
  int ncs = 0;
  for (int t = 1; t <= naa; ++t)
    for (int k = 1; k <= nat(t); ++k)
      if (ncstab(k, t) > 0) ++ncs;
  units::putline(iu, "", false);
  units::putline(iu, "", false);
  units::putline(iu, "CSTABLE   " + fmti(ncs, 5), false);
  int n = 0;
  for (int t = 1; t <= naa; ++t) {
    for (int k = 1; k <= nat(t); ++k) {
      if (ncstab(k, t) <= 0) continue;
      std::string line = fmti(++n, 4) + " " + aw(aanam(t), 5) + " " + aw(atnam(k, t), 5) +
                         fmti(ncstab(k, t), 8);
      for (int c = 1; c <= 4; ++c) line += fmtf(cstab(c, k, t), 8, 2);
      units::putline(iu, line, false);
    }
  }
  putspc(iu);
}

}  // namespace korva

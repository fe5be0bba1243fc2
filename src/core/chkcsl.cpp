/*
 * Collects, for each atom with a shift, those of its members and of their pseudo atoms that also
 * have one, and hands the caller one message per conflict.
 */
#include "core/chkcsl.h"

#include <string>

#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/korvadata.h"

namespace korva {

namespace {

constexpr std::size_t lentxt = 150;  // the conflicting atoms named in one message

// Appends ", name shift" for atom a of list l.
void addatm(std::string& txt, int a, int l) {
  using namespace korvadata;
  txt += ", " + anam(a) + " " + std::string(ltrim(fmtf(shift(a, l), 20, 3)));
}

}  // namespace

void chkcsl(int list, void (*report)(std::string_view)) {
  using namespace korvadata;
  // A list number beyond the shift array passes the loop without a report.
  const int l1 = list < 1 ? 1 : list, l2 = list < 1 ? npkl : list;
  if (!iprot.allocated()) return;
  for (int l = l1; l <= l2 && l <= iprot.extent(2); ++l)
    for (int i = 1; i <= na; ++i) {
      if (iprot(i, l) <= 0) continue;
      std::string txt;
      int prev = 0;
      for (int j = 1; j <= nqa(i); ++j) {
        const int k = iqa(j, i);
        if (iprot(k, l) > 0) addatm(txt, k, l);
        const int p = iaq(k);
        // Neighbouring members often share a pseudo atom; prev drops only consecutive repeats, and
        // p != i keeps the atom from conflicting with itself.
        if (p > 0 && p != i && p != prev) {
          prev = p;
          if (iprot(p, l) > 0) addatm(txt, p, l);
        }
      }
      if (txt.empty()) continue;
      // The cut is by characters, so the last name or shift may be incomplete.
      if (txt.size() > lentxt) txt.resize(lentxt);
      std::string msg = "Inconsistency in chemical shift list " + intp(l) + " for " +
                        strp(rnam(iar(i))) + " " + strp(rnum(iar(i))) + ": " + strp(anam(i)) +
                        " " + realf(shift(i, l), 0, 3);
      report(msg + strp(txt));
    }
}

}  // namespace korva

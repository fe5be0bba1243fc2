#include "molecule/libchk.h"

#include "base/msg.h"
#include "base/printarg.h"
#include "core/korvadata_library.h"

namespace korva {

void libchk() {
  using namespace korvadata;
  for (int t = 1; t <= naa; ++t) {
    for (int j = t + 1; j <= naa; ++j)
      if (aanam(j) == aanam(t)) errmsg("Duplicate residue name " + strq(aanam(t)) + ".");
    for (int k = 1; k <= ndih(t); ++k)
      for (int m = k + 1; m <= ndih(t); ++m)
        if (dihnam(m, t) == dihnam(k, t))
          errmsg("Duplicate angle name " + strq(dihnam(k, t)) + " in residue " + strq(aanam(t)) +
                 ".");
    // Overlap atoms stand for atoms of the neighbours and may repeat the residue's names.
    for (int k = ifirat(t); k <= lasat(t); ++k)
      for (int m = k + 1; m <= lasat(t); ++m)
        if (atnam(m, t) == atnam(k, t))
          errmsg("Duplicate atom name " + strq(atnam(k, t)) + " in residue " + strq(aanam(t)) +
                 ".");
    // Turning angle j moves the atoms after its third atom up to its last moved atom (the
    // type's last atom when none is given); none of them may define an earlier angle.
    for (int j = 2; j <= ndih(t); ++j) {
      const int last = ldihat(j, t) < 1 ? nat(t) : ldihat(j, t);
      const int a3 = idihat(3, j, t);
      bool moves = false;
      for (int m = 1; m < j && !moves; ++m)
        for (int i = 1; i <= 4 && !moves; ++i) moves = idihat(i, m, t) > a3 && idihat(i, m, t) <= last;
      if (moves)
        errmsg("Angle " + strq(dihnam(j, t)) + " in residue " + strq(aanam(t)) +
               " affects preceding angle(s).");
    }
  }
}

}  // namespace korva

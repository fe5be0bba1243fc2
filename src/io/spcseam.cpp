/*
 * Skips npath non-empty lines through libget; blank lines in between do not count. The line number
 * on entry is saved first, because an error has to name the SPECTRUM line and not the end of the
 * file.
 */
#include "io/spcseam.h"

#include <string>

#include "base/msg.h"
#include "base/printarg.h"
#include "io/getlib.h"

namespace korva {

bool rdspc(int iu, std::string_view spcline, int npath, int& line, bool& warned) {
  const int first = line;
  std::string text;
  for (int p = 1; p <= npath; ++p) {
    do {
      if (!libget(iu, text, line)) {
        errmsg("Cannot read line " + intp(first) + ":@/" + strp(spcline));
        return false;
      }
    } while (text.empty());
  }
  if (!warned) wrnmsg("Spectrum types are not available: SPECTRUM sections are skipped.");
  warned = true;
  return true;
}

}  // namespace korva

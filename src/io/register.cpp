#include "io/register.h"

#include <string_view>

#include "base/msg.h"
#include "core/register.h"
#include "io/datfil.h"
#include "io/read.h"
#include "io/write.h"
#include "lang/stmttab.h"

namespace korva {

namespace {

void cmdread(std::string_view, const Array<std::string>& words, int n) { readf(words, n); }
void cmdrein(std::string_view, const Array<std::string>& words, int n) { reinit(words, n); }
void cmdwrite(std::string_view, const Array<std::string>& words, int n) {
  Array<std::string> w = words;  // the parser consumes the words
  writef(w, n, version);
  // The group follows process 0, which wrote the file: what failed on another process only
  // (which wrote nowhere) does not count.
  if (wrshared(!haverr())) clrerr();
}

}  // namespace

void regio() {
  addcmd({"read", cmdread, 0, rdact});
  addcmd({"reinitialize", cmdrein, 0, {}, rinspec});
  addcmd({"write", cmdwrite, 0, wract});
}

}  // namespace korva

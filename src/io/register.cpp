#include "io/register.h"

#include <string_view>

#include "io/getseq.h"
#include "io/prot.h"
#include "io/read.h"
#include "io/readers.h"
#include "lang/stmttab.h"
#include "molecule/build.h"
#include "molecule/iniseq.h"

namespace korva {

namespace {

void cmdread(std::string_view, const Array<std::string>& words, int n) { readf(words, n); }
void cmdrein(std::string_view, const Array<std::string>& words, int n) { reinit(words, n); }

}  // namespace

void regio() {
  addcmd({"read", cmdread});
  addcmd({"reinitialize", cmdrein});
  rdhook.getseq = getseq;
  rdhook.extseq = extseq;
  rdhook.getpro = getpro;
  rdhook.build = build;
  rdhook.iniseq = iniseq;
}

}  // namespace korva

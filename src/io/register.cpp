#include "io/register.h"

#include <string_view>

#include "io/read.h"
#include "lang/stmttab.h"

namespace korva {

namespace {

void cmdread(std::string_view, const Array<std::string>& words, int n) { readf(words, n); }
void cmdrein(std::string_view, const Array<std::string>& words, int n) { reinit(words, n); }

}  // namespace

void regio() {
  addcmd({"read", cmdread});
  addcmd({"reinitialize", cmdrein});
}

}  // namespace korva

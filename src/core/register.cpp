// The 25 application commands. A command whose subsystem is not built yet is entered by
// name without a handler, so that abbreviations resolve against the full set of names and
// the command reports that it is not available; the subsystem that builds it registers the
// handler from its own folder.
#include "core/register.h"

#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "lang/hooks.h"
#include "lang/stmttab.h"

namespace korva {

namespace {

using namespace stmtflag;

// "pcs" is accepted and does nothing.
void cmdpcs(std::string_view, const Array<std::string>&, int) {}

constexpr stmtent commands[] = {
    {"angles", nullptr, seq},     {"angstat", nullptr, seq},     {"atoms", nullptr, seq},
    {"calibrate", nullptr, seq},  {"distances", nullptr, seq},   {"grid", nullptr, seq},
    {"minimize", nullptr, seq},   {"peaks", nullptr, seq},       {"randomize", nullptr, seq},
    {"read", nullptr},            {"shifts", nullptr, seq},      {"structures", nullptr, seq},
    {"write", nullptr},           {"md", nullptr, seq},          {"assign", nullptr, seq},
    {"couplings", nullptr, seq},  {"gradient", nullptr, seq},    {"molecules", nullptr, seq},
    {"library", nullptr},         {"rdc", nullptr, seq},         {"pcs", cmdpcs, seq},
    {"reinitialize", nullptr},    {"spectrum", nullptr, seq},    {"assigncs", nullptr, seq},
    {"csa", nullptr, seq},
};

}  // namespace

bool havseq() { return korvadata::nr >= 1; }

void regcore() {
  for (const stmtent& e : commands) addcmd(e);
  sthook = {putset, getset, difset, setnames};
}

}  // namespace korva

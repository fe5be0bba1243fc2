/*
 * Resolves a command word against a fixed table and dispatches it. The result says only whether
 * the word was taken as a command: an ambiguous word, a missing sequence or an absent subsystem is
 * reported here and still gives true, so the interpreter does not go on to try it as a macro.
 */
#include "core/commands.h"

#include "base/abbrev.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "core/korvadata_molecule.h"

namespace korva {

namespace {

using cmdfn = void (*)(const Array<std::string>&, int);

struct appentry {
  std::string_view name;
  bool needseq;   // needs a sequence
  cmdfn run;      // nullptr: the command's subsystem is not built
};

// The table's order is part of the abbreviation rule.
const appentry table[] = {
    {"angles", true, nullptr},     {"angstat", true, nullptr},  {"atoms", true, nullptr},
    {"calibrate", true, nullptr},  {"distances", true, nullptr}, {"grid", true, nullptr},
    {"minimize", true, nullptr},   {"peaks", true, nullptr},    {"randomize", true, nullptr},
    {"read", false, nullptr},      {"shifts", true, nullptr},   {"structures", true, nullptr},
    {"write", false, nullptr},     {"md", true, nullptr},       {"assign", true, nullptr},
    {"couplings", true, nullptr},  {"gradient", true, nullptr}, {"molecules", true, nullptr},
    {"library", false, nullptr},   {"rdc", true, nullptr},      {"pcs", true, nullptr},
    {"reinitialize", false, nullptr}, {"spectrum", true, nullptr}, {"assigncs", true, nullptr},
    {"csa", true, nullptr},
};
constexpr int ncmd = sizeof table / sizeof table[0];

}  // namespace

bool appcmd(std::string_view word, const Array<std::string>& words, int n) {
  static std::string_view names[ncmd];
  // Filled on the first call; an empty first name marks the list as not yet filled, so the table's
  // first entry needs a name.
  if (names[0].empty())
    for (int i = 0; i < ncmd; ++i) names[i] = table[i].name;
  int k = icoman(word, names, ncmd, 20);
  // A word of more than 20 characters names no command, whatever the lookup found, even an
  // ambiguity.
  if (word.size() > 20) k = 0;
  if (k == 0) return false;
  if (k < 0) {
    errmsg("Ambiguous command " + strq(word) + ".");
    return true;
  }
  // The lookup counts from 1, the table from 0.
  const appentry& e = table[k - 1];
  if (e.needseq && korvadata::nr < 1) {
    errmsg("No data present.");
    return true;
  }
  if (e.name == "pcs") return true;
  if (!e.run) {
    notavl("The command \"" + std::string(e.name) + "\"");
    return true;
  }
  e.run(words, n);
  return true;
}

}  // namespace korva

// The molecules command: the frame with one table row per action. An action whose row has no
// handler answers that it is not available.
#include "distances/molec.h"

#include <string>

#include "base/msg.h"
#include "lang/params.h"

namespace korva {

namespace {

using handler = void (*)(Array<std::string>& words, int& n);

struct action {
  const char* name;
  handler run;  // nullptr: not available
};

// In the order of the action parameter's alternatives.
constexpr action actions[] = {
    {"define", nullptr},     {"identity", nullptr},   {"symdist", nullptr},
    {"symmetrize", nullptr}, {"intrainter", nullptr}, {"principal", nullptr},
    {"contacts", nullptr},
};

}  // namespace

void molec(std::string_view, const Array<std::string>& in, int nin) {
  Array<std::string> words = in;
  int n = nin;
  params(words, n,
         "action=define|identity|symdist|symmetrize|intrainter|principal|contacts=define **");
  if (haverr()) return;
  const action& act = actions[iparam("action") - 1];
  setcmd(std::string("molecules ") + act.name);
  if (!act.run) return notavl(std::string("The molecules action \"") + act.name + "\"");
  act.run(words, n);
}

}  // namespace korva

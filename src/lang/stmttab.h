// The statement table: every built-in statement of the language and every application
// command, found by name, with its handler and flags. The language registers its built-ins at
// the interpreter's first call; each subsystem registers its application commands from the
// registration routine of its own folder (src/core/register.cpp and the like), which the main
// program calls at start-up. No entry is added during static initialisation, so no
// registration depends on the order in which files are initialised.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/array.h"

namespace korva {

class actlist;

// A statement's handler: the command word (the entry's full name for an application
// command), the parameter words after it and their number.
using stmtfn = void (*)(std::string_view command, const Array<std::string>& words, int n);

namespace stmtflag {
constexpr unsigned seq = 1;      // needs a sequence: "No data present." without one
constexpr unsigned noploop = 2;  // refused inside a parallel loop
constexpr unsigned nosafe = 4;   // refused in safe mode, a fatal error
constexpr unsigned decl = 8;     // parameter and var: the macro's declaration part stays open
constexpr unsigned quit = 16;    // without words, the statement ends the run
}  // namespace stmtflag

enum class stmtkind { builtin, command };

struct stmtent {
  constexpr stmtent() = default;
  constexpr stmtent(std::string_view nm, stmtfn fn = nullptr, unsigned fl = 0,
                    std::string_view rf = {})
      : name(nm), run(fn), flags(fl), refuse(rf) {}
  // An application command with the parameter list its handler parses and the
  // further parameters that a second step parses where the first allows them.
  constexpr stmtent(std::string_view nm, stmtfn fn, unsigned fl, std::string_view rf,
                    std::string_view sp, std::string_view mo = {})
      : name(nm), run(fn), flags(fl), refuse(rf), spec(sp), more(mo) {}
  // An application command with actions: its parameter list is that of the action table.
  constexpr stmtent(std::string_view nm, stmtfn fn, unsigned fl, const actlist& at)
      : name(nm), run(fn), flags(fl), acts(&at) {}

  std::string_view name;    // a literal: the table keeps the view
  stmtfn run = nullptr;     // nullptr: an application command whose subsystem is not built yet
  unsigned flags = 0;
  std::string_view refuse;  // with stmtflag::nosafe, what is refused ("system call")
  stmtkind kind = stmtkind::command;
  std::string_view spec;          // a literal: the command's parameter list
  std::string_view more;          // a literal: those of its second step
  const actlist* acts = nullptr;  // the command's actions, or none
};

// Application command names are compared over at most this many characters.
constexpr int maxcmd = 20;

// Adds an entry. An application command registered without a handler holds its name until a
// registration of the same name with a handler fills it in (in either order); a name
// registered with two different handlers, as both kinds, or a command name over maxcmd characters is
// a fatal error of the program.
void addbuilt(const stmtent& e);
void addcmd(const stmtent& e);
// The built-in statement whose name equals the word in full, or nullptr.
const stmtent* ibuilt(std::string_view word);
// The application command for the word: the command of that exact name, else the one command
// the word abbreviates; 0 when none matches, -1 when several do.
int icmd(std::string_view word);
const stmtent& cmdent(int k);
// Whether the entry may run now; otherwise the refusal is reported (a parallel loop and a
// missing sequence are errors, safe mode is fatal).
bool stmtok(const stmtent& e);
// Looks the word up among the application commands and runs the one it selects: false when it
// names none (the interpreter then looks for a macro); true also after "Ambiguous command ".
bool runcmd(std::string_view word, const Array<std::string>& words, int n);

// One parameter list of an application command: the command's own (action empty) or
// that of one of its actions.
struct cmdspec {
  std::string command, action, spec;
};
// The parameter lists of every application command with a handler, in table order: the
// command's own, then one per action in the order of its action table.
std::vector<cmdspec> cmdspecs();

// The built-in statements of the language (src/lang/register.cpp); repeated calls add nothing.
void reglang();

}  // namespace korva

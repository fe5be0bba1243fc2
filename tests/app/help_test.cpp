// The help texts of the application commands and their actions against the parameter lists
// of the code: every command and action has its topic, every parameter its line, and no line
// names a parameter the parameter list does not have; every synopsis shows the parameters as
// the code takes them; and every default is a value that its parameter takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "base/array.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "lang/acttab.h"
#include "lang/params.h"
#include "lang/stmttab.h"
#include "regall.h"

namespace korva {
namespace {

// The help directory under test: the library directory's, or KORVA_HELPDIR (texts in progress).
std::string helpdir() {
  const char* d = std::getenv("KORVA_HELPDIR");
  return d ? d : KORVA_SOURCE_DIR "/data/help/korva";
}

std::string trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The file of each topic of the topics list: the words before " - " (after a heading that
// ends in ":"), blanks turned into "_", and the file named after the last "|".
std::string topicfile(const std::string& topic) {
  std::ifstream in(helpdir() + "/topics");
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t bar = line.rfind('|'), dash = line.find(" - ");
    if (bar == std::string::npos || dash == std::string::npos) continue;
    const std::size_t colon = line.find(':');
    const std::size_t from = colon != std::string::npos && colon < dash ? colon + 1 : 0;
    std::string name = trim(line.substr(from, dash - from));
    for (char& c : name)
      if (c == ' ') c = '_';
    if (name == topic) return trim(line.substr(bar + 1));
  }
  return "";
}

// The entries of the block that a line equal to head starts: each line of two blanks and a
// non-blank gives the text up to the first two blanks (a line that is "none" alone gives
// nothing: an option of that name has its explanation beside it); lines of more
// leading blanks continue the one before; any other line ends the block.
std::multiset<std::string> block(const std::string& file, const std::string& head) {
  std::multiset<std::string> out;
  std::ifstream in(file);
  std::string line;
  bool on = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!on) {
      on = line == head;
      continue;
    }
    if (line.size() < 3 || line.compare(0, 2, "  ") != 0) break;
    if (line[2] == ' ') continue;
    const std::string e = line.substr(2, line.find("  ", 2) - 2);
    if (line != "  none") out.insert(e);
  }
  return out;
}

// The entries of a parameter list, without the pass-through entries "*" and "**".
std::multiset<std::string> entries(const std::string& spec) {
  std::multiset<std::string> out;
  std::size_t p = 0;
  while (p < spec.size()) {
    const std::size_t q = std::min(spec.find(' ', p), spec.size());
    const std::string e = spec.substr(p, q - p);
    if (!e.empty() && e != "*" && e != "**") out.insert(e);
    p = q + 1;
  }
  return out;
}

// What one text lacks and has beyond the parameter list's entries.
void compare(const std::string& what, const std::multiset<std::string>& want,
             const std::multiset<std::string>& have, const char* kind) {
  for (const std::string& e : want)
    if (have.count(e) < want.count(e))
      ADD_FAILURE() << what << ": no help for " << kind << " " << e;
  for (const std::string& e : have)
    if (want.count(e) < have.count(e))
      ADD_FAILURE() << what << ": help names " << kind << " " << e << ", which the code has not";
}

TEST(CommandHelp, EveryCommandActionAndParameterHasItsHelp) {
  regall();
  int n = 0;
  for (const cmdspec& c : cmdspecs()) {
    ++n;
    const std::string topic = c.action.empty() ? c.command : c.command + "_" + c.action;
    const std::string file = topicfile(topic);
    if (file.empty()) {
      ADD_FAILURE() << topic << ": no topic in the help topics list";
      continue;
    }
    const std::string path = helpdir() + "/" + file;
    if (!std::ifstream(path)) {
      ADD_FAILURE() << topic << ": help file " << file << " missing";
      continue;
    }
    compare(topic, entries(c.spec), block(path, "Parameters:"), "parameter");
    const stmtent& e = cmdent(icmd(c.command));
    if (c.action.empty() && e.acts) {
      std::multiset<std::string> names;
      for (int k = 1; k <= e.acts->count(); ++k) names.insert(std::string(e.acts->name(k)));
      compare(topic, names, block(path, "Actions:"), "action");
    }
  }
  EXPECT_GT(n, 25);  // every application command at least
}

// A parameter entry split as the parser splits it: the name before the first "=" (a second
// "=" right after it only marks the name as positional), then the format; the last "=" starts
// the default unless a "<" precedes it (a bound), and without a default the parameter is
// required. An option (no "=") is no parameter.
struct param {
  std::string name, fmt, def;
  bool req = false;
};
bool paramof(const std::string& e, param& p) {
  const std::size_t eq = e.find('=');
  if (eq == std::string::npos) return false;
  p.name = e.substr(0, eq);
  std::string rest = e.substr(eq + 1);
  if (!rest.empty() && rest[0] == '=') rest.erase(0, 1);
  const std::size_t d = rest.rfind('=');
  p.req = d == std::string::npos || (d > 0 && rest[d - 1] == '<');
  p.fmt = p.req ? rest : rest.substr(0, d);
  p.def = p.req ? "" : rest.substr(d + 1);
  return true;
}

// Every default lies within its parameter's bounds and choices: a statement that gives none
// of a command's parameters is not refused for a default of the command's own.
TEST(CommandHelp, EveryDefaultIsAValueItsParameterTakes) {
  regall();
  int n = 0;
  for (const cmdspec& c : cmdspecs()) {
    const std::string topic = c.action.empty() ? c.command : c.command + "_" + c.action;
    for (const std::string& e : entries(c.spec)) {
      param p;
      // A file name's extension may come from an entry before it: not parsed alone.
      // "#": a default the command works out when it runs.
      if (!paramof(e, p) || p.req || p.fmt.compare(0, 2, "@f") == 0 || p.def == "#") continue;
      // angles without an action word is refused by design: its default names no action.
      if (topic == "angles" && p.name == "action") continue;
      ++n;
      // The entry alone, so that a required parameter before it does not stop the parse, and
      // no variable gives a default.
      setcmd("=");
      Array<std::string> words{"words"};
      int nw = 0;
      testsupport::capture out;
      params(words, nw, e);
      const std::string msg = out.stop();
      if (haverr()) ADD_FAILURE() << topic << ": the default of " << e << " is refused: " << msg;
      clrerr();
    }
  }
  EXPECT_GT(n, 300);
}

// The words of a synopsis: each with its name (the text before "=", or the word), its value
// (after "="; empty for a word without one) and whether it stands in brackets (optional).
struct synword {
  std::string name, value;
  bool named = false, optional = false;
};
std::vector<synword> synopsis(const std::string& file) {
  std::vector<synword> out;
  std::ifstream in(file);
  std::string line;
  bool on = false;
  int depth = 0;
  while (std::getline(in, line)) {
    if (!on) {
      on = line == "Synopsis:";
      continue;
    }
    if (trim(line).empty()) break;
    std::size_t p = 0;
    while (p < line.size()) {
      p = line.find_first_not_of(' ', p);
      if (p == std::string::npos) break;
      const std::size_t q = std::min(line.find(' ', p), line.size());
      std::string w = line.substr(p, q - p);
      p = q;
      int open = 0;
      while (!w.empty() && w.front() == '[') w.erase(0, 1), ++open;
      int close = 0;
      while (!w.empty() && w.back() == ']') w.pop_back(), ++close;
      depth += open;
      synword s;
      s.optional = depth > 0;
      const std::size_t eq = w.find('=');
      s.named = eq != std::string::npos;
      s.name = w.substr(0, eq);
      if (s.named) s.value = w.substr(eq + 1);
      if (!s.name.empty()) out.push_back(s);
      depth -= close;
    }
  }
  return out;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Whether a value shown in a synopsis is a placeholder (TEXT, N, SEL, a|b choices) rather
// than a value of its own.
bool placeholder(const std::string& v) {
  if (v.empty() || v.find('|') != std::string::npos || v == "**" || v == "*") return true;
  for (char c : v)
    if (!(std::isupper(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// The synopsis of each command and action against its parameter lists (the command's own and,
// for an action, the action's): every required parameter is shown, outside brackets, by its
// name (name=VALUE, or the name alone as a positional word); a parameter shown with "=" is a
// parameter of the lists, in brackets exactly when it has a default, and a value shown for it
// in brackets is its default.
TEST(CommandHelp, SynopsesShowTheParametersAsTheCodeTakesThem) {
  regall();
  std::map<std::string, std::string> own;  // command -> its own parameter list
  for (const cmdspec& c : cmdspecs())
    if (c.action.empty()) own[c.command] = c.spec;
  for (const cmdspec& c : cmdspecs()) {
    const std::string topic = c.action.empty() ? c.command : c.command + "_" + c.action;
    const std::string file = topicfile(topic);
    if (file.empty()) continue;  // reported by the test above
    const std::vector<synword> syn = synopsis(helpdir() + "/" + file);
    if (syn.empty()) {
      ADD_FAILURE() << topic << ": no synopsis";
      continue;
    }
    // The command's own parameters but its action word (which a synopsis shows as the
    // action, or as [action] where a file's extension may stand for it), and the action's.
    std::map<std::string, param> pars;
    auto add = [&pars](const std::string& spec, bool ownspec) {
      for (const std::string& e : entries(spec)) {
        param p;
        if (paramof(e, p) && !(ownspec && p.name == "action")) pars[p.name] = p;
      }
    };
    add(own[c.command], true);
    if (!c.action.empty()) add(c.spec, false);
    // The selection that the restraint, atom and peak commands parse before the parameters
    // of their actions.
    pars["selection"] = param{"selection", "*", "", false};
    for (const auto& [name, p] : pars) {
      if (!p.req) continue;
      bool shown = false;
      for (const synword& w : syn)
        if (!w.optional && (w.named ? w.name == name : lower(w.name) == lower(name)))
          shown = true;
      if (!shown) ADD_FAILURE() << topic << ": the synopsis does not show the required " << name;
    }
    for (const synword& w : syn) {
      if (!w.named) continue;
      const auto it = pars.find(w.name);
      if (it == pars.end()) {
        ADD_FAILURE() << topic << ": the synopsis names " << w.name << ", which the code has not";
        continue;
      }
      const param& p = it->second;
      if (w.optional && p.req)
        ADD_FAILURE() << topic << ": the synopsis shows the required " << w.name << " as optional";
      if (!w.optional && !p.req)
        ADD_FAILURE() << topic << ": the synopsis shows " << w.name << ", which has a default, "
                      << "outside brackets";
      if (w.optional && !placeholder(w.value) && w.value != p.def) {
        double a = 0.0, b = 0.0;
        if (!(readnum(w.value, a) && readnum(p.def, b) && a == b))
          ADD_FAILURE() << topic << ": the synopsis shows " << w.name << "=" << w.value
                        << ", its default is \"" << p.def << "\"";
      }
    }
  }
}

}  // namespace
}  // namespace korva

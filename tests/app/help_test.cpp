// The help texts of the application commands and their actions against the parameter
// parameter lists of the code: every command and action has its topic, every parameter its
// line, and no line names a parameter the parameter list does not have.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "lang/acttab.h"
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

}  // namespace
}  // namespace korva

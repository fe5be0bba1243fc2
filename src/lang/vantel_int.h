// Internal interface between the parts of the interpreter: statement preparation, dispatch,
// macro levels, control flow, recall, substitution and redirection.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

// Word data of the prepared statement.
struct stmtwords {
  std::string* command = nullptr;
  Array<std::string>* words = nullptr;
  int count = 0;
  int maximum = 0;
  bool cmdqtd = false;  // the command word holds a quoted or escaped character
  int cmdidx = 0;       // which prepared word is the command word: 0, or after a one-line if
};

enum class prep { ready, next };

// Statement preparation from step 1 (a new source line) or step 2 (a text already in
// vanteldata::stmt: the error action, an alias replacement).
prep prepare(int step, stmtwords& sw);
// The marks of the characters of vanteldata::stmt: ' ' plain, 'e' quoted, 'E' escaped.
std::string& qmarks();
// Of the prepared word i (0 the command word, then the parameter words): the position in
// vanteldata::stmt just after its last character, and whether it holds a quoted or escaped
// character.
std::size_t wordend(int i);
bool wordqtd(int i);

// Control flow (if blocks, loops, jumps).
// Whether the line is skipped by an untaken branch, an unrun loop body or a label search;
// also clears the branch-taken flag of the next if level for a line beginning with "if".
bool skipln(std::string_view line);
// Statement recall at the interactive level; false when it reported an error.
bool recall(std::string& line);
// Variable and expression substitution in vanteldata::stmt; false on failure.
bool repvar(std::string& stmt, std::string& qmark);

// The redirection step after each statement, and the redirection word of a statement.
void redend();
// Safe mode on. The files that stay in use without being named again (the protocol file,
// the redirection targets of the open levels) pass the check of safe mode now.
void safeon();
// Takes the info parameter and the redirection word off the statement; false on an error.
bool stmtopts(stmtwords& sw);

}  // namespace korva

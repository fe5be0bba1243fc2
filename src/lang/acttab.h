// The action table of a command that takes an action= parameter: each action named once, with
// its own parameter list and the routine that serves it. The command's parameter list
// is written with its action entry as "action" or "action=DEFAULT"; actsel builds the entry's
// alternatives from the names of the table, parses the words and chooses the action, the same
// way for every command.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

// One action. The meaning of flags (what the command does before the action's own
// parameters, such as reading a selection) is the command's.
template <class Run>
struct action {
  std::string_view name;
  const char* spec = nullptr;  // the action's own parameters; nullptr: it parses none
  Run run{};                   // a null routine: not available
  unsigned flags = 0;
  const char* more = nullptr;  // options that a second step parses where the first allows them
};

// What the parameters of a command with actions are, whatever its routines take.
class actlist {
 public:
  constexpr actlist(std::string_view top, bool prefix) : top_(top), prefix_(prefix) {}
  actlist(const actlist&) = delete;
  actlist& operator=(const actlist&) = delete;

  virtual int count() const = 0;
  virtual std::string_view name(int k) const = 0;  // k = 1..count()
  virtual const char* spec(int k) const = 0;
  virtual const char* more(int k) const = 0;
  // The command's own parameter list, the action entry built from the names in table order.
  std::string cmdspec() const;
  // The action of that exact name, or 0.
  int find(std::string_view nm) const;
  // Whether the chosen action joins the prefix of the parameter-default variables.
  bool prefix() const { return prefix_; }

 protected:
  ~actlist() = default;

 private:
  std::string_view top_;
  bool prefix_;
};

template <class Run>
class acttab final : public actlist {
 public:
  template <std::size_t N>
  constexpr acttab(std::string_view top, const action<Run> (&a)[N], bool prefix = true)
      : actlist(top, prefix), a_(a), n_(static_cast<int>(N)) {}

  int count() const override { return n_; }
  std::string_view name(int k) const override { return a_[k - 1].name; }
  const char* spec(int k) const override { return a_[k - 1].spec; }
  const char* more(int k) const override { return a_[k - 1].more; }
  const action<Run>& operator[](int k) const { return a_[k - 1]; }

 private:
  const action<Run>* a_;
  int n_;
};

// An action's parameter list with its "#" (a default known only when the command runs, such as
// a count of structures) replaced by value; "" for none.
std::string actdef(const char* spec, std::string_view value);

// Parses words(1..n) against the command's parameter list and returns the action chosen (1-based),
// 0 after an error; on return words(1..n) hold the words kept by "*" and "**". Where the table
// says so, the parameter prefix becomes "command action" (peaks select gives peaks_select_).
int actsel(std::string_view command, const actlist& t, Array<std::string>& words, int& n);

}  // namespace korva

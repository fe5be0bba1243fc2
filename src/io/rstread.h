// The skeleton that the readers of restraint files share: the lines read and split one at a
// time, a group marker at the end of a line, the entries appended behind those present and
// joined into groups, and a line that cannot be read failing the whole file with the list
// as it was before.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

// A line of a restraint file as the routine for one line sees it.
struct rstline {
  std::string line;
  int nline = 0;
  Array<std::string> w{"w"};
  int nw = 0;
  bool mark = false;  // the line ended with a group marker, taken off the words
  int g = 0;          // first entry of the open group; 0 none
  // Takes a group marker ("&" or "AND", in any case) at the end of a line of more than min
  // words off its words.
  void marker(int min);
};

// What the routine for one line made of it.
enum class rstres {
  add,    // entry k filled: it joins the open group, which the marker keeps open
  drop,   // no entry (a name not found, a restraint refused): a line without marker still
          // closes the open group
  other,  // a line that is no entry, such as a tensor
  fail    // the line cannot be read (the reason may have been reported already)
};

// Reads the non-empty lines of unit iu, each split into at most maxw words of lenwrd
// characters, into a list of n entries with the grouping counter cnt: for each line it makes
// room for the next entry k by alo(k, 1000) and calls each(l, k). The entries added count in
// n at the end, and the list is sized to them by alo(n, 0). A line that fails is reported as
// one that cannot be read, and the list is set back to the n entries it had; false then.
bool rstrd(int iu, int& n, int maxw, void (*alo)(int, int), Array<int>& cnt,
           const std::function<rstres(rstline& l, int k)>& each);

// A restraint refused with msg, by the unknown mode: 0 an error (true: the file fails), 1 a
// warning, 2 nothing.
bool refuse(int mode, std::string_view msg);

}  // namespace korva

// Statement recall at the prompt: "!!", "!text" and "^old^new" over the last 50 statements.
#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "lang/vantel_int.h"

namespace korva {

namespace {
// Expands a recall line in place into the earlier statement it refers to, then stores the result
// as the newest entry of a ring that overwrites its oldest. Other lines are stored without
// trailing blanks. A failed recall returns false and stores nothing.
constexpr int nhist = 50;
std::string hist[nhist];
int nstored = 0;  // statements stored so far; entry i lies at (i - 1) mod 50

const std::string& entry(int i) { return hist[(i - 1) % nhist]; }
}  // namespace

bool recall(std::string& line) {
  std::string_view l = rtrim(line);
  // A non-empty newest entry, used as the key, is the first match of the backward search below.
  if (l == "!!" && nstored > 0) line = "!" + entry(nstored);
  l = rtrim(line);
  if (!l.empty() && l[0] == '!') {
    std::string key(l.substr(1));
    if (key.empty()) {
      errmsg("Illegal statement recall.");
      return false;
    }
    int found = 0;
    // With 53 stored, i runs from 53 down to 4, the 50 still held.
    for (int i = nstored; i >= 1 && i > nstored - nhist && found == 0; --i)
      if (entry(i).compare(0, key.size(), key) == 0) found = i;
    if (found == 0) {
      errmsg("No matching statement found.");
      return false;
    }
    line = entry(found);
    putlin(2, strp(line));
  } else if (!l.empty() && l[0] == '^') {
    std::string t(l.substr(1));  // copied: line is replaced below
    std::size_t c = t.find('^');
    std::string old = t.substr(0, c);
    std::string nw;
    // Without a second ^ the replacement stays empty, so ^ab deletes the first ab of the newest
    // statement.
    if (c != std::string::npos) {
      nw = t.substr(c + 1);
      nw = nw.substr(0, nw.find('^'));
    }
    std::size_t at = std::string::npos;
    if (!old.empty() && nstored > 0) at = entry(nstored).find(old);
    if (at == std::string::npos) {
      errmsg("Modifier failed.");
      return false;
    }
    line = entry(nstored);
    line.replace(at, old.size(), nw);
    line.assign(rtrim(line));
    putlin(2, strp(line));
  }
  ++nstored;
  hist[(nstored - 1) % nhist].assign(rtrim(line));
  return true;
}

}  // namespace korva

/*
 * Turns a table of actions into the parameter list that params parses, then maps the parsed choice
 * back to a table index. Alternatives are written in table order, so the position iparam gives
 * serves directly as that index.
 */
#include "lang/acttab.h"

#include "base/msg.h"
#include "lang/params.h"

namespace korva {

std::string actlist::cmdspec() const {
  std::string alt = "action=";
  for (int k = 1; k <= count(); ++k) alt += std::string(k > 1 ? "|" : "") + std::string(name(k));
  // The entry "action" or "action=DEFAULT" at the start of a word of the parameter list.
  std::size_t p = top_.find("action");
  while (p != std::string_view::npos && p > 0 && top_[p - 1] != ' ') p = top_.find("action", p + 1);
  if (p == std::string_view::npos) return std::string(top_);
  std::size_t e = p + 6;
  // With actions list and show, "action=list" becomes "action=list|show=list". When no space
  // follows, the huge count makes substr stop at the end.
  if (e < top_.size() && top_[e] == '=') alt += top_.substr(e, top_.find(' ', e) - e);
  e = top_.find(' ', e);
  return std::string(top_.substr(0, p)) + alt +
         std::string(e == std::string_view::npos ? std::string_view{} : top_.substr(e));
}

int actlist::find(std::string_view nm) const {
  for (int k = 1; k <= count(); ++k)
    if (name(k) == nm) return k;
  return 0;
}

std::string actdef(const char* spec, std::string_view value) {
  std::string s = spec ? spec : "";
  // Only the first "#" is replaced.
  if (std::size_t p = s.find('#'); p != std::string::npos) s.replace(p, 1, value);
  return s;
}

int actsel(std::string_view command, const actlist& t, Array<std::string>& words, int& n) {
  params(words, n, t.cmdspec());
  if (haverr()) return 0;
  const int k = iparam("action");
  if (k < 1 || k > t.count()) return 0;
  // Comes after params, so the command's own words are parsed before the prefix changes.
  if (t.prefix()) setcmd(std::string(command) + " " + std::string(t.name(k)));
  return k;
}

}  // namespace korva

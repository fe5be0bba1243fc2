/*
 * Classifies STAR lines in an order that matters: text fields first, so that their content is
 * never split, then the keywords, then tags and values by the loop state. That state lives in
 * starlex between calls, so a file needs one starlex of its own and its lines in sequence.
 */
#include "io/star.h"

#include <algorithm>

#include "base/text.h"

namespace korva {

namespace {

// The cast keeps bytes above 127 from counting as blanks where char is signed.
bool blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The words of t by the STAR rules.
void words(std::string_view t, Array<std::string>& w, int& nw, int maxw, std::size_t len) {
  nw = 0;
  std::size_t i = 0;
  const std::size_t m = t.size();
  while (nw < maxw) {
    while (i < m && blank(t[i])) ++i;
    if (i >= m || t[i] == '#') break;
    std::size_t b = i, e;
    if (t[i] == '\'' || t[i] == '"') {
      // The closing quote is the first of its kind that a blank or the end follows.
      const char q = t[i];
      e = i + 1;
      while (e < m && !(t[e] == q && (e + 1 == m || blank(t[e + 1])))) ++e;
      b = i + 1;
      // An unclosed quote leaves e at m, and the minimum keeps i from passing the end.
      i = std::min(e + 1, m);
    } else {
      e = i;
      while (e < m && !blank(t[e])) ++e;
      i = e;
    }
    w(++nw).assign(t.substr(b, std::min(e - b, len)));
  }
}

bool starts(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

starkind starlin(starlex& lx, std::string_view line, Array<std::string>& w, int& nw, int maxw,
                 std::size_t len) {
  nw = 0;
  const std::string_view t = ltrim(line);
  if (!t.empty() && t.front() == ';') {
    // Comes before the test of lx.text, or the closing line would be skipped as text and the field
    // would never end.
    lx.text = !lx.text;
    return starkind::none;
  }
  if (lx.text) return starkind::none;
  words(t, w, nw, maxw, len);
  if (nw == 0) return starkind::none;
  const std::string& w1 = w(1);
  if (w1 == "loop_") {
    lx.inloop = true;
    lx.rows = false;
    lx.ntag = 0;
    return starkind::loop;
  }
  if (w1 == "stop_") {
    lx.inloop = false;
    return starkind::stop;
  }
  if (starts(w1, "data_") || starts(w1, "save_") || starts(w1, "global_")) {
    lx.inloop = false;
    return starkind::head;
  }
  const bool tag = !w1.empty() && w1.front() == '_';  // an empty quoted value is none
  // Tags before the first values still belong to the loop; after them a tag closes it and is
  // returned as an item.
  if (lx.inloop && tag && lx.rows) lx.inloop = false;
  if (!lx.inloop) return tag ? starkind::item : starkind::other;
  if (tag) {
    ++lx.ntag;
    return starkind::tag;
  }
  lx.rows = true;
  return starkind::row;
}

}  // namespace korva

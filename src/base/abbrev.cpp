/*
 * Resolves shortened words by prefix comparison, ignoring trailing blanks. Both icoman overloads
 * wrap their table in an accessor and share one search, while inlist scans its choice string
 * directly and can write the full item back to the caller.
 */
#include "base/abbrev.h"

#include "base/limits.h"
#include "base/text.h"

namespace korva {

namespace {
template <class Item>
int icomanx(std::string_view name, Item item, int n, int namelen) {
  if (n < 1) return 0;
  std::string_view w = rtrim(name.substr(0, std::min<std::size_t>(namelen, name.size())));
  int found = 0;
  for (int i = 1; i <= n; ++i) {
    std::string_view it = rtrim(item(i));
    if (w.size() > it.size() || it.substr(0, w.size()) != w) continue;
    bool exact = it.size() == w.size();
    if (found != 0 && !exact) return -1;
    found = i;
    // An exact match ends the search and replaces a longer item found earlier.
    if (exact) return i;
  }
  return found;
}
}  // namespace

int icoman(std::string_view name, const Array<std::string>& list, int n, int namelen) {
  return icomanx(name, [&](int i) -> std::string_view { return list(i); }, n, namelen);
}

int icoman(std::string_view name, const std::string_view* list, int n, int namelen) {
  return icomanx(name, [&](int i) { return list[i - 1]; }, n, namelen);
}

int inlist(std::string& value, std::string_view list) {
  std::string_view v = rtrim(value);
  std::string_view l = rtrim(list);
  if (l.size() > maxval) l = l.substr(0, maxval);
  bool back = !l.empty() && l.back() == '*';
  if (back) l.remove_suffix(1);
  std::size_t start;
  if (l.substr(0, v.size()) == v) {
    start = 0;
  } else {
    // The leading bar ties the match to the start of an item, so a word inside an item is not
    // found.
    std::string key = "|" + std::string(v);
    std::size_t p = l.find(key);
    if (p == std::string_view::npos) return 0;
    start = p + 1;
  }
  std::size_t after = start + v.size();
  bool exact = after >= l.size() || l[after] == '|' || static_cast<unsigned char>(l[after]) <= ' ';
  if (!exact) {
    std::string key = "|" + std::string(v);
    if (l.find(key, start) != std::string_view::npos) return -1;
  }
  std::size_t end = l.find('|', start);
  std::string_view item = l.substr(start, end == std::string_view::npos ? l.size() - start : end - start);
  // The index is one plus the bars before the match: "av" against "sum|average|rms*" starts at
  // offset 4, gives 2, and the star turns value into "average".
  int idx = 1;
  for (std::size_t i = 0; i < start; ++i)
    if (l[i] == '|') ++idx;
  if (back) value = std::string(item);
  return idx;
}

}  // namespace korva

// The stored texts of variables read as constants, and the list elements and quoted texts
// that operands are taken from.
#include <string>
#include <string_view>

#include "base/text.h"
#include "eval/eval.h"
#include "eval/rules.h"
#include "eval/tokens.h"

namespace korva {

bool lstelm(std::string_view text, int k, std::string_view& elem) {
  if (k < 1) return false;
  std::size_t start = 0, end = text.size();
  int commas = 0;
  bool quoted = false;
  for (std::size_t j = 0; j < text.size(); ++j) {
    char c = text[j];
    if (c == '\'') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      if (++commas == k) {
        end = j;
        break;
      }
      if (commas == k - 1) start = j + 1;
    }
  }
  if (commas < k - 1) return false;
  while (start < end && static_cast<unsigned char>(text[start]) <= 32) ++start;
  if (start == end) return false;
  elem = text.substr(start, end - start);
  return true;
}

bool unquo(std::string_view text, std::string& out) {
  std::size_t n = text.size();
  if (n < 3 || text[0] != '\'' || text[n - 1] != '\'') return false;
  out.clear();
  // Only the characters between the outer quotes count; a quote ends the text unless the
  // next of them is a quote as well.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    char c = text[i];
    if (c == '\'') {
      if (i + 2 < n && text[i + 1] == '\'') {
        out.push_back('\'');
        ++i;
        continue;
      }
      break;
    }
    out.push_back(c);
  }
  if (out.size() > static_cast<std::size_t>(maxtxt)) out.resize(maxtxt);
  return true;
}

void varval(std::string_view text, int& ivalue, double& rvalue, cplx& cvalue, std::string& tvalue,
            int& type) {
  type = 0;
  std::string_view s = rtrim(text);
  const std::size_t n = s.size();
  if (n == 0) return;
  if (s[0] == '\'') {
    if (!unquo(s, tvalue)) return;
    ivalue = static_cast<int>(tvalue.size());
    type = 4;
    return;
  }
  if (s == ".true." || s == ".false.") {
    ivalue = s == ".true.";
    type = 1;
    return;
  }
  if (s[0] == '(') {
    std::size_t p = s.find(',');  // 0-based; the rule counts from 1: 3 <= p + 1 < n
    if (n < 5 || s[n - 1] != ')' || p == std::string_view::npos || p + 1 < 3 || p + 1 >= n)
      return;
    double re = 0, im = 0;
    if (!rdreal(s.substr(1, p - 1), re) || !rdreal(s.substr(p + 1, n - p - 2), im)) return;
    cvalue = cplx(static_cast<float>(re), static_cast<float>(im));
    type = 3;
    return;
  }
  if (s.find_first_of(".eEdD") != std::string_view::npos) {
    if (rdreal(s, rvalue)) type = 2;
    return;
  }
  if (rdint(s, ivalue)) type = 1;
}

}  // namespace korva

#include "base/asntools.h"

#include <algorithm>

#include "base/text.h"

namespace korva::output_class {

void add_str2str1space(std::string& s, std::string_view t, int nspace) {
  const std::string_view piece = rtrim(t);
  if (piece.empty()) return;
  s.resize(rtrim(s).size());
  s.append(static_cast<std::size_t>(std::max(nspace, 0)), ' ');
  s.append(piece);
}

void add_str2str1(std::string& s, std::string_view t) { add_str2str1space(s, t, 1); }

}  // namespace korva::output_class

// The text appends of the assignment tools: a piece goes after the last non-blank character
// of the text behind one blank or the given number of blanks, without its own trailing
// blanks; a blank piece appends nothing.
#include "base/asntools.h"

#include <gtest/gtest.h>

#include <string>

namespace korva {
namespace {

TEST(Asntools, Appends) {
  struct {
    std::string s, t;
    int nspace;  // -1: the plain form, one blank
    std::string want;
  } cases[] = {
      {"file=*= ", "HN", -1, "file=*= HN"},
      {"file=*= HN", "=*=", 0, "file=*= HN=*="},
      {"", "A", -1, " A"},
      {"", "A", 0, "A"},
      {"ab   ", "cd  ", -1, "ab cd"},
      {"ab", "  cd", -1, "ab   cd"},
      {"ab", "cd", 3, "ab   cd"},
      {"ab", "cd", -2, "abcd"},  // a negative count counts as 0
      {"ab  ", "", -1, "ab  "},
      {"ab", "    ", 4, "ab"},
  };
  for (const auto& c : cases) {
    std::string s = c.s;
    if (c.nspace == -1)
      output_class::add_str2str1(s, c.t);
    else
      output_class::add_str2str1space(s, c.t, c.nspace);
    EXPECT_EQ(s, c.want) << '"' << c.s << "\" + \"" << c.t << "\" " << c.nspace;
  }
}

// The parameter specification of the spectrum command: one label after another.
TEST(Asntools, Specification) {
  std::string sp = "probability=0.0<@r<=1.0=1.0 structures=1<=@i=20 file=*= ";
  for (const char* l : {"H1", "H2", "N2"}) {
    output_class::add_str2str1(sp, l);
    output_class::add_str2str1space(sp, "=*=", 0);
  }
  EXPECT_EQ(sp, "probability=0.0<@r<=1.0=1.0 structures=1<=@i=20 file=*= H1=*= H2=*= N2=*=");
}

}  // namespace
}  // namespace korva

// The STAR tokenizer over one small text: what each line is as data blocks, save frames,
// loops (with and without stop_) and text fields open and close, and the words of quoted
// values and comments.
#include "io/star.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korva {
namespace {

TEST(StarText, LinesOfAText) {
  using k = starkind;
  struct {
    const char* line;
    starkind kind;
    std::vector<std::string> words;
    int ntag;  // tags of the open loop after the line
  } cases[] = {
      {"data_test", k::head, {"data_test"}, 0},
      {"", k::none, {}, 0},
      {"   save_frame_1", k::head, {"save_frame_1"}, 0},
      {"  _frame.name  'two words'  # a comment", k::item, {"_frame.name", "two words"}, 0},
      {"  _frame.details", k::item, {"_frame.details"}, 0},
      {";", k::none, {}, 0},
      {"loop_ inside a text field", k::none, {}, 0},
      {"_not.a_tag", k::none, {}, 0},
      {";", k::none, {}, 0},
      {"  1.5 H5'", k::other, {"1.5", "H5'"}, 0},
      {"  loop_", k::loop, {"loop_"}, 0},
      {"     _a.x", k::tag, {"_a.x"}, 1},
      {"     _a.y", k::tag, {"_a.y"}, 2},
      {"  \"it's\" 'a \"b\"' 'open", k::row, {"it's", "a \"b\"", "open"}, 2},
      {"  #", k::none, {}, 2},
      {"  stop_", k::stop, {"stop_"}, 2},
      {"  3 4", k::other, {"3", "4"}, 2},
      // An empty quoted value as the first word is a value, not a tag.
      {"  '' 4", k::other, {"", "4"}, 2},
      {"  loop_", k::loop, {"loop_"}, 0},
      {"     _b.x", k::tag, {"_b.x"}, 1},
      {"  5", k::row, {"5"}, 1},
      {"  \"\" 5", k::row, {"", "5"}, 1},
      // A tag behind the values closes a loop without stop_, as a frame does.
      {"  _c.x 6", k::item, {"_c.x", "6"}, 1},
      {"  7", k::other, {"7"}, 1},
      {"  loop_", k::loop, {"loop_"}, 0},
      {"  _d.x", k::tag, {"_d.x"}, 1},
      {"save_", k::head, {"save_"}, 1},
      {"  8", k::other, {"8"}, 1},
  };
  Array<std::string> w{"w"};
  salo(w, 3, 0);
  starlex lx;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    int nw = -1;
    EXPECT_EQ(starlin(lx, c.line, w, nw, 3, 80), c.kind);
    std::vector<std::string> got;
    for (int i = 1; i <= nw; ++i) got.push_back(w(i));
    EXPECT_EQ(got, c.words);
    EXPECT_EQ(lx.ntag, c.ntag);
  }
}

// Words are cut to their length and counted up to the limit.
TEST(StarText, WordLimits) {
  Array<std::string> w{"w"};
  salo(w, 2, 0);
  starlex lx;
  int nw = 0;
  EXPECT_EQ(starlin(lx, "abcdef 'ghijkl' mno", w, nw, 2, 4), starkind::other);
  ASSERT_EQ(nw, 2);
  EXPECT_EQ(w(1), "abcd");
  EXPECT_EQ(w(2), "ghij");
}

}  // namespace
}  // namespace korva

// The memories of allowed regions: the expression grammar, the packing of the flags and the
// picture of one angle.
#include "grid/grimem.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "../support/capture.h"
#include "../support/stdlib.h"
#include "base/msg.h"
#include "core/korvadata_molecule.h"
#include "grid/griddata.h"

namespace korva {
namespace {

auto& allow = griddata::grd.allow;
using griddata::ngrid;

// Two rotatable angles, PHI and CHI1 of residue 2; angle 1 allowed from 0 to 20 degrees,
// angle 2 everywhere; no memory but A.
class Memories : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace korvadata;
    testsupport::quiet();
    nr = 1;
    salo(rnum, 1, 0);
    rnum(1) = "2";
    nd = ndfree = 2;
    ialo(idr, 2, 0);
    idr.fill(1);
    salo(dnam, 2, 0);
    dnam(1) = "PHI";
    dnam(2) = "CHI1";
    lalo2(allow, ngrid, 2, 0, 0);
    allow.fill(false);
    for (int k = 1; k <= 11; ++k) allow(k, 1) = true;
    for (int k = 1; k <= ngrid; ++k) allow(k, 2) = true;
    lalo(mask, 2, 0);
    mask.fill(true);
    grimem("_initialize_", mask);
  }
  void TearDown() override {
    grimem("_initialize_", mask);
    allow.release();
    korvadata::nr = korvadata::nd = korvadata::ndfree = 0;
    clrerr();
  }
  std::string mem(std::string_view expr) {
    clrerr();
    testsupport::capture c;
    grimem(expr, mask);
    return c.stop();
  }
  // The flags of angle i of memory A.
  static std::string col(int i) {
    std::string s;
    for (int k = 1; k <= ngrid; ++k) s += allow(k, i) ? '1' : '0';
    return s;
  }
  Array<bool> mask{"mask"};
};

std::string err(const std::string& text) { return "*** ERROR: " + text + "\n"; }
std::string info(const std::string& text) { return "    " + text + "\n"; }

TEST_F(Memories, ExpressionGrammar) {
  struct step {
    const char* expr;
    std::string out;
  } steps[] = {
      {"", info("Occupied memories: A.")},
      {"B=A", ""},
      {"C=.not.B", ""},
      {"D=B.and.C", ""},
      {"E=B.or.C", ""},
      {"", info("Occupied memories: A B C D E.")},
      // A removed memory leaves a free slot, which the next new name takes.
      {"C=", ""},
      {"", info("Occupied memories: A B D E.")},
      {"F=.true.", ""},
      {"", info("Occupied memories: A B F D E.")},
      {"A=", err("Cannot remove memory A.")},
      // Failed expressions: a new target keeps its name.
      {"X=B.xor.A", err("Illegal memory expression \"B.xor.A\".")},
      {"Y=.TRUE.", err("Illegal memory expression \".TRUE.\".")},
      {"B=A.and.B.or.A", err("Illegal memory expression \"A.and.B.or.A\".")},
      {"B=.true", err("Illegal memory expression \".true\".")},
      {"Z", err("Illegal memory \"Z\".")},
      {"B=Q", err("Illegal memory \"Q\".")},
      {"B=.not.Q", err("Illegal memory \"Q\".")},
      {"B=Q.and.A", err("Illegal memory \"Q\".")},
      {"B=A.or.Q", err("Illegal memory \"Q\".")},
      // A removed memory is no memory, nor is a blank name.
      {"B=C", err("Illegal memory \"C\".")},
      {"B=.not.", err("Illegal memory \"\".")},
      {"", info("Occupied memories: A B F D E X Y.")},
      {"_initialize_", ""},
      {"", info("Occupied memories: A.")},
  };
  for (const step& s : steps) EXPECT_EQ(mem(s.expr), s.out) << "\"" << s.expr << "\"";
}

TEST_F(Memories, OperationsWorkCellwiseOnTheMaskedAngles) {
  const std::string a1 = col(1), all(ngrid, '1'), none(ngrid, '0');
  std::string neg = a1;
  for (char& c : neg) c = c == '1' ? '0' : '1';
  struct step {
    const char* expr;
    std::string c1, c2;  // A afterwards
  } steps[] = {
      {"B=A", a1, all},
      {"A=.false.", none, none},
      {"A=B", a1, all},
      {"A=.not.B", neg, none},
      {"A=A.or.B", all, all},
      {"A=B", a1, all},
      {"C=.not.B", a1, all},
      {"A=B.and.C", none, none},
      {"A=B.or.C", all, all},
      // A target that is also an operand is read first.
      {"A=B", a1, all},
      {"A=.not.A", neg, none},
      {"A=B.and.A", none, none},
  };
  for (const step& s : steps) {
    EXPECT_EQ(mem(s.expr), "") << s.expr;
    EXPECT_EQ(col(1), s.c1) << s.expr;
    EXPECT_EQ(col(2), s.c2) << s.expr;
  }
  // Only the masked angles change: restoring angle 2 alone leaves angle 1 as it is.
  mask(1) = false;
  EXPECT_EQ(mem("A=B"), "");
  EXPECT_EQ(col(1), none);
  EXPECT_EQ(col(2), all);
}

TEST_F(Memories, ShowDrawsEachMaskedAngle) {
  std::string pic(36, ' ');
  for (int c = 0; c < 36; c += 6) pic[c] = '.';
  const std::string dots = pic;
  pic[18] = pic[19] = pic[20] = '+';  // 0 to 20 degrees: columns 19 to 21
  auto line = [](const std::string& num, const std::string& name, const std::string& p) {
    std::string l = std::string(5 - num.size(), ' ') + num + " " + name;
    l.resize(11, ' ');
    l += "   " + p;
    while (!l.empty() && l.back() == ' ') l.pop_back();
    return info(l);
  };
  const std::string head = info("Memory B:") +
                           info("            -180  -120   -60     0    60   120   180") +
                           info("               |     |     |     |     |     |     |");
  EXPECT_EQ(mem("B=A"), "");
  EXPECT_EQ(mem("B"), head + line("2", "PHI", pic) + line("2", "CHI1", std::string(36, '+')));
  mask(2) = false;
  EXPECT_EQ(mem("B=.false."), "");
  mask(2) = true;
  mask(1) = false;
  EXPECT_EQ(mem("B"), head + line("2", "CHI1", std::string(36, '+')));
  mask(1) = true;
  EXPECT_EQ(mem("B"), head + line("2", "PHI", dots) + line("2", "CHI1", std::string(36, '+')));
}

TEST(Pakbit, PacksThirtyOneFlagsToAWordWithoutTheSignBit) {
  std::array<bool, ngrid> f, g;
  for (int v = 1; v <= ngrid; ++v) f[v - 1] = v % 3 == 0 || v == 31 || v == 32 || v == 180;
  int w[7];
  w[6] = -12345;  // past the sixth word: untouched
  pakbit(f.data(), ngrid, w);
  EXPECT_EQ(w[6], -12345);
  for (int k = 0; k < 6; ++k) EXPECT_GE(w[k], 0) << k;
  EXPECT_LT(w[5], 1 << 25);           // the sixth word holds flags 156..180
  EXPECT_NE(w[5] & (1 << 24), 0);     // flag 180
  EXPECT_NE(w[0] & (1 << 30), 0);     // flag 31
  EXPECT_NE(w[1] & 1, 0);             // flag 32
  g.fill(false);
  upkbit(w, ngrid, g.data());
  EXPECT_EQ(g, f);
  f.fill(true);
  pakbit(f.data(), ngrid, w);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(w[k], 0x7fffffff) << k;
  EXPECT_EQ(w[5], (1 << 25) - 1);
}

TEST(Dihstr, ShiftsThePictureByHalfACircle) {
  std::array<bool, ngrid> f;
  std::string t;
  f.fill(true);
  dihstr(f.data(), ngrid, t, 36);
  EXPECT_EQ(t, std::string(36, '+'));
  f.fill(false);
  dihstr(f.data(), ngrid, t, 36);
  EXPECT_EQ(t, ".     .     .     .     .     .     ");
  f[0] = true;   // 0 degrees: column 19
  f[90] = true;  // 180 degrees: column 1
  f[89] = true;  // 178 degrees: the last column
  dihstr(f.data(), ngrid, t, 36);
  EXPECT_EQ(t, "+     .     .     +     .     .    +");
}

}  // namespace
}  // namespace korva

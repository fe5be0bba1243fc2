// The fields of coordinate files: residue fields, element fields, atom names in
// both forms and read back, the extra-digit field and coordinates carried through it to a
// fourth decimal, and the atom lines of both formats by column.
#include "io/coorfmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace korva {
namespace {

// Columns are 1-based and inclusive, as PDB layouts count them, so cols(line, 61, 66) is
// substr(60, 6). A line that ends inside the range gives a shorter string, and one that ends
// before column a - 1 makes substr throw.
std::string cols(const std::string& s, std::size_t a, std::size_t b) {
  return s.substr(a - 1, b - a + 1);
}

TEST(CoorFmt, ResidueField) {
  // With length 6 the last column holds the insertion letter, and only the first letter after the
  // number is kept, so "12AB" gives "A  12A". A missing chain letter becomes A, an empty number 0.
  // Five digits spill into the chain column, and six turn into stars.
  struct {
    const char* rnum;
    int len;
    const char* field;
  } cases[] = {
      {"12", 6, "A  12 "},     {"B7", 6, "B   7 "},   {"12A", 6, "A  12A"},
      {"12345", 6, "12345 "},  {"B1234", 6, "B1234 "}, {"", 6, "A   0 "},
      {"AB3", 5, "AB  3"},     {"-5", 6, "A  -5 "},   {"12AB", 6, "A  12A"},
      {"123456", 6, "***** "},
  };
  for (auto& c : cases) EXPECT_EQ(pdbrid(c.rnum, c.len), c.field) << c.rnum;
}

TEST(CoorFmt, ElementFields) {
  // Symbols are right-aligned in two columns and in capitals; a number without an element gives "
  // ?" and no blank field.
  EXPECT_EQ(elfld(6), " C");
  EXPECT_EQ(elfld(20), "CA");
  EXPECT_EQ(elfld(26), "FE");
  EXPECT_EQ(elfld(0), " ?");
  EXPECT_EQ(elfld(950), " ?");
}

TEST(CoorFmt, NameFieldsWrittenAndRead) {
  // The old form moves the last digit of a hydrogen name to the front, "HD21" to "1HD2 ", and
  // rdname turns it back. The carbon CG2 keeps its digit in place, and so does HD21 when no bonded
  // atom is given. HO5'' loses its last character in the field, so it can't come back whole.
  struct {
    const char* name;
    bool old;
    int el;
    const char* bonded;
    const char* field;
    const char* back;  // the name the reader takes from the field
  } cases[] = {
      {"CA", false, 6, "N", " CA  ", "CA"},      {"HD21", false, 1, "ND2", "HD21 ", "HD21"},
      {"HB2", false, 1, "CB", " HB2 ", "HB2"},   {"QQD", false, 0, "", " QQD ", "QQD"},
      {"HB2", true, 1, "CB", "2HB  ", "HB2"},    {"HD21", true, 1, "ND2", "1HD2 ", "HD21"},
      {"HA", true, 1, "CA", " HA  ", "HA"},      {"H2", true, 1, "N", "2H   ", "H2"},
      {"CG2", true, 6, "CB", " CG2 ", "CG2"},    {"HD21", true, 1, "", " HD21", "HD21"},
      {"O5'", false, 8, "C5'", " O5' ", "O5'"},  {"HO5''", false, 1, "O5'", "HO5' ", "HO5'"},
  };
  for (auto& c : cases) {
    std::string f = pdbnam(c.name, c.old, c.el, c.bonded);
    EXPECT_EQ(f, c.field) << c.name;
    EXPECT_EQ(rdname(f), c.back) << c.name;
  }
}

TEST(CoorFmt, ExtraDigitField) {
  // Column 2 holds the sum of the flags of the negative remainders, 1 for x and 4 for z, here 5;
  // the digits of x, y and z stand in columns 3, 5 and 6.
  double c[3] = {1.23456, 2.0, -7.50001};
  std::string f = xdigit(c);
  // x prints 1.235 with remainder -0.00044: digit 4 and its flag; y has none; z prints
  // -7.500 with remainder -0.00001: digit 0, flag 4.
  EXPECT_EQ(f, " 54.00");
  // rdxdig corrects in place, so r must start with the three-decimal values: 1.235 - 0.0004 =
  // 1.2346.
  double r[3] = {1.235, 2.0, -7.5};
  ASSERT_TRUE(rdxdig(f, r));
  EXPECT_NEAR(r[0], 1.2346, 1e-7);
  EXPECT_NEAR(r[1], 2.0, 1e-12);
  EXPECT_NEAR(r[2], -7.5, 1e-12);
  // -3.12351 prints as -3.124, which leaves +0.00049 and so the digit 5 without a flag.
  double p[3] = {1.00014, -3.12351, 0.5};
  EXPECT_EQ(xdigit(p), "  1.50") << "no negative remainder leaves the flag columns blank";
  double q[3] = {0.0, 0.0, 0.0};
  // A blank field is accepted and changes nothing, while a letter in a flag or digit column is
  // refused.
  ASSERT_TRUE(rdxdig("      ", q));
  EXPECT_EQ(q[0], 0.0);
  EXPECT_FALSE(rdxdig(" 1x.00", q));
  EXPECT_FALSE(rdxdig(" a4.00", q));
  double big[3] = {123456.0, 0.0, 0.0};
  EXPECT_EQ(xdigit(big).substr(2, 1), "0") << "an overflowing field has no extra digit";
}

TEST(CoorFmt, CoordinatesSurviveThePdbRecordToAFourthDecimal) {
  // The fixed seed gives the same coordinates in each run.
  std::mt19937 g(5);
  // Up to -999.000 a value still fits its eight columns.
  std::uniform_real_distribution<double> u(-999.0, 999.0);
  double worst = 0.0;
  for (int i = 0; i < 20000; ++i) {
    double c[3] = {u(g), u(g), u(g)};
    // The 0.0 after the coordinates makes pdbatm put the extra digits into columns 61-66; a value
    // such as 20.0 would be printed there.
    std::string line = pdbatm(4, i % 9999999, " CA  ", "ALA", pdbrid("12", 6), c, 0.0, 6);
    pdbrec rec;
    ASSERT_TRUE(rdpdba(line, rec)) << line;
    // This has to follow rdpdba, which fills rec.c with the three-decimal values to be corrected.
    ASSERT_TRUE(rdxdig(cols(line, 61, 66), rec.c)) << line;
    for (int k = 0; k < 3; ++k) worst = std::fmax(worst, std::fabs(rec.c[k] - c[k]));
  }
  // Rounding to four decimals leaves at most 0.00005; the rest of the limit is room for
  // floating-point error.
  EXPECT_LT(worst, 0.000051);
}

TEST(CoorFmt, PdbRecordsByColumn) {
  double c[3] = {1.23456, -20.5, 300.25};
  // First argument 4 gives 66 columns and keeps the four-letter residue name; 3 cuts it to three
  // letters and adds the element in columns 77-78.
  std::string a = pdbatm(4, 17, pdbnam("HD21", false, 1, ""), "CYSS", pdbrid("B105C", 6), c,
                         0.0, 1);
  EXPECT_EQ(a.size(), 66u);
  EXPECT_EQ(cols(a, 1, 4), "ATOM");
  EXPECT_EQ(cols(a, 5, 11), "     17");
  EXPECT_EQ(cols(a, 12, 12), " ");
  EXPECT_EQ(cols(a, 13, 17), "HD21 ");
  EXPECT_EQ(cols(a, 18, 21), "CYSS");
  EXPECT_EQ(cols(a, 22, 27), "B 105C");
  EXPECT_EQ(cols(a, 28, 30), "   ");
  EXPECT_EQ(cols(a, 31, 54), "   1.235 -20.500 300.250");
  EXPECT_EQ(cols(a, 55, 60), "  1.00");
  EXPECT_EQ(cols(a, 61, 66), " 14.00");
  std::string b = pdbatm(3, 3, " CA  ", "CYSS", pdbrid("7", 6), c, 20.0, 6);
  EXPECT_EQ(b.size(), 78u);
  EXPECT_EQ(cols(b, 18, 21), "CYS ");
  EXPECT_EQ(cols(b, 22, 27), "A   7 ");
  EXPECT_EQ(cols(b, 55, 66), "  1.00 20.00");
  EXPECT_EQ(cols(b, 67, 76), std::string(10, ' '));
  EXPECT_EQ(cols(b, 77, 78), " C");
  EXPECT_EQ(pdbter(1232, "GLY", pdbrid("76", 6)), "TER    1232      GLY A  76");

  pdbrec r;
  ASSERT_TRUE(rdpdba("ATOM     20  N   GLN A   2      49.535 -88.953   7.698  1.00  9.27", r));
  // The name field keeps its blanks and all five columns, the form that rdname takes.
  EXPECT_EQ(r.namfld, " N   ");
  EXPECT_EQ(r.rnam, "GLN");
  EXPECT_EQ(r.chain, 'A');
  EXPECT_EQ(r.resno, 2);
  EXPECT_DOUBLE_EQ(r.c[0], 49.535);
  EXPECT_DOUBLE_EQ(r.c[1], -88.953);
  EXPECT_DOUBLE_EQ(r.c[2], 7.698);
  EXPECT_FALSE(rdpdba("ATOM     20  N   GLN A   x      49.535 -88.953   7.698", r));
  EXPECT_FALSE(rdpdba("ATOM     20  N   GLN A   2      49.535 -88.953", r))
      << "a missing coordinate is no zero";
  EXPECT_FALSE(rdpdba("ATOM     20  N   GLN A   2      49.535 -88.9x3   7.698", r));
}

TEST(CoorFmt, DgAtomLines) {
  double c[3] = {1.0, -2.5, 1234.56789};
  const int part[4] = {2, 0, 17, 0};
  std::string a = dgatm(12, "HB2", "123456", "ALA", c, part);
  // I5, 1X, A5, the number right-aligned in A6, 1X, A5, 3F11.4, 4I6.
  EXPECT_EQ(a, std::string("   12") + " " + "HB2  " + "123456" + " " + "ALA  " + "     1.0000" +
                   "    -2.5000" + "  1234.5679" + "     2" + "     0" + "    17" + "     0");
  // The first 23 columns end just before the coordinates (5 + 1 + 5 + 6 + 1 + 5), so the null part
  // array has no bearing on what is compared.
  EXPECT_EQ(dgatm(1, "N", "A12", "METN", c, nullptr).substr(0, 23), "    1 N       A12 METN ");
  dgrec r;
  ASSERT_TRUE(rddga(a, r));
  EXPECT_EQ(r.name, "HB2");
  EXPECT_EQ(r.rnum, "23456") << "columns 13-17 of the residue number";
  EXPECT_EQ(r.rnam, "ALA");
  // The value read is the one printed with four decimals, not the original 1234.56789.
  EXPECT_DOUBLE_EQ(r.c[2], 1234.5679);
  EXPECT_FALSE(rddga("    1 N       A12 METN     1.0000    -2.5000", r));
}

}  // namespace
}  // namespace korva

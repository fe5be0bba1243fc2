// Fortran-style edit descriptors: writing by I, F, E, D, ES and G with scale factors, and
// reading fixed fields. Expected texts follow the edit-descriptor rules; halfway cases,
// whose rounding is left open, are avoided.
#include "base/numfmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace korva {
namespace {

struct writecase {
  const char* desc;
  double value;
  const char* want;
};

void checkwrites(const writecase* cases, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const writecase& c = cases[i];
    editdesc ed = parsedesc(c.desc);
    ASSERT_NE(ed.kind, 0) << c.desc;
    EXPECT_EQ(fmtnum(ed, c.value), c.want) << c.desc << " of " << c.value;
  }
}

TEST(NumFmt, IntegerDescriptor) {
  EXPECT_EQ(fmti(42, 5), "   42");
  EXPECT_EQ(fmti(-42, 5), "  -42");
  EXPECT_EQ(fmti(-99, 3), "-99");
  EXPECT_EQ(fmti(-100, 3), "***");
  EXPECT_EQ(fmti(1234, 3), "***");
  EXPECT_EQ(fmti(0, 1), "0");
  EXPECT_EQ(fmti(7, 5, 3), "  007");   // I5.3: at least three digits
  EXPECT_EQ(fmti(-7, 5, 3), " -007");
  EXPECT_EQ(fmti(0, 4, 0), "    ");    // I4.0 of zero is all blanks
  EXPECT_EQ(fmti(12345, 0), "12345");  // I0: as many columns as needed
  EXPECT_EQ(fmti(std::numeric_limits<long long>::min(), 0), "-9223372036854775808");
}

const writecase fixedcases[] = {
    {"F6.2", 3.14159, "  3.14"},
    {"F6.2", -3.14159, " -3.14"},
    {"F6.2", 0.0, "  0.00"},
    {"F6.2", 2.678, "  2.68"},
    {"F4.2", 0.5, "0.50"},
    {"F4.2", -0.5, "-.50"},  // the optional leading zero gives way
    {"F3.2", 0.5, ".50"},
    {"F3.2", 1.5, "***"},
    {"F5.1", 99.96, "100.0"},  // rounding carries into a new digit
    {"F4.1", 99.96, "****"},
    {"F6.0", 2.4, "    2."},
    {"F8.3", -1234.5, "********"},
    {"F10.3", 1234.5, "  1234.500"},
    {"F0.3", 3.14159, "3.142"},
    {"1PF10.3", 1.5, "    15.000"},  // kP on F: the value times 10**k
    {"-1PF10.3", 1.5, "     0.150"},
    {"F12.1", 1.0e10, "************"},  // 13 characters do not fit 12
};

TEST(NumFmt, FixedDescriptor) {
  checkwrites(fixedcases, std::size(fixedcases));
  EXPECT_EQ(fmtf(1.0e10, 0, 1), "10000000000.0");
}

const writecase expcases[] = {
    {"E12.4", 1234.56, "  0.1235E+04"},
    {"E12.4", -1234.56, " -0.1235E+04"},
    {"E10.4", -1234.56, "-.1235E+04"},
    {"E9.4", -1234.56, "*********"},
    {"E12.4", 0.0, "  0.0000E+00"},
    {"E12.4", 0.099996, "  0.1000E+00"},  // rounding raises the exponent
    {"E12.4", 1.0e-100, "  0.1000E-99"},
    {"E12.4", 1.0e100, "  0.1000+101"},  // three-digit exponent: no letter
    {"E12.4", 1.0e-300, "  0.1000-299"},
    {"E12.4E3", 1234.56, " 0.1235E+004"},
    {"E12.4E1", 1.0e10, "************"},  // exponent 11 needs two digits
    {"E12.4E1", 1.0e5, "   0.1000E+6"},
    {"1PE12.4", 1234.56, "  1.2346E+03"},
    {"2PE12.4", 1234.56, "  12.346E+02"},
    {"-1PE12.4", 1234.56, "  0.0123E+05"},
    {"1PE20.6", 1.0e100, "        1.000000+100"},
    {"1PE20.6", 1.0, "        1.000000E+00"},
    {"1PE20.6", -2.5e-7, "       -2.500000E-07"},
    {"1PE20.6", 0.0, "        0.000000E+00"},
    {"D12.4", 1234.56, "  0.1235D+04"},
    {"ES12.4", 1234.56, "  1.2346E+03"},
    {"ES12.4", 0.0, "  0.0000E+00"},
    {"ES10.3", -0.000123456, "-1.235E-04"},
    {"ES12.3", 9.9996e99, "   1.000+100"},
    {"ES12.3E3", 9.9996e99, "  1.000E+100"},
};

TEST(NumFmt, ExponentialDescriptors) { checkwrites(expcases, std::size(expcases)); }

// G: the magnitude N rounded to d digits; 0.1 <= N < 10**d (and zero) gives F editing in
// w - 4 columns with d - (exponent) decimals followed by 4 blanks (e + 2 blanks with Ee);
// otherwise E editing with the scale factor.
const writecase gcases[] = {
    {"G12.4", 1234.56, "   1235.    "},
    {"G12.4", -1234.56, "  -1235.    "},
    {"G12.4", 12345.6, "  0.1235E+05"},
    {"G12.4", 9999.6, "  0.1000E+05"},  // rounds to 10**4: E editing
    {"G12.4", 0.5, "  0.5000    "},
    {"G12.4", 0.099996, "  0.1000    "},  // rounds up to 0.1: F editing
    {"G12.4", 0.0123, "  0.1230E-01"},
    {"G12.4", 0.0, "   0.000    "},
    {"G12.4E3", 1234.56, "  1235.     "},
    {"G5.4", 1234.56, "*****"},
    {"G3.1", 1.0, "***"},  // no room for the F field
    {"1PG20.6", 1.5, "         1.50000    "},
    {"1PG20.6", 123456.4, "         123456.    "},
    {"1PG20.6", 1.5e7, "        1.500000E+07"},
    {"1PG20.6", 1.0e100, "        1.000000+100"},
    {"1PG20.6", 0.05, "        5.000000E-02"},
};

TEST(NumFmt, GeneralDescriptor) { checkwrites(gcases, std::size(gcases)); }

// Fields of hundreds of digits and long exponent fields are written whole.
TEST(NumFmt, LongDigitFields) {
  std::string e = fmte(1.5, 0, 500);
  ASSERT_EQ(e.size(), 506u);  // "0." 500 digits "E+01"
  EXPECT_EQ(e.substr(0, 4), "0.15");
  EXPECT_EQ(e.substr(4, 498), std::string(498, '0'));
  EXPECT_EQ(e.substr(502), "E+01");

  std::string f = fmtf(1.0e300, 0, 200);
  ASSERT_EQ(f.size(), 301u + 1 + 200);
  EXPECT_EQ(f[0], '1');
  EXPECT_EQ(f[301], '.');

  // Exponent fields of 25 and 30 characters: the sign, then the exponent's digits after zeros.
  EXPECT_EQ(fmte(1.5, 0, 2, 25), std::string("0.15E+").append(24, '0').append("1"));
  EXPECT_EQ(fmtg(1.0e30, 0, 3, 30), std::string("0.100E+").append(28, '0').append("31"));
}

TEST(NumFmt, NonFiniteValues) {
  double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(fmtf(inf, 10, 2), "  Infinity");
  EXPECT_EQ(fmte(-inf, 12, 4), "   -Infinity");
  EXPECT_EQ(fmtf(std::nan(""), 5, 1), "  NaN");
  EXPECT_EQ(fmtf(-inf, 4, 1), "-Inf");
  EXPECT_EQ(fmtf(inf, 2, 1), "**");
}

// Screen-table fields keep a blank before their number: a number that fills or overflows
// its field is written in its shortest form after one blank.
TEST(NumFmt, FieldsThatStayApart) {
  EXPECT_EQ(fmtiapart(565, 4), " 565");
  EXPECT_EQ(fmtiapart(2565, 4), " 2565");
  EXPECT_EQ(fmtiapart(10000, 4), " 10000");
  EXPECT_EQ(fmtiapart(-123, 4), " -123");
  EXPECT_EQ(fmtfapart(177.12, 9, 2), "   177.12");
  EXPECT_EQ(fmtfapart(10001.295, 9, 3), " 10001.295");
  EXPECT_EQ(fmtfapart(123456.7, 7, 4), " 123456.7000");
  EXPECT_EQ(fmti(8000, 5) + fmtfapart(10001.295, 9, 3), " 8000 10001.295");
}

TEST(NumFmt, DescriptorTexts) {
  editdesc g = parsedesc("1PG20.6");
  EXPECT_EQ(g.kind, 'G');
  EXPECT_EQ(g.w, 20);
  EXPECT_EQ(g.d, 6);
  EXPECT_EQ(g.k, 1);
  editdesc es = parsedesc("ES10.3E3");
  EXPECT_EQ(es.kind, 'S');
  EXPECT_EQ(es.e, 3);
  editdesc i = parsedesc("I3");
  EXPECT_EQ(i.kind, 'I');
  EXPECT_EQ(i.d, -1);
  EXPECT_EQ(parsedesc("-2P,E12.4").k, -2);
  for (const char* bad : {"", "X5", "F6", "G20", "F6.2E3", "I3x", "1P", "E12.", "F-3.1"})
    EXPECT_EQ(parsedesc(bad).kind, 0) << '"' << bad << '"';
}

TEST(NumFmt, ReadingNumbers) {
  struct {
    const char* field;
    double want;
  } good[] = {
      {"1.5D3", 1500.0},   {"1.5d3", 1500.0},    {" 1 2 ", 12.0},     {"1.0+100", 1.0e100},
      {"1.0-5", 1.0e-5},   {"-2.5e-3", -0.0025}, {" +.5 ", 0.5},      {"1 . 5 E 2", 150.0},
      {"1d+2", 100.0},     {"7.", 7.0},          {"-0", 0.0},         {"2E-1", 0.2},
  };
  for (const auto& c : good) {
    double v = -999.0;
    EXPECT_TRUE(readnum(c.field, v)) << '"' << c.field << '"';
    EXPECT_EQ(v, c.want) << '"' << c.field << '"';
  }
  for (const char* bad : {"", "   ", "abc", "1.5E", "1.5.2", "1e999", "-", ".", "1.5x", "e5",
                          "1.0+", "inf", "nan", "1,5"}) {
    double v = 42.0;
    EXPECT_FALSE(readnum(bad, v)) << '"' << bad << '"';
    EXPECT_EQ(v, 42.0) << "a bad field leaves the value alone";
  }
}

TEST(NumFmt, ReadingImpliedDecimals) {
  struct {
    const char* field;
    int d;
    double want;
  } cases[] = {
      {"6", 3, 0.006}, {"6.0", 3, 6.0}, {"6000", 3, 6.0}, {"-25", 1, -2.5},
      {"6E1", 3, 0.06}, {"4.5", 0, 4.5}, {"45", 0, 45.0},
  };
  for (const auto& c : cases) {
    double v = -999.0;
    EXPECT_TRUE(readnum(c.field, v, c.d)) << '"' << c.field << '"';
    EXPECT_EQ(v, c.want) << '"' << c.field << "\" " << c.d;
  }
}

TEST(NumFmt, ReadingIntegers) {
  long long v = 0;
  EXPECT_TRUE(readint(" 4 2 ", v));
  EXPECT_EQ(v, 42);
  EXPECT_TRUE(readint("-17", v));
  EXPECT_EQ(v, -17);
  EXPECT_TRUE(readint("+3", v));
  EXPECT_EQ(v, 3);
  for (const char* bad : {"", "  ", "+", "1.5", "12a", "99999999999999999999"}) {
    v = 5;
    EXPECT_FALSE(readint(bad, v)) << '"' << bad << '"';
    EXPECT_EQ(v, 5);
  }
}

// An Iw field of a formatted read: blanks ignored, a blank field (or an empty one, as a short
// line gives) is 0.
TEST(NumFmt, ReadingIntegerFields) {
  struct {
    const char* field;
    bool ok;
    long long want;
  } cases[] = {{"     3", true, 3}, {"    17", true, 17}, {"      ", true, 0}, {"", true, 0},
               {" 1 2  ", true, 12}, {"  -4  ", true, -4}, {"  x   ", false, 9}};
  for (const auto& c : cases) {
    long long v = 9;
    EXPECT_EQ(readiw(c.field, v), c.ok) << '"' << c.field << '"';
    EXPECT_EQ(v, c.want) << '"' << c.field << '"';
  }
}

// What is written is read back: E and G texts carry the value to their digits.
TEST(NumFmt, WrittenTextsReadBack) {
  for (double x : {1.0, -2.5, 1234.56789, 6.02214076e23, 1.0e-100, 1.0e100, -9.87654321e-7}) {
    double v = 0;
    ASSERT_TRUE(readnum(fmte(x, 0, 12, 0, 1), v)) << x;
    EXPECT_NEAR(v, x, std::fabs(x) * 1e-12) << fmte(x, 0, 12, 0, 1);
    ASSERT_TRUE(readnum(fmtg(x, 25, 15), v)) << x;
    EXPECT_NEAR(v, x, std::fabs(x) * 1e-14) << fmtg(x, 25, 15);
  }
}

}  // namespace
}  // namespace korva

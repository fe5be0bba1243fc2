// NMR-STAR chemical shift files over molecules of the standard library: the loops of
// versions 2.1 and 3.0 read by their tags (author or sequence numbers, the residue codes of
// a polymer loop, loops of other kinds skipped), the writer's rows, versions and details,
// missing shifts left out, and the shifts of BMRB entry 15702 read with the sequence of PDB
// entry 2K2E, written back and read again.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../support/libdir.h"
#include "base/limits.h"
#include "core/korvadata.h"
#include "core/names.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::run;

using testsupport::lines;

// Fixture for all tests here. The tests load a sequence, run read or write commands, and compare
// either the message, the written file or the state that list() reports for shift list 1.
class Star : public testsupport::libdir {
 protected:
  // The atoms with an entry in list 1, as "name res:entry:shift[:deviation]" in atom order.
  static std::string list() {
    std::string s;
    // The loop runs over all atoms, not over the entries of the list, so the result doesn't depend
    // on the order of rows in the file that was read.
    for (int a = 1; a <= na; ++a)
      if (iprot(a, 1) != noprot) {
        std::ostringstream o;
        // The stream prints at most six significant digits and drops trailing zeros: a shift of
        // 4.350 appears as 4.35 and 4.30 as 4.3. Expected strings have to be written in that short
        // form.
        o << anam(a) << " " << rnum(iar(a)) << ":" << iprot(a, 1) << ":" << shift(a, 1);
        // A zero deviation is left out, so an error given as "." in the file shows up as "HA
        // 110:2:4.3" with nothing behind the shift.
        if (dshift(a, 1) != 0.0) o << ":" << dshift(a, 1);
        s += (s.empty() ? "" : ", ") + o.str();
      }
    return s;
  }
};

// A version 3.0 shift loop with the given rows (ID, Auth_seq_ID, Seq_ID, Comp_ID, Atom_ID,
// Val, Val_err) behind a loop of another kind.
std::string v3(const std::string& rows) {
  return "data_x\nsave_couplings\n  loop_\n    _Coupling_constant.ID\n"
         "    _Coupling_constant.Val\n    1 7.5\n    2 4.0\n  stop_\nsave_\n"
         "save_shifts\n  loop_\n    _Atom_chem_shift.ID\n    _Atom_chem_shift.Auth_seq_ID\n"
         "    _Atom_chem_shift.Seq_ID\n    _Atom_chem_shift.Comp_ID\n"
         "    _Atom_chem_shift.Atom_ID\n    _Atom_chem_shift.Val\n"
         "    _Atom_chem_shift.Val_err\n" +
         rows + "  stop_\nsave_\n";
}

// One table drives all the reading cases. Residues 1 and 3 are both alanine, so a row with author
// number 3 and sequence number 1 finds an HA by either column, and only the residue number in the
// result tells which one was used.
TEST_F(Star, ReadByColumns) {
  // A version 2.1 polymer loop of author codes 101 to 110 for the sequence codes 1 to 10, five
  // residues to a line, then a shift loop without author column.
  std::string poly = "save_polymer\n  loop_\n    _Residue_seq_code\n"
                     "    _Residue_author_seq_code\n    _Residue_label\n";
  // Each residue adds three values, and the line breaks only after residues 5 and 10. One line
  // thus holds five loop rows, or 15 values for three tags, so the loop can't be read as one row
  // per line.
  for (int r = 1; r <= 10; ++r)
    poly += " " + std::to_string(r) + " " + std::to_string(100 + r) + " ALA" +
            (r % 5 == 0 ? "\n" : "");
  // The shift loop gives only sequence codes. Code 1 must become residue 101 and code 10 residue
  // 110 through the polymer loop, since the molecule has no residues numbered 1 or 10.
  poly += "  stop_\nsave_\nsave_shift_set_1\n  loop_\n    _Atom_shift_assign_ID\n"
          "    _Residue_seq_code\n    _Residue_label\n    _Atom_name\n"
          "    _Chem_shift_value\n    _Chem_shift_value_error\n"
          "    1 1 ALA HA 4.25 0.02\n    2 10 ALA HA 4.30 .\n  stop_\nsave_\n";
  std::string ala10;
  for (int r = 101; r <= 110; ++r) ala10 += "ALA " + std::to_string(r) + "\n";
  // The options start with a blank because they are appended directly to the command. A row with
  // six values for seven tags stops the read and leaves an empty list, whereas with unknown=skip
  // the same row is passed over and the glycine row after it is still read. The entry number in
  // the expected list is the ID column of the file.
  struct {
    const char* what;
    std::string seq, text, opts, out, list;
  } cases[] = {
      {"author numbers", "ALA 1\nGLY 2\nALA 3\n", v3("    1 3 1 ALA HA 4.35 0.02\n"), "",
       "    Chemical shift list \"s.str\" read, 1 chemical shift.\n", "HA 3:1:4.35:0.02"},
      {"sequence numbers", "ALA 1\nGLY 2\nALA 3\n", v3("    1 3 1 ALA HA 4.35 0.02\n"),
       " index", "    Chemical shift list \"s.str\" read, 1 chemical shift.\n", "HA 1:1:4.35:0.02"},
      {"author codes of the polymer loop", ala10, poly, "",
       "    Chemical shift list \"s.str\" read, 2 chemical shifts.\n",
       "HA 101:1:4.25:0.02, HA 110:2:4.3"},
      {"short row", "ALA 1\nGLY 2\nALA 3\n", v3("    1 3 1 ALA HA 4.35\n"), "",
       "*** ERROR: Cannot read line 19:\n" + std::string(11, ' ') + "    1 3 1 ALA HA 4.35\n", ""},
      {"quoted values, a loop in a text field", "ALA 1\nGLY 2\nALA 3\n",
       "data_y\nsave_entry\n  _Entry.Details\n;\n  loop_\n    _Atom_chem_shift.ID\n;\n"
       "save_\n" + v3("    1 \"3\" 1 ALA 'HA' 4.35 0.02\n"),
       "", "    Chemical shift list \"s.str\" read, 1 chemical shift.\n", "HA 3:1:4.35:0.02"},
      {"short row skipped", "ALA 1\nGLY 2\nALA 3\n",
       v3("    1 3 1 ALA HA 4.35\n    2 2 2 GLY HA2 3.9 0.01\n"), " unknown=skip",
       "    Chemical shift list \"s.str\" read, 1 chemical shift.\n", "HA2 2:2:3.9:0.01"},
  };
  for (auto& c : cases) {
    // The sequence is set and s.str rewritten for every case. The empty list expected after the
    // failed read also shows that no shift of the case before remains.
    seq(c.seq);
    file("s.str", c.text);
    EXPECT_EQ(run("read bmrb s.str" + c.opts), c.out) << c.what;
    EXPECT_EQ(list(), c.list) << c.what;
  }
}

// Rows of the shift loop as written: I9, residue number A5 right-adjusted, I6, 3X, residue
// and atom name A5, 1X, element A2, F8.3, F7.3, I3.
std::string row(int id, const char* num, int ir, const char* res, const char* at,
                const char* el, const char* x, const char* d, int amb) {
  // Both helpers need a text no longer than its column, because the pad length w - s.size() is
  // unsigned. For example, right("5", 5) gives four blanks and the digit.
  auto right = [](std::string s, std::size_t w) { return std::string(w - s.size(), ' ') + s; };
  auto left = [](std::string s, std::size_t w) { return s + std::string(w - s.size(), ' '); };
  // The widths add up to 54 characters. Shift and deviation are passed as text, so the expected
  // decimals stand literally in the tests, such as "0.000" for a deviation of zero.
  return right(std::to_string(id), 9) + right(num, 5) + right(std::to_string(ir), 6) + "   " +
         left(res, 5) + left(at, 5) + " " + left(el, 2) + right(x, 8) + right(d, 7) +
         right(std::to_string(amb), 3);
}

// These 15 lines take indices 0 to 14, so the rows start at index 15, a number the tests below
// rely on. Lines are compared exactly: the heading's separators hold one blank, those of the tail
// are empty.
const std::vector<std::string> head21 = {
    " ",
    "save_shift_set_1",
    "   _Saveframe_category              assigned_chemical_shifts",
    " ",
    "  loop_",
    "     _Atom_shift_assign_ID",
    "     _Residue_author_seq_code",
    "     _Residue_seq_code",
    "     _Residue_label",
    "     _Atom_name",
    "     _Atom_type",
    "     _Chem_shift_value",
    "     _Chem_shift_value_error",
    "     _Chem_shift_ambiguity_type",
    " "};
const std::vector<std::string> tail = {"", "   stop_", "", "save_"};

TEST_F(Star, WriteRows) {
  // Numbering from 5 makes the author number differ from the sequence number (5 and 1 for the
  // alanine), so swapped columns would be noticed.
  seq("ALA 5\nGLY 6\nLEU 7\n");
  // CB without shift, QB of the alanine methyl, HA2 and HA3 of glycine (swap partners).
  file("s.prot",
       "7 4.350 0.020 HA 5\n8 999.0 0.0 CB 5\n9 1.400 0.010 QB 5\n"
       "11 3.950 0 HA2 6\n12 3.880 0 HA3 6\n");
  // Five rows give four shifts, because the value 999.0 of CB stands for a missing shift.
  ASSERT_EQ(run("read prot s.prot"), "    Chemical shift list \"s.prot\" read, 4 chemical shifts.\n");

  EXPECT_EQ(run("write bmrb a nmrstar=2.1"),
            "    Chemical shift list \"a.bmrb\" written, 4 chemical shifts.\n");
  // The IDs 7, 9, 11 and 12 are the entry numbers of s.prot, with a gap where CB was left out. The
  // glycine protons get ambiguity code 2 and the others 1.
  std::vector<std::string> want = head21;
  for (const std::string& r :
       {row(7, "5", 1, "ALA", "HA", "H", "4.350", "0.020", 1),
        row(9, "5", 1, "ALA", "QB", "H", "1.400", "0.010", 1),
        row(11, "6", 2, "GLY", "HA2", "H", "3.950", "0.000", 2),
        row(12, "6", 2, "GLY", "HA3", "H", "3.880", "0.000", 2)})
    want.push_back(r);
  want.insert(want.end(), tail.begin(), tail.end());
  EXPECT_EQ(lines(testsupport::slurp("a.bmrb")), want);

  EXPECT_EQ(run("write bmrb b"), "    Chemical shift list \"b.bmrb\" written, 4 chemical shifts.\n");
  EXPECT_EQ(testsupport::slurp("b.bmrb"), testsupport::slurp("a.bmrb")) << "2.1.1 is 2.1";

  // Version 3.0: the same rows under the tags of that version.
  run("write bmrb c nmrstar=3.0");
  // The 3.0 heading has as many lines as that of 2.1 and differs only in names and tags.
  // Everything from index 15 on, rows and closing lines, can therefore be compared with the 2.1
  // text directly.
  std::vector<std::string> v30 = lines(testsupport::slurp("c.bmrb"));
  ASSERT_EQ(v30.size(), want.size());
  EXPECT_EQ(v30[1], "save_assigned_chem_shift_list_1");
  EXPECT_EQ(v30[2],
            "       _Assigned_chem_shift_list.Sf_category                  "
            "assigned_chemical_shifts");
  EXPECT_EQ(v30[5], "     _Atom_chem_shift.ID");
  EXPECT_EQ(v30[13], "     _Atom_chem_shift.Ambiguity_code");
  for (std::size_t k = 15; k < want.size(); ++k) EXPECT_EQ(v30[k], want[k]);

  // Nothing selected: the saveframe without rows.
  for (int a = 1; a <= na; ++a) asel(a) = false;
  EXPECT_EQ(run("write bmrb d"), "    Chemical shift list \"d.bmrb\" written, 0 chemical shifts.\n");
  want = head21;
  want.insert(want.end(), tail.begin(), tail.end());
  EXPECT_EQ(lines(testsupport::slurp("d.bmrb")), want);

  // The version must be spelled as "3.0"; a plain "3" is refused before an output file is created.
  EXPECT_EQ(run("write bmrb e nmrstar=3"), "*** ERROR: Unsupported NMR-STAR format \"3\".\n");
  EXPECT_FALSE(std::filesystem::exists("e.bmrb"));
}

TEST_F(Star, WriteDetails) {
  seq("ALA 5\nGLY 6\n");
  // The rows are given in reverse atom order with IDs 9 and 4. With details the output is in atom
  // order and renumbered from 1, and the QB shift becomes three rows, so two shifts read are
  // reported as 1 + 3 = 4 written.
  file("s.prot", "9 1.400 0.010 QB 5\n4 4.350 0.020 HA 5\n");
  run("read prot s.prot");
  EXPECT_EQ(run("write bmrb a details"),
            "    Chemical shift list \"a.bmrb\" written, 4 chemical shifts.\n");
  const std::vector<std::string> l = lines(testsupport::slurp("a.bmrb"));
  ASSERT_GT(l.size(), 80u);
  const std::vector<std::string> poly = {" ",
                                         "save_polymer",
                                         "   _Saveframe_category               monomeric_polymer",
                                         " ",
                                         "        ##############################",
                                         "        #  Polymer residue sequence  #",
                                         "        ##############################",
                                         " ",
                                         "",
                                         "   _Residue_count                                 2",
                                         "   _Mol_residue_sequence",
                                         ";",
                                         "AG",
                                         ";",
                                         " ",
                                         "   loop_",
                                         "      _Residue_seq_code",
                                         "      _Residue_author_seq_code",
                                         "      _Residue_label",
                                         " ",
                                         "    1    5   ALA     2    6   GLY",
                                         "",
                                         "   stop_",
                                         "",
                                         "save_",
                                         " ",
                                         "     ###################################",
                                         "     #  Assigned chemical shift lists  #",
                                         "     ###################################",
                                         " ",
                                         "###################################################"
                                         "################"};
  // The expected text covers indices 0 to 30; its last line is already the upper edge of the
  // ambiguity box, which runs to index 62.
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + poly.size()), poly);
  // The ambiguity box: 33 lines of 67 characters.
  for (std::size_t k = 30; k < 63; ++k) EXPECT_EQ(l[k].size(), 67u) << k;
  EXPECT_EQ(l[63], " ");
  EXPECT_EQ(l[64], "save_shift_set_1");
  // The methyl shift for each of its protons, the IDs counting the rows.
  const std::vector<std::string> rows = {row(1, "5", 1, "ALA", "HA", "H", "4.350", "0.020", 1),
                                         row(2, "5", 1, "ALA", "HB1", "H", "1.400", "0.010", 1),
                                         row(3, "5", 1, "ALA", "HB2", "H", "1.400", "0.010", 1),
                                         row(4, "5", 1, "ALA", "HB3", "H", "1.400", "0.010", 1)};
  // The shift heading starts at index 63 and is 15 lines long, so the rows begin at 63 + 15 = 78.
  EXPECT_EQ(std::vector<std::string>(l.begin() + 78, l.begin() + 82), rows);

  // Residues numbered 1 to n: no author column.
  seq("ALA 1\nGLY 2\n");
  run("write bmrb b details");
  const std::vector<std::string> m = lines(testsupport::slurp("b.bmrb"));
  // Without the author tag everything below it moves up by one line: the label from index 18 to 17
  // and the residue table from 20 to 19.
  EXPECT_EQ(m[17], "      _Residue_label");
  EXPECT_EQ(m[19], "    1   ALA     2   GLY");
}

// The residues and atoms of the shift loop of an NMR-STAR 3 file, by its tags.
std::vector<std::string> entries(const std::string& path) {
  // A small reader separate from the one under test. It splits lines at blanks and takes one row
  // per line, so it suits only files whose values contain no blanks.
  std::vector<std::string> v;
  int ntag = 0, cres = 0, cat = 0;
  bool loop = false;
  for (const std::string& l : lines(testsupport::slurp(path))) {
    std::istringstream in(l);
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    if (w.empty()) continue;
    if (w[0] == "loop_") {
      loop = true;
      // Column positions count from 1, and 0 means that the tag has not been seen. Resetting them
      // at each loop keeps the columns of one loop from being applied to the next, and loops
      // lacking either tag yield nothing.
      ntag = cres = cat = 0;
    } else if (w[0] == "stop_") {
      loop = false;
    } else if (loop && w[0][0] == '_') {
      ++ntag;
      if (w[0] == "_Atom_chem_shift.Auth_seq_ID") cres = ntag;
      if (w[0] == "_Atom_chem_shift.Atom_ID") cat = ntag;
    } else if (loop && cres > 0 && cat > 0 && static_cast<int>(w.size()) >= ntag) {
      // Atom name first, then residue number, the same form the test below builds from the
      // molecule.
      v.push_back(w[static_cast<std::size_t>(cat - 1)] + " " +
                  w[static_cast<std::size_t>(cres - 1)]);
    }
  }
  return v;
}

TEST_F(Star, Entry15702) {
  const std::string pdb = KORVA_SOURCE_DIR "/tests/data/pdb/2k2e_1.pdb";
  const std::string str = KORVA_SOURCE_DIR "/tests/data/bmrb/bmr15702.str";
  run("read pdb " + pdb + " unknown=skip");
  ASSERT_EQ(nr, 158);
  const std::vector<std::string> want = entries(str);
  // Checks the count of the test's own reader first, so that a later mismatch points to the read
  // command and not to entries().
  ASSERT_EQ(want.size(), 1503u);
  // Every shift of the entry finds its atom, without a message.
  EXPECT_EQ(run("read bmrb " + str),
            "    Chemical shift list \"" + str + "\" read, 1503 chemical shifts.\n");
  std::vector<std::string> got;
  for (int a = 1; a <= na; ++a)
    if (iprot(a, 1) > 0) got.push_back(anam(a) + " " + rnum(iar(a)));
  std::vector<std::string> w = want;
  // The file need not follow the atom order of the molecule, so both lists are sorted. Duplicates
  // are kept and would make the comparison fail.
  std::sort(w.begin(), w.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, w);
  // Unlike the name comparison above, this string also holds entry numbers, shifts and deviations,
  // so the round trips must preserve those too.
  const std::string before = list();
  for (const char* f : {"prot x", "bmrb x", "bmrb x nmrstar=3.0"}) {
    // The first four letters are both the format to read back and the file extension. Each pass
    // writes what the previous pass read, and the 3.0 pass overwrites the 2.1 file x.bmrb.
    const std::string kind = std::string(f).substr(0, 4);
    const std::string ext = kind == "prot" ? "x.prot" : "x.bmrb";
    EXPECT_EQ(run("write " + std::string(f)),
              "    Chemical shift list \"" + ext + "\" written, 1503 chemical shifts.\n");
    EXPECT_EQ(run("read " + kind + " " + ext),
              "    Chemical shift list \"" + ext + "\" read, 1503 chemical shifts.\n");
    EXPECT_EQ(list(), before) << f;
  }
}

}  // namespace
}  // namespace korva

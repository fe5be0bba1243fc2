// NEF files over molecules of the standard library: the frames of a sequence alone, the
// sequence rows (chain and sequence codes, variants, linking, cross-links), the selection of
// frames by data=, the shift, distance and dihedral rows, missing shifts left out; and the
// shift reader on the writer's files, on the shift loop of a NEF 1.1 file with its atom-name
// wildcards (kept for the first peak list read after them), and on lines of a residue number
// and atom name joined by a full stop.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../support/libdir.h"
#include "base/limits.h"
#include "base/msg.h"
#include "core/korvadata.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::run;

using testsupport::lines;

// Compares whole lines, not substrings, so the padding and trailing blanks of an expected row must
// match exactly.
bool has(const std::vector<std::string>& v, const std::string& l) {
  return std::find(v.begin(), v.end(), l) != v.end();
}

// The helpers turn both sides of the NEF code into text: nef() gives the lines the writer put into
// o.nef, list() gives the shifts now in the store. A round trip is then checked by comparing
// strings.
class Nef : public testsupport::libdir {
 protected:
  // The options follow the file name directly, so a non-empty opts must begin with a blank, as in
  // " data=shifts". The message is compared in full, so an extra warning from the writer also
  // fails the test. EXPECT does not stop here, so after a failed write the lines returned are
  // those of whatever o.nef then holds.
  static std::vector<std::string> nef(const std::string& opts = "") {
    EXPECT_EQ(run("write nef o" + opts), "    NMR exchange format file \"o.nef\" written:\n");
    return lines(testsupport::slurp("o.nef"));
  }
  // The atoms with an entry in list 1, as "name res:shift[:deviation]" in atom order.
  static std::string list() {
    std::string s;
    for (int a = 1; a <= na; ++a)
      if (iprot(a, 1) != noprot) {
        // Default stream formatting drops trailing zeros: a shift read as 4.350 with deviation
        // 0.020 gives "HA 1:4.35:0.02", and one with deviation 0 ends after the shift, as in "QB
        // 1:1.25".
        std::ostringstream o;
        o << anam(a) << " " << rnum(iar(a)) << ":" << shift(a, 1);
        if (dshift(a, 1) != 0.0) o << ":" << dshift(a, 1);
        // A negative index other than noprot is still an entry, so the atom is listed but marked;
        // only noprot leaves it out.
        if (iprot(a, 1) < 0) o << ":missing";
        s += (s.empty() ? "" : ", ") + o.str();
      }
    return s;
  }
};

// Builds a tag line whose value starts 42 characters after the start of the name: a name of 29
// characters is followed by 13 blanks. The name must not be longer than 42 characters, because the
// subtraction is unsigned and would wrap to a huge count, making the string constructor throw.
std::string tag(const std::string& t, const std::string& v) {
  return "  " + t + std::string(42 - t.size(), ' ') + v;
}

TEST_F(Nef, SequenceOnly) {
  // CYSS and cPRO are variant names: the rows below give the plain type CYS or PRO and put the
  // variant in its own column, while ALA gets a full stop there. Linking comes from the position
  // in the sequence, so the middle residue has none.
  seq("CYSS 1\nALA 2\ncPRO 3\n");
  const std::vector<std::string> l = nef();
  // "DATE" stands for the line with the creation time, which differs from run to run and is
  // matched by pattern instead.
  const std::vector<std::string> want = {
      "# NMR meta data",
      "",
      "data_nmr_meta_data",
      "",
      tag("_nmr_meta_data.block_category", "nmr_meta_data"),
      tag("_nmr_meta_data.project_name", "korva_nmr_project_1"),
      tag("_nmr_meta_data.format_name", "Nmr_Exchange_Format"),
      tag("_nmr_meta_data.format_version", "0.5"),
      tag("_nmr_meta_data.program_name", "Korva"),
      tag("_nmr_meta_data.program_version", "3.97"),
      "DATE",
      "",
      "",
      "# Molecular system",
      "",
      "data_molecular_system",
      "",
      tag("_nmr_meta_data.block_category", "molecular_system"),
      tag("_nmr_meta_data.project_name", "korva_nmr_project_1"),
      "",
      "  loop_",
      "    _sequence.chain_code",
      "    _sequence.sequence_code",
      "    _sequence.residue_type",
      "    _sequence.residue_variant",
      "    _sequence.linking",
      "    _sequence.cross_linking",
      "     ",
      "    A    1 CYS CYSS   start  disulfide",
      "    A    2 ALA .      .      .",
      "    A    3 PRO cPRO   end    .",
  };
  // This has to be an ASSERT: the loop below indexes l by the positions of want and would run past
  // the end of a shorter file.
  ASSERT_EQ(l.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k)
    if (want[k] == "DATE")
      EXPECT_TRUE(std::regex_match(
          l[k], std::regex("  _nmr_meta_data.creation_date {14}"
                           "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}")))
          << l[k];
    else
      EXPECT_EQ(l[k], want[k]) << k;

  // One residue, numbered with a chain prefix; the format version of the option.
  seq("ALA B12\n");
  const std::vector<std::string> m = nef(" version=1.1");
  // A chain of one residue is both first and last, and is written as "single" rather than "start"
  // or "end".
  EXPECT_TRUE(has(m, "    B   12 ALA .      single .")) << m.back();
  EXPECT_TRUE(has(m, tag("_nmr_meta_data.format_version", "1.1")));

  // A sequence code of up to four characters stands right-aligned in four columns, its
  // suffix included; a longer one is joined with single blanks.
  seq("ALA 7A\nGLY 1234\nSER 12345\n");
  // The residue numbers here have gaps, yet the linking is still start, none, end: it follows the
  // order of the residues, not their numbers.
  const std::vector<std::string> c = nef();
  EXPECT_TRUE(has(c, "    A   7A ALA .      start  .")) << c.back();
  EXPECT_TRUE(has(c, "    A 1234 GLY .      .      .")) << c.back();
  EXPECT_TRUE(has(c, "    A 12345 SER .      end    .")) << c.back();
}

TEST_F(Nef, DataSelection) {
  seq("ALA 1\nGLY 2\n");
  file("s.prot", "1 4.350 0.020 HA 1\n2 999.000 0.0 CB 1\n3 3.9 0 HA2 2\n");
  run("read prot s.prot");
  // The flags say which of three frames must be present. A leading "-" takes a type away from the
  // full set, so "-peaks" leaves these three and "-meta,-seq" leaves only the shifts. With
  // "aco,rdc" none of them appears, but the write still has to report success, since nef() checks
  // the message.
  struct {
    const char* data;
    bool meta, seq, shifts;
  } cases[] = {
      {"all", true, true, true},       {"*", true, true, true},
      {"aco,rdc", false, false, false}, {"-peaks", true, true, true},
      {"seq", false, true, false},     {"-meta,-seq", false, false, true},
  };
  for (auto& c : cases) {
    const std::vector<std::string> l = nef(std::string(" data=") + c.data);
    EXPECT_EQ(has(l, "data_nmr_meta_data"), c.meta) << c.data;
    EXPECT_EQ(has(l, "data_molecular_system"), c.seq) << c.data;
    EXPECT_EQ(has(l, "data_chemical_shift_list_1"), c.shifts) << c.data;
  }
  file("o.nef", "old\n");
  EXPECT_EQ(run("write nef o data=xyz"), "*** ERROR: Illegal NEF data type \"xyz\".\n");
  // "s" begins both "seq" and "shifts"; it is refused rather than taken as one of them.
  EXPECT_EQ(run("write nef o data=s"), "*** ERROR: Illegal NEF data type \"s\".\n");
  EXPECT_EQ(run("write nef o list=2"), "*** ERROR: Illegal chemical shift list number 2.\n");
}

TEST_F(Nef, ShiftRowsAndRoundTrip) {
  seq("ALA 1\nGLY 2\n");
  // The CB line carries 999.000, the value of a missing shift. It enters the list on reading but
  // must give no row on writing, so four lines here become three rows.
  file("s.prot", "1 4.350 0.020 HA 1\n2 999.000 0.0 CB 1\n3 1.25 0 QB 1\n4 3.9 0 HA2 2\n");
  run("read prot s.prot");
  // Taken before the file is read back, because that read replaces the list.
  const std::string before = list();
  const std::vector<std::string> l = nef(" data=shifts");
  const std::vector<std::string> want = {"# Chemical shifts",
                                         "",
                                         "data_chemical_shift_list_1",
                                         "",
                                         tag("_nmr_meta_data.block_category",
                                             "chemical_shift_list"),
                                         tag("_nmr_meta_data.project_name",
                                             "korva_nmr_project_1"),
                                         "",
                                         "  loop_",
                                         "    _chemical_shift.chain_code",
                                         "    _chemical_shift.sequence_code",
                                         "    _chemical_shift.residue_type",
                                         "    _chemical_shift.atom_name",
                                         "    _chemical_shift.value",
                                         "    _chemical_shift.value_uncertainty",
                                         "",
                                         "    A    1 ALA HA   4.350   0.020",
                                         "    A    1 ALA QB   1.250       .",
                                         "    A    2 GLY HA2   3.900       ."};
  // A deviation of zero is written as a full stop, not as 0.000.
  EXPECT_EQ(l, want);
  // The whole file read back: the shifts, the missing one gone.
  nef();
  EXPECT_EQ(run("read nef o"), "    NMR exchange format file \"o.nef\" read, 3 entries.\n");
  EXPECT_EQ(list(), "HA 1:4.35:0.02, QB 1:1.25, HA2 2:3.9");
  // Makes sure the comparison above means something: had CB never been in the list, its absence
  // after the round trip would show nothing.
  EXPECT_NE(before, list()) << "the missing shift of CB was in the list";
}

TEST_F(Nef, RestraintRows) {
  seq("ALA 1\nVAL 2\nALA 3\nALA 4\n");
  // The three numbers are a distance and the widths below and above it: the upper limit is 4.0 +
  // 1.0 = 5.0 and the lower one 4.0 - 4.0 = 0, which gives no lower-limit list although lol is
  // selected. The "or" pairs form one ambiguous restraint, so their rows share restraint number 1
  // and combination number 1.
  file("r.xplor",
       "assign (resid 1 and name HA) (resid 2 and name H) 4.0 4.0 1.0\n"
       " or (resid 1 and name HA) (resid 3 and name H)\n"
       " or (resid 2 and name HA) (resid 3 and name H)\n");
  run("read xplor r.xplor");
  // The PSI range crosses zero: 350 to 10 is written as -10 to 10.
  file("a.aco", "3 ALA PHI -60 -40\n3 ALA PSI 350 10\n");
  run("read aco a.aco");
  const std::vector<std::string> l = nef(" data=upl,lol,aco");
  const std::vector<std::string> want = {
      "# Distance restraints",
      "",
      "data_distance_restraint_list_1",
      "",
      tag("_nmr_meta_data.block_category", "distance_restraint_list"),
      tag("_nmr_meta_data.project_name", "korva_nmr_project_1"),
      tag("_distance_restraint_list.potential_type", "upper-bound-parabolic"),
      "",
      "  loop_",
      "    _distance_restraint.restraint_id",
      "    _distance_restraint.restraint_combination_id",
      "    _distance_restraint.chain_code_1",
      "    _distance_restraint.sequence_code_1",
      "    _distance_restraint.residue_type_1",
      "    _distance_restraint.atom_name_1",
      "    _distance_restraint.chain_code_2",
      "    _distance_restraint.sequence_code_2",
      "    _distance_restraint.residue_type_2",
      "    _distance_restraint.atom_name_2",
      "    _distance_restraint.weight",
      "    _distance_restraint.upper_limit",
      "",
      "      1 1 A    1 ALA HA A    2 VAL H 1.00E+00    5.00",
      "      1 1 A    1 ALA HA A    3 ALA H 1.00E+00    5.00",
      "      1 1 A    2 VAL HA A    3 ALA H 1.00E+00    5.00",
      "",
      "",
      "# Dihedral angle restraints",
      "",
      "data_dihedral_restraint_list_1",
      " ",
      tag("_nmr_meta_data.block_category", "dihedral_restraint_list"),
      tag("_nmr_meta_data.project_name", "korva_nmr_project_1"),
      tag("_dihedral_restraint_list.potential_type", "square-well-parabolic"),
      "",
      "  loop_",
      "    _dihedral_restraint.restraint_id",
      "    _dihedral_restraint.restraint_combination_id",
  };
  // Guards the fixed offsets and iterators used below, the largest offset being want.size() + 18.
  ASSERT_GT(l.size(), want.size() + 19);
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + want.size()), want);
  EXPECT_EQ(l[want.size()], "    _dihedral_restraint.chain_code_1");
  // Each of the four atoms takes four tags (chain, sequence code, residue type, atom name), so the
  // last name is at offset 4 * 4 - 1 = 15. The weight and the two limits follow at 16 to 18.
  EXPECT_EQ(l[want.size() + 15], "    _dihedral_restraint.atom_name_4");
  EXPECT_EQ(l[want.size() + 18], "    _dihedral_restraint.upper_limit");
  // The angle rows end the file. PHI of residue 3 starts at C of residue 2 and PSI ends at N of
  // residue 4, so both neighbours must be in the sequence.
  const std::vector<std::string> rows(l.end() - 2, l.end());
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "      1 . A    2 VAL C A    3 ALA N A    3 ALA CA A    3 ALA C 1.00E+00  -60.0  "
                      "-40.0 # PHI",
                      "      2 . A    3 ALA N A    3 ALA CA A    3 ALA C A    4 ALA N 1.00E+00  -10.0   "
                      "10.0 # PSI"}));

  // Only lower limits: the one list is number 1.
  file("r.xplor", "assign (resid 1 and name HA) (resid 2 and name H) 10.0 7.0 990.0\n");
  run("read xplor r.xplor");
  const std::vector<std::string> m = nef(" data=lol,upl");
  EXPECT_TRUE(has(m, "data_distance_restraint_list_1"));
  EXPECT_FALSE(has(m, "data_distance_restraint_list_2"));
  EXPECT_TRUE(has(m, tag("_distance_restraint_list.potential_type", "lower-bound-parabolic")));
  EXPECT_TRUE(has(m, "      1 . A    1 ALA HA A    2 VAL H 1.00E+00    3.00"));
}

// A NEF 1.1 file of our own: a sequence loop, a shift loop with a chain code, the wildcard
// of a methyl group and the non-stereospecific names of a geminal pair, and a text field.
const char* nef11 = R"(data_test
   save_nef_molecular_system
      _nef_molecular_system.sf_category   nef_molecular_system
      loop_
         _nef_sequence.index
         _nef_sequence.chain_code
         _nef_sequence.sequence_code
         _nef_sequence.residue_name
         1   A  1   ALA  start
         2   A  2   VAL  middle
         3   A  3   LEU  end
      stop_
   save_
   save_nef_chemical_shift_list_1
      _nef_chemical_shift_list.sf_category   nef_chemical_shift_list
      _nef_chemical_shift_list.details
;
1 2.5 notes in a text field
;
      loop_
         _nef_chemical_shift.chain_code
         _nef_chemical_shift.sequence_code
         _nef_chemical_shift.residue_name
         _nef_chemical_shift.atom_name
         _nef_chemical_shift.value
         _nef_chemical_shift.value_uncertainty
         _nef_chemical_shift.element
         A  1   ALA  HA    4.286    0.04  H
         A  1   ALA  HB%   1.4      .     H
         A  2   VAL  HG1%  0.91     0.04  H
         A  2   VAL  CGx   21.5     0.4   C
         A  2   VAL  CGy   20.8     0.4   C
         A  3   LEU  HBx   1.80     0.04  H
         A  3   LEU  HBy   1.60     0.04  H
         A  3   LEU  HDx%  0.88     0.04  H
         A  3   LEU  HD%   0.85     0.04  H
      stop_
   save_
)";

TEST_F(Nef, ReadShiftLoop) {
  seq("ALA 1\nVAL 2\nLEU 3\n");
  // Only the nine rows of the shift loop may be counted: the sequence loop and the text field line
  // "1 2.5 notes in a text field", which begins with numbers like a data row, must be passed over.
  file("t.nef", nef11);
  // The shift of both methyl groups beside that of the first is reported as the list check
  // reports it.
  EXPECT_EQ(run("read nef t.nef"),
            "*** WARNING: Inconsistency in chemical shift list 1 for LEU 3: QQD 0.850, QD1 "
            "0.880\n    NMR exchange format file \"t.nef\" read, 9 entries.\n");
  // The entries come in atom order, not file order. A "%" becomes the pseudo atom (HB% is QB, HD%
  // of leucine is QQD for both methyls), and x and y become the lower and higher number: CGx is
  // CG1, HBx is HB2, HDx% is QD1. The full stop for the deviation of HB% reads as zero.
  EXPECT_EQ(list(),
            "HA 1:4.286:0.04, QB 1:1.4, CG1 2:21.5:0.4, QG1 2:0.91:0.04, CG2 2:20.8:0.4, "
            "HB2 3:1.8:0.04, HB3 3:1.6:0.04, QD1 3:0.88:0.04, QQD 3:0.85:0.04");
  // The shifts read before any peak list belong to the first peak list read afterwards.
  const std::string before = list();
  file("p.peaks",
       "# Number of dimensions 2\n#SPECTRUM N15HSQC  H N\n"
       "      1   8.000 120.000 1 U   1.000E+00  0.000E+00 e 0     0     0\n");
  const std::string out = run("read peaks p");
  ASSERT_EQ(out.find("ERROR"), std::string::npos) << out;
  ASSERT_EQ(npkl, 1);
  // list() looks at list 1, which is now the number of the new peak list; it would change if
  // reading the peaks had started an empty shift list.
  EXPECT_EQ(list(), before);
}

TEST_F(Nef, ReadResidueAtomLines) {
  seq("ALA 12\nGLY 13\n");
  // The first case takes a number with or without a chain letter, and passes over 99.HA, a residue
  // not in the sequence with shift 999.0, without a message or a count. In the second the first
  // value of a repeated atom stays, 4.35 and not 4.40. In the third the bad line is shown and
  // skipped while the good one is kept.
  struct {
    const char* text;
    const char* opts;
    std::string out, list;
  } cases[] = {
      {"12.HA 4.35\nA12.QB 2.11 0.02\n# comment\n\n99.HA 999.0\n", "",
       "    NMR exchange format file \"t.nef\" read, 2 entries.\n", "HA 12:4.35, QB 12:2.11"},
      {"12.HA 4.35\n12.HA 4.40\n", " unknown=warning",
       "*** WARNING: Atom HA of ALA 12 occurs twice in the proton list.\n"
       "    NMR exchange format file \"t.nef\" read, 1 entry.\n",
       "HA 12:4.35"},
      {"12.HA 4.35\n13.HA2 x\n", " unknown=warning",
       "*** WARNING: Cannot read line 2:\n" + std::string(13, ' ') + "13.HA2 x\n"
       "    NMR exchange format file \"t.nef\" read, 1 entry.\n",
       "HA 12:4.35"},
  };
  for (auto& c : cases) {
    file("t.nef", c.text);
    EXPECT_EQ(run(std::string("read nef t.nef") + c.opts), c.out) << c.text;
    // Also shows that each read starts afresh: QB 12 from the first case must be gone in the
    // second.
    EXPECT_EQ(list(), c.list) << c.text;
  }
}

}  // namespace
}  // namespace korva

// The standard residue library as the reader takes it: read without a message, passes the
// library check, every type in the standard frame, and the covalent geometry of the amino
// acids and nucleotides as the dictionary's ideal coordinates give it (tests/data/ccd).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../support/capture.h"
#include "../support/stdlib.h"
#include "../support/store.h"
#include "base/msgdata.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "core/korvadata.h"
#include "io/getlib.h"
#include "molecule/libchk.h"

namespace korva {
namespace {

using namespace korvadata;

using xyz = std::array<double, 3>;

// One component of the dictionary: ideal positions by atom name, and the bonds.
struct comp {
  std::map<std::string, xyz> atoms;
  std::vector<std::pair<std::string, std::string>> bonds;
};

// The words of a CIF line; a quoted word loses its quotes.
std::vector<std::string> cifwords(const std::string& line) {
  std::vector<std::string> w;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    if (line[i] == '"' || line[i] == '\'') {
      const char q = line[i];
      std::size_t j = line.find(q, i + 1);
      if (j == std::string::npos) j = line.size();
      w.push_back(line.substr(i + 1, j - i - 1));
      i = j + 1;
    } else {
      std::size_t j = line.find(' ', i);
      if (j == std::string::npos) j = line.size();
      w.push_back(line.substr(i, j - i));
      i = j;
    }
  }
  return w;
}

// The atom and bond loops of every data block.
std::map<std::string, comp> readccd(const std::string& path) {
  std::map<std::string, comp> ccd;
  EXPECT_TRUE(units::open(1, path, units::mode::read)) << path;
  std::string line, block, cat;
  std::vector<std::string> tags;
  bool inloop = false;
  while (units::getline(1, line)) {
    if (line.rfind("data_", 0) == 0) {
      block = line.substr(5);
      while (!block.empty() && block.back() == ' ') block.pop_back();
      continue;
    }
    if (line.rfind("loop_", 0) == 0) {
      inloop = true;
      tags.clear();
      continue;
    }
    if (line.rfind("#", 0) == 0) {
      inloop = false;
      continue;
    }
    if (!inloop) continue;
    if (line.rfind("_", 0) == 0) {
      cat = line.substr(0, line.find('.'));
      tags.push_back(line.substr(line.find('.') + 1, line.find(' ') - line.find('.') - 1));
      continue;
    }
    const std::vector<std::string> w = cifwords(line);
    auto col = [&](const char* tag) {
      for (std::size_t k = 0; k < tags.size(); ++k)
        if (tags[k] == tag) return w.at(k);
      ADD_FAILURE() << "no column " << tag;
      return std::string();
    };
    if (cat == "_chem_comp_atom" && w.size() == tags.size())
      ccd[block].atoms[col("atom_id")] = {std::stod(col("pdbx_model_Cartn_x_ideal")),
                                          std::stod(col("pdbx_model_Cartn_y_ideal")),
                                          std::stod(col("pdbx_model_Cartn_z_ideal"))};
    else if (cat == "_chem_comp_bond" && w.size() == tags.size())
      ccd[block].bonds.emplace_back(col("atom_id_1"), col("atom_id_2"));
  }
  units::close(1);
  return ccd;
}

// The dictionary component of a residue type: the amino acids with their N- and C-terminal
// forms (CYSS, the bridged cysteine, as CYS), and the nucleotides.
std::string compof(const std::string& name) {
  static const std::map<std::string, std::string> nuc = {
      {"ADE", "DA"}, {"CYT", "DC"}, {"GUA", "DG"}, {"THY", "DT"},
      {"RADE", "A"}, {"RCYT", "C"}, {"RGUA", "G"}, {"URA", "U"}};
  if (auto it = nuc.find(name); it != nuc.end()) return it->second;
  static const char* const amino[] = {"ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU",
                                      "GLY", "HIS", "ILE", "LEU", "LYS", "MET", "PHE",
                                      "PRO", "SER", "THR", "TRP", "TYR", "VAL", "CYSS"};
  for (const char* a : amino)
    for (const char* sfx : {"", "N", "C"})
      if (name == std::string(a) + sfx) return std::string(a) == "CYSS" ? "CYS" : a;
  return "";
}

double dist(const xyz& a, const xyz& b) {
  return std::sqrt(std::pow(a[0] - b[0], 2) + std::pow(a[1] - b[1], 2) + std::pow(a[2] - b[2], 2));
}

double angle(const xyz& a, const xyz& b, const xyz& c) {
  xyz u, v;
  for (int m = 0; m < 3; ++m) {
    u[m] = a[m] - b[m];
    v[m] = c[m] - b[m];
  }
  const double cs = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / (dist(a, b) * dist(c, b));
  return std::acos(std::max(-1.0, std::min(1.0, cs))) * 180.0 / M_PI;
}

double torsion(const xyz& a, const xyz& b, const xyz& c, const xyz& d) {
  auto sub = [](const xyz& p, const xyz& q) { return xyz{p[0] - q[0], p[1] - q[1], p[2] - q[2]}; };
  auto cross = [](const xyz& p, const xyz& q) {
    return xyz{p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
  };
  auto dot = [](const xyz& p, const xyz& q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; };
  const xyz b1 = sub(b, a), b2 = sub(c, b), b3 = sub(d, c);
  const xyz n1 = cross(b1, b2), n2 = cross(b2, b3);
  const double y = dot(cross(n1, n2), b2) / std::sqrt(dot(b2, b2));
  return std::atan2(y, dot(n1, n2)) * 180.0 / M_PI;
}

// Which of two atoms on one centre is which: for a methylene group with centre c, p its
// neighbour towards CA and q the other, the sign of (p - c) x (q - c) . (h - c) for the
// atom h named ...2; for the planar groups, whether the named atom is cis (|torsion| < 90).
struct stereo {
  const char* res;
  const char* a;
  const char* b;
  const char* c;
  const char* d;
  bool planar;
};

double hand(const std::map<std::string, xyz>& at, const stereo& g) {
  const xyz &c = at.at(g.a), &p = at.at(g.b), &q = at.at(g.c), &h = at.at(g.d);
  if (g.planar) return std::abs(torsion(c, p, q, h)) < 90.0 ? 1.0 : -1.0;
  const xyz u{p[0] - c[0], p[1] - c[1], p[2] - c[2]}, v{q[0] - c[0], q[1] - c[1], q[2] - c[2]};
  const xyz w{h[0] - c[0], h[1] - c[1], h[2] - c[2]};
  return (u[1] * v[2] - u[2] * v[1]) * w[0] + (u[2] * v[0] - u[0] * v[2]) * w[1] +
         (u[0] * v[1] - u[1] * v[0]) * w[2];
}

class Standard : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::store();
    testsupport::quiet();
    shown = testsupport::stdlib(1);
    erred = msgdata::erflag;
  }
  static std::string shown;
  static bool erred;
};
std::string Standard::shown;
bool Standard::erred = false;

TEST_F(Standard, ReadsWithoutMessageAndPassesTheCheck) {
  EXPECT_EQ(shown, "");
  EXPECT_FALSE(erred);
  EXPECT_GT(naa, 60);
  EXPECT_GT(spectradata::nspec, 5);
  msgdata::erflag = false;
  testsupport::capture cap;
  libchk();
  EXPECT_EQ(cap.stop(), "");
  EXPECT_FALSE(msgdata::erflag);
}

TEST_F(Standard, EveryTypeInTheStandardFrame) {
  for (int t = 1; t <= naa; ++t) {
    SCOPED_TRACE(aanam(t));
    for (int m = 1; m <= 3; ++m) EXPECT_NEAR(coord(m, 1, t), 0.0, 1e-9);
    EXPECT_GT(coord(1, 3, t), 0.0);
    EXPECT_NEAR(coord(2, 3, t), 0.0, 1e-9);
    EXPECT_NEAR(coord(3, 3, t), 0.0, 1e-9);
    EXPECT_NEAR(coord(2, 2, t), 0.0, 1e-9);
    EXPECT_LT(coord(3, 2, t), 0.0);
  }
}

// Where the library departs from the dictionary on purpose: the amino acids of ARG and HIS
// take the carbonyl geometry that the library gives every amino acid, which their
// dictionary entries (free acids) do not share.
bool carbonyl(const std::string& cid, const std::string& a, const std::string& m,
              const std::string& b) {
  if (cid != "ARG" && cid != "HIS") return false;
  if (m.empty()) return (a == "C" || b == "C") && (a == "CA" || a == "O" || b == "CA" || b == "O");
  return m == "C";
}

// Every bond of the dictionary between two own atoms of a residue type within 0.01
// Angstrom, every angle between two such bonds within 1 degree. The hydrogens of the
// backbone nitrogen of an amino acid make no angle with the dictionary's: its entries are
// free amino acids with an amine, a residue in a chain carries an amide or an ammonium
// group, whose hydrogens the library places by the geometry of the peptide link.
TEST_F(Standard, CovalentGeometryOfTheDictionary) {
  const std::map<std::string, comp> ccd = readccd(KORVA_SOURCE_DIR "/tests/data/ccd/ccd_std.cif");
  ASSERT_EQ(ccd.size(), 28u);
  int ntypes = 0, nbonds = 0, nangles = 0;
  double worstb = 0.0, worsta = 0.0;
  for (int t = 1; t <= naa; ++t) {
    const std::string cid = compof(aanam(t));
    if (cid.empty()) continue;
    SCOPED_TRACE(aanam(t));
    ASSERT_EQ(ccd.count(cid), 1u) << cid;
    const comp& c = ccd.at(cid);
    ++ntypes;
    // Each library atom against the dictionary atom whose position it has: the pairs that
    // the library names as the deposited entries do (see the test below) have exchanged
    // places.
    static const std::map<std::string, std::map<std::string, std::string>> renamed = {
        {"ARG", {{"HB2", "HB3"}, {"HB3", "HB2"}, {"HG2", "HG3"}, {"HG3", "HG2"},
                 {"NH1", "NH2"}, {"NH2", "NH1"}, {"HH11", "HH21"}, {"HH12", "HH22"},
                 {"HH21", "HH12"}, {"HH22", "HH11"}}},
        {"GLN", {{"HE21", "HE22"}, {"HE22", "HE21"}}},
        {"ILE", {{"HG12", "HG13"}, {"HG13", "HG12"}}},
        {"LEU", {{"HB2", "HB3"}, {"HB3", "HB2"}}},
        {"MET", {{"HB2", "HB3"}, {"HB3", "HB2"}, {"HG2", "HG3"}, {"HG3", "HG2"}}},
    };
    std::map<std::string, xyz> ideal = c.atoms;
    if (auto it = renamed.find(cid); it != renamed.end())
      for (const auto& [lib, dict] : it->second) ideal[lib] = c.atoms.at(dict);
    std::map<std::string, xyz> own;
    for (int k = ifirat(t); k <= lasat(t); ++k)
      if (iatel(iattyp(k, t)) != 0 && c.atoms.count(atnam(k, t)))
        own[atnam(k, t)] = {coord(1, k, t), coord(2, k, t), coord(3, k, t)};
    std::vector<std::pair<std::string, std::string>> bonds;
    for (const auto& [a, b] : c.bonds)
      if (own.count(a) && own.count(b)) bonds.emplace_back(a, b);
    const bool amino = cid.size() == 3;
    auto nh = [&](const std::string& h) {
      return amino && (h == "H" || h == "H1" || h == "H2" || h == "H3");
    };
    for (const auto& [a, b] : bonds) {
      const double d = dist(own[a], own[b]), d0 = dist(ideal.at(a), ideal.at(b));
      if (carbonyl(cid, a, "", b)) {
        EXPECT_NEAR(d, d0, 0.02) << "bond " << a << "-" << b;
        continue;
      }
      EXPECT_NEAR(d, d0, 0.01) << "bond " << a << "-" << b;
      worstb = std::max(worstb, std::abs(d - d0));
      ++nbonds;
    }
    for (std::size_t i = 0; i < bonds.size(); ++i)
      for (std::size_t j = i + 1; j < bonds.size(); ++j) {
        const auto [a, b] = bonds[i];
        const auto [p, q] = bonds[j];
        std::string m, x, y;
        if (a == p) m = a, x = b, y = q;
        else if (a == q) m = a, x = b, y = p;
        else if (b == p) m = b, x = a, y = q;
        else if (b == q) m = b, x = a, y = p;
        else continue;
        if (m == "N" && (nh(x) || nh(y))) continue;
        const double v = angle(own[x], own[m], own[y]);
        const double v0 = angle(ideal.at(x), ideal.at(m), ideal.at(y));
        if (carbonyl(cid, x, m, y)) {
          EXPECT_NEAR(v, v0, 6.0) << "angle " << x << "-" << m << "-" << y;
          continue;
        }
        EXPECT_NEAR(v, v0, 1.0) << "angle " << x << "-" << m << "-" << y;
        worsta = std::max(worsta, std::abs(v - v0));
        ++nangles;
      }
  }
  EXPECT_EQ(ntypes, 71);
  RecordProperty("bonds", nbonds);
  RecordProperty("angles", nangles);
  RecordProperty("largest_bond_deviation", std::to_string(worstb));
  RecordProperty("largest_angle_deviation", std::to_string(worsta));
}

// The stereospecific names of the diastereotopic pairs as the deposited entries use them,
// which restraints and chemical shifts from the archives name: every such group of the
// library's standard coordinates has the handedness of the same group in each residue of
// model 1 of ubiquitin that carries it.
TEST_F(Standard, StereospecificNamesAsTheDepositedEntries) {
  static const stereo groups[] = {
      {"GLY", "CA", "N", "C", "HA2", false},     {"ARG", "CB", "CA", "CG", "HB2", false},
      {"ARG", "CG", "CB", "CD", "HG2", false},   {"ARG", "CD", "CG", "NE", "HD2", false},
      {"ASN", "CB", "CA", "CG", "HB2", false},   {"ASP", "CB", "CA", "CG", "HB2", false},
      {"GLN", "CB", "CA", "CG", "HB2", false},   {"GLN", "CG", "CB", "CD", "HG2", false},
      {"GLU", "CB", "CA", "CG", "HB2", false},   {"GLU", "CG", "CB", "CD", "HG2", false},
      {"HIS", "CB", "CA", "CG", "HB2", false},   {"ILE", "CG1", "CB", "CD1", "HG12", false},
      {"LEU", "CB", "CA", "CG", "HB2", false},   {"LYS", "CB", "CA", "CG", "HB2", false},
      {"LYS", "CG", "CB", "CD", "HG2", false},   {"LYS", "CD", "CG", "CE", "HD2", false},
      {"LYS", "CE", "CD", "NZ", "HE2", false},   {"MET", "CB", "CA", "CG", "HB2", false},
      {"MET", "CG", "CB", "SD", "HG2", false},   {"PHE", "CB", "CA", "CG", "HB2", false},
      {"PRO", "CB", "CA", "CG", "HB2", false},   {"PRO", "CG", "CB", "CD", "HG2", false},
      {"PRO", "CD", "CG", "N", "HD2", false},    {"SER", "CB", "CA", "OG", "HB2", false},
      {"TYR", "CB", "CA", "CG", "HB2", false},   {"ARG", "CD", "NE", "CZ", "NH1", true},
      {"ARG", "NE", "CZ", "NH1", "HH11", true},  {"ARG", "NE", "CZ", "NH2", "HH21", true},
      {"ASN", "OD1", "CG", "ND2", "HD21", true}, {"GLN", "OE1", "CD", "NE2", "HE21", true},
      {"LEU", "CG", "CB", "CD1", "HG", false},   {"VAL", "CB", "CA", "CG1", "HB", false},
      {"ILE", "CB", "CA", "CG1", "HB", false},
  };
  // Residues of model 1: name and atom positions.
  std::vector<std::pair<std::string, std::map<std::string, xyz>>> model;
  ASSERT_TRUE(units::open(1, KORVA_SOURCE_DIR "/tests/data/pdb/1d3z.pdb", units::mode::read));
  std::string line;
  int last = -9999;
  while (units::getline(1, line) && line.rfind("ENDMDL", 0) != 0) {
    if (line.rfind("ATOM", 0) != 0 || line.size() < 54) continue;
    const int num = std::stoi(line.substr(22, 4));
    if (num != last) model.emplace_back(line.substr(17, 3), std::map<std::string, xyz>{});
    last = num;
    std::string name = line.substr(12, 4);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    model.back().second[name] = {std::stod(line.substr(30, 8)), std::stod(line.substr(38, 8)),
                                 std::stod(line.substr(46, 8))};
  }
  units::close(1);
  ASSERT_EQ(model.size(), 76u);
  int compared = 0;
  for (const stereo& g : groups) {
    SCOPED_TRACE(std::string(g.res) + " " + g.d);
    int t = 0;
    for (int k = 1; k <= naa; ++k)
      if (std::string(rtrim(aanam(k))) == g.res) t = k;
    ASSERT_GT(t, 0);
    std::map<std::string, xyz> lib;
    for (int k = ifirat(t); k <= lasat(t); ++k)
      lib[std::string(rtrim(atnam(k, t)))] = {coord(1, k, t), coord(2, k, t), coord(3, k, t)};
    const double want = hand(lib, g);
    int seen = 0;
    for (const auto& [name, at] : model) {
      if (name != g.res || !at.count(g.a) || !at.count(g.b) || !at.count(g.c) || !at.count(g.d))
        continue;
      EXPECT_EQ(hand(at, g) > 0.0, want > 0.0) << "residue " << name << " " << seen;
      ++seen;
    }
    EXPECT_GT(seen, 0);
    compared += seen;
  }
  EXPECT_GT(compared, 140);
}

}  // namespace
}  // namespace korva

/*
 * Reads chemical shifts from NMR-STAR text one line at a time and writes a shift list in the same
 * format. For reading, starln keeps its place in a starrd between calls: tag lines set the
 * columns, residue sequence loops add number pairs, and shift rows use both, so the lines must
 * come in file order with one starrd per file. For writing, putstar first spreads the shifts of
 * the selected atoms over per-atom work arrays, where pseudo atoms pass their shift to the atoms
 * below them, and then prints one row for each atom that received an entry.
 */
#include "io/bmrb.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "io/datfil.h"
#include "io/elnam.h"

namespace korva {

namespace {

using namespace korvadata;

// Pairs and row numbers are both cut to this length by code, so that they still compare equal.
constexpr std::size_t lencod = 10;  // residue codes of the sequence loops, as residue numbers

enum class col { ent, auth, seq, lab, nam, shf, dev };

struct startag {
  std::string_view tag;
  col c;
};

// Tags of both format versions lead to the same columns. When one loop has two tags for a column,
// the later one stands, because starln assigns at each match.
constexpr startag tags[] = {
    {"_Atom_shift_assign_ID", col::ent},
    {"_Atom_chem_shift.ID", col::ent},
    {"_Residue_author_seq_code", col::auth},
    {"_Atom_chem_shift.Auth_seq_ID", col::auth},
    {"_Residue_seq_code", col::seq},
    {"_Atom_chem_shift.Seq_ID", col::seq},
    {"_Atom_chem_shift.Comp_index_ID", col::seq},
    {"_Residue_label", col::lab},
    {"_Atom_name", col::nam},
    {"_Atom_chem_shift.Atom_ID", col::nam},
    {"_Chem_shift_value", col::shf},
    {"_Atom_chem_shift.Val", col::shf},
    {"_Atom_chem_shift.Chem_shift_val", col::shf},
    {"_Chem_shift_value_error", col::dev},
    {"_Atom_chem_shift.Val_err", col::dev},
    {"_Atom_chem_shift.Chem_shift_val_err", col::dev},
};

// Returns a reference, through which starln stores the position of a tag; dev is served by the
// return after the switch.
int& column(starrd& st, col c) {
  switch (c) {
    case col::ent: return st.cent;
    case col::auth: return st.cauth;
    case col::seq: return st.cseq;
    case col::lab: return st.clab;
    case col::nam: return st.cnam;
    case col::shf: return st.cshf;
    case col::dev: break;
  }
  return st.cdev;
}

// Looks at the first ten characters only and refuses what does not fit an int, so the narrowing
// below cannot change the value.
bool rdint(std::string_view w, int& v) {
  long long x;
  if (!readint(w.substr(0, 10), x) || x < -2147483647LL || x > 2147483647LL) return false;
  v = static_cast<int>(x);
  return true;
}

std::string code(std::string_view w) { return std::string(w.substr(0, lencod)); }

}  // namespace

int starln(starrd& st, std::string_view line, Array<std::string>& w, int& nw, int maxw,
           shfline& s) {
  switch (starlin(st.lx, line, w, nw, maxw, lentag)) {
    case starkind::loop:
      // A new loop forgets the columns of the last one but keeps pairs, which a later shift loop
      // needs.
      st.cent = st.cauth = st.cseq = st.clab = st.cnam = st.cshf = st.cdev = 0;
      return 0;
    case starkind::tag:
      for (const startag& g : tags)
        if (g.tag == w(1)) column(st, g.c) = st.lx.ntag;
      return 0;
    case starkind::row: break;
    default: return 0;
  }
  if (st.lx.ntag == 0) return 0;
  for (int k = 1; k <= nw; ++k) w(k).resize(std::min(w(k).size(), lenwrd));
  // With three tags and 15 words the loop below takes five rows, at k = 0, 3, 6, 9 and 12. An
  // incomplete row at the end adds no pair.
  if (st.cseq > 0 && st.cauth > 0 && st.clab > 0 && st.cshf == 0) {
    // A residue sequence loop; a line may hold several of its rows.
    for (int k = 0; k + std::max(st.cseq, st.cauth) <= nw; k += st.lx.ntag)
      st.pairs.emplace_back(code(w(k + st.cauth)), code(w(k + st.cseq)));
    return 0;
  }
  // Other loops of the file end here without an error; only a loop with all these columns can give
  // a shift row or a failure.
  if (st.cent == 0 || st.cshf == 0 || st.cdev == 0 || st.cnam == 0 ||
      (st.cauth == 0 && st.cseq == 0))
    return 0;
  // The residue number column in use; without it the sequence code through the pairs.
  const int cres = st.index ? st.cseq : st.cauth;
  if (cres == 0 && st.index) return 0;  // only an author column: no sequence number
  // Without an author column the sequence code is read and translated further down.
  const int cnum = cres > 0 ? cres : st.cseq;
  // The whole row must stand on one line, at least up to the last column used.
  if (nw < std::max({st.cent, st.cshf, st.cdev, st.cnam, cnum})) return -1;
  if (!rdint(w(st.cent), s.id) || !readnum(w(st.cshf), s.x)) return -1;
  // A single dot stands for a missing deviation and is read as 0.
  if (w(st.cdev) == ".")
    s.d = 0.0;
  else if (!readnum(w(st.cdev), s.d))
    return -1;
  s.name = std::string(rtrim(std::string_view(w(st.cnam)).substr(0, lennam)));
  s.number = code(w(cnum));
  if (cres == 0) {
    // The first pair with this sequence code wins: with ("101", "1") stored, code 1 becomes 101.
    // Without a match the sequence code itself stays, so the sequence loop has to come before the
    // shifts.
    for (const auto& p : st.pairs)
      if (p.second == s.number) {
        s.number = p.first;
        break;
      }
  }
  return 1;
}

namespace {

void put(int iu, std::string_view line) { units::putline(iu, line, false); }

// Text s right-adjusted in w columns; a longer text is written whole, behind a blank.
std::string rfld(std::string_view s, std::size_t w) {
  // A text that just fills the field also gets the blank, so it cannot run into the word before:
  // "12345" in five columns takes six.
  return s.size() < w ? std::string(w - s.size(), ' ') + std::string(s) : " " + std::string(s);
}

// Text s left-adjusted in w columns; a longer one whole, and a blank behind a full one.
std::string lfld(std::string_view s, std::size_t w) {
  std::string f(s);
  f.append(f.size() < w ? w - f.size() : 1, ' ');
  return f;
}

// Writes the sequence twice, as residue codes with 20 to a line and as a loop with five residues
// to a line. Both passes share line, which the first leaves empty because it also flushes at the
// last residue.
void polymr(int iu) {
  put(iu, " ");
  put(iu, "save_polymer");
  put(iu, "   _Saveframe_category               monomeric_polymer");
  put(iu, " ");
  put(iu, "        ##############################");
  put(iu, "        #  Polymer residue sequence  #");
  put(iu, "        ##############################");
  put(iu, " ");
  put(iu, "");
  put(iu, "   _Residue_count                             " + fmti(nr, 5));
  put(iu, "   _Mol_residue_sequence");
  put(iu, ";");
  std::string line;
  for (int r = 1; r <= nr; ++r) {
    line += rcode(rnam(r));
    if (r % 20 == 0 || r == nr) {
      put(iu, line);
      line.clear();
    }
  }
  put(iu, ";");
  put(iu, " ");
  bool author = false;
  // The author column appears only if some residue number differs from the residue's position.
  // starln collects pairs only from loops that have this column.
  for (int r = 1; r <= nr && !author; ++r) author = rnum(r) != intstr(r);
  put(iu, "   loop_");
  put(iu, "      _Residue_seq_code");
  if (author) put(iu, "      _Residue_author_seq_code");
  put(iu, "      _Residue_label");
  put(iu, " ");
  for (int r = 1; r <= nr; ++r) {
    line += fmti(r, 5);
    if (author) line += rfld(rnum(r), 5);
    line += "   " + lfld(std::string_view(rnam(r)).substr(0, 4), 4);
    if (r % 5 == 0 || r == nr) {
      put(iu, rtrim(line));
      line.clear();
    }
  }
  put(iu, "");
  put(iu, "   stop_");
  put(iu, "");
  put(iu, "save_");
}

// Writes the fixed explanation of the ambiguity codes. Each box line is stored as two halves, so
// that the empty left and right halves can be shared. The 33 must match the rows listed: a larger
// number would add empty lines to the output.
void boxes(int iu) {
  put(iu, " ");
  put(iu, "     ###################################");
  put(iu, "     #  Assigned chemical shift lists  #");
  put(iu, "     ###################################");
  put(iu, " ");
  static constexpr std::string_view h1 = "#####################",
                                    h2 = "##############################################",
                                    b1 = "#                    ",
                                    b2 = "                                             #";
  static constexpr std::string_view box[33][2] = {
      {h1, h2},
      {"#       Chemical Shif", "t Ambiguity Index Value Definitions          #"},
      {b1, b2},
      {"# The values other th", "an 1 are used for those atoms with different #"},
      {"# chemical shifts tha", "t cannot be assigned to stereospecific atoms #"},
      {"# or to specific resi", "dues or chains.                              #"},
      {b1, b2},
      {"#   Index Value      ", "      Definition                             #"},
      {b1, b2},
      {"#      1             ", "Unique (including isolated methyl protons,   #"},
      {b1, "     geminal atoms, and geminal methyl       #"},
      {b1, "     groups with identical chemical shifts)  #"},
      {b1, "     (e.g. ILE HD11, HD12, HD13 protons)     #"},
      {"#      2             ", "Ambiguity of geminal atoms or geminal methyl #"},
      {b1, "     proton groups (e.g. ASP HB2 and HB3     #"},
      {b1, "     protons, LEU CD1 and CD2 carbons, or    #"},
      {b1, "     LEU HD11, HD12, HD13 and HD21, HD22,    #"},
      {b1, "     HD23 methyl protons)                    #"},
      {"#      3             ", "Aromatic atoms on opposite sides of          #"},
      {b1, "     symmetrical rings (e.g. TYR HE1 and HE2 #"},
      {b1, "     protons)                                #"},
      {"#      4             ", "Intraresidue ambiguities (e.g. LYS HG and    #"},
      {b1, "     HD protons or TRP HZ2 and HZ3 protons)  #"},
      {"#      5             ", "Interresidue ambiguities (LYS 12 vs. LYS 27) #"},
      {"#      6             ", "Intermolecular ambiguities (e.g. ASP 31 CA   #"},
      {b1, "     in monomer 1 and ASP 31 CA in monomer 2 #"},
      {b1, "     of an asymmetrical homodimer, duplex    #"},
      {b1, "     DNA assignments, or other assignments   #"},
      {b1, "     that may apply to atoms in one or more  #"},
      {b1, "     molecule in the molecular assembly)     #"},
      {"#      9             ", "Ambiguous, specific ambiguity not defined    #"},
      {b1, b2},
      {h1, h2},
  };
  for (const auto& l : box) put(iu, std::string(l[0]) + std::string(l[1]));
}

// The per-atom values of the rows: entry (0 none), shift, deviation and ambiguity code.
struct rows {
  // The arrays are indexed by atom. An entry of 0 keeps the atom out of the output, so putstar
  // must fill them before the first call of setshi.
  Array<int> ent{"star_ent"};
  Array<double> shf{"star_shf"};
  Array<double> dev{"star_dev"};
  Array<int> amb{"star_amb"};
};

// Offers atom j's entry of list l to position k with ambiguity code: taken unless j has no
// entry or a missing shift, or k holds a shift already.
void setshi(rows& w, int k, int j, int l, int code) {
  // Atom j gives the shift and atom k receives it; they differ when a pseudo atom's shift is
  // passed down.
  if (iprot(j, l) <= noprot || std::abs(shift(j, l)) > shfmax) return;
  // Only a positive entry number protects the shift held; one taken from a negative entry can
  // still be replaced.
  if (w.ent(k) > 0 && w.shf(k) <= 990.0) return;
  w.ent(k) = iprot(j, l);
  w.shf(k) = shift(j, l);
  w.dev(k) = dshift(j, l);
  w.amb(k) = code;
}

// A pseudo atom for the three protons of a methyl group on a carbon.
bool methyl(int a) {
  // Atom 1 stands in when iah gives none, to keep the index into iael valid.
  const int h = iah(a) > 0 ? iah(a) : 1;
  return iael(a) == 0 && numpro(a) == 3 && iael(h) == 6;
}

}  // namespace

void putstar(int iu, int list, bool details, std::string_view version, int& count) {
  count = 0;
  const std::string_view v = rtrim(version);
  // The version is checked before the first line goes out, so a refused call leaves the unit
  // untouched.
  const bool v2 = v == "2.1" || v == "2.1.1";
  if (!v2 && v != "3.0") {
    errmsg("Unsupported NMR-STAR format " + strq(v) + ".");
    return;
  }
  if (details) {
    polymr(iu);
    boxes(iu);
  }
  put(iu, " ");
  if (v2) {
    put(iu, "save_shift_set_1");
    put(iu, "   _Saveframe_category              assigned_chemical_shifts");
  } else {
    put(iu, "save_assigned_chem_shift_list_1");
    put(iu, "       _Assigned_chem_shift_list.Sf_category                  "
            "assigned_chemical_shifts");
  }
  put(iu, " ");
  put(iu, "  loop_");
  // Both versions list the same nine fields in the same order, since one piece of code below
  // writes the rows for either. A change of order here must be made there too.
  static constexpr std::string_view t2[] = {
      "_Atom_shift_assign_ID", "_Residue_author_seq_code", "_Residue_seq_code",
      "_Residue_label",        "_Atom_name",               "_Atom_type",
      "_Chem_shift_value",     "_Chem_shift_value_error",  "_Chem_shift_ambiguity_type"};
  static constexpr std::string_view t3[] = {
      "_Atom_chem_shift.ID",      "_Atom_chem_shift.Auth_seq_ID", "_Atom_chem_shift.Seq_ID",
      "_Atom_chem_shift.Comp_ID", "_Atom_chem_shift.Atom_ID",     "_Atom_chem_shift.Atom_type",
      "_Atom_chem_shift.Val",     "_Atom_chem_shift.Val_err",
      "_Atom_chem_shift.Ambiguity_code"};
  for (std::string_view t : v2 ? t2 : t3) put(iu, "     " + std::string(t));
  put(iu, " ");

  rows w;
  ialo(w.ent, na, 0);
  ralo(w.shf, na, 0);
  ralo(w.dev, na, 0);
  ialo(w.amb, na, 0);
  w.ent.fill(0);
  w.shf.fill(noshft);
  w.dev.fill(0.0);
  w.amb.fill(1);
  // Atoms are offered in index order, and setshi lets an earlier shift under a positive entry
  // stand, so the order decides when two sources reach one atom.
  for (int i = 1; i <= na; ++i) {
    if (!asel(i) || iprot(i, list) <= noprot) continue;
    // Real atoms keep their own row. So does a methyl pseudo atom without details; with details it
    // is spread over its protons below.
    if (iael(i) > 0 || (!details && methyl(i))) {
      setshi(w, i, i, list, iapg(i) != 0 ? 2 : 1);
      continue;
    }
    // Passes the shift of pseudo atom i to the atoms of its residue whose iaq is i: one at 3.10
    // ppm above two protons gives two rows at 3.10. A methyl group found there stays one row, and
    // any other pseudo atom is opened one level further.
    const int ir = iar(i);
    for (int m = ifira(ir); m < ifira(ir + 1); ++m) {
      if (iaq(m) != i) continue;
      if (iael(m) > 0) {
        setshi(w, m, i, list, iapg(m) != 0 ? 2 : 1);
      } else if (methyl(m)) {
        setshi(w, m, i, list, 2);
      } else {
        for (int n = ifira(ir); n < ifira(ir + 1); ++n)
          if (iaq(n) == m) setshi(w, n, i, list, iap(n) != 0 ? 2 : 1);
      }
    }
  }
  for (int a = 1; a <= na; ++a) {
    if (w.ent(a) == 0) continue;
    ++count;
    const int r = iar(a);
    // A pseudo atom has no element of its own and is written as hydrogen, element 1.
    const std::string el = elnam(iael(a) > 0 ? iael(a) : 1);
    // With details the rows are numbered from 1; otherwise they carry the entry number of the list
    // without its sign.
    std::string line = fmti(details ? count : std::abs(w.ent(a)), 9) + rfld(rnum(r), 5);
    app(line, fmti(r, 6));
    line += "   " + lfld(rnam(r), lennam) + lfld(anamo(a), lennam) + " " + lfld(el, 2);
    app(line, fixed(w.shf(a), 8, 3));
    app(line, fixed(w.dev(a), 7, 3));
    line += fmti(w.amb(a), 3);
    put(iu, line);
  }
  put(iu, "");
  put(iu, "   stop_");
  put(iu, "");
  put(iu, "save_");
}

}  // namespace korva

// Secondary-structure elements and their records and tables.
#include "analysis/sselem.h"

#include <algorithm>

#include "analysis/dssp.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "core/descr.h"

namespace korva::pdb_sec_struct {

namespace {

constexpr std::string_view codes = "HIGEt";

// A position outside the text reads as blank, which lets callers ask for the neighbours of residue
// 1 and residue nr without a test of their own.
char at(std::string_view t, int i) {
  return i >= 1 && i <= static_cast<int>(t.size()) ? t[i - 1] : ' ';
}

// A text in a field of w columns: its first w characters, a shorter one right-aligned.
std::string afld(std::string_view t, int w) {
  // A text that is too long is cut, not allowed to push the later columns of a record to the
  // right.
  if (static_cast<int>(t.size()) >= w) return std::string(t.substr(0, w));
  return std::string(w - t.size(), ' ') + std::string(t);
}

// The first three of the five characters of a residue name.
std::string nam3(const std::string& name) {
  std::string p = name.substr(0, std::min<std::size_t>(name.size(), 3));
  p.resize(3, ' ');
  return p;
}

// The residue number text in its six characters.
std::string num6(const std::string& num) {
  std::string p = num.substr(0, std::min<std::size_t>(num.size(), 6));
  p.resize(6, ' ');
  return p;
}

// Chain character and residue number of a residue number text; chain "A" without a prefix.
struct resid {
  char chain;
  int number;
};
resid split(const std::string& num) {
  std::string pre, suf;
  int n = 0;
  // The suffix goes no further, so a record shows only the chain character and the number.
  rsplit(num, pre, n, suf, 1);
  return {pre.empty() ? 'A' : pre[0], n};
}

// Name, chain and number of residue r in the record layout (A3,1X,A1,sep,I4).
std::string recres(const Array<std::string>& rnam, const Array<std::string>& rnum, int r,
                   std::string_view sep) {
  const resid id = split(rnum(r));
  return nam3(rnam(r)) + " " + std::string(1, id.chain) + std::string(sep) + fmti(id.number, 4);
}

// Takes the types that get_next_range gives; 4, the strand, falls to the default. The helix names
// are padded to six characters so that the length column stays aligned.
std::string typname(int type) {
  switch (type) {
    case 1: return "alpha ";
    case 6: return "alphaL";
    case 3: return "pi    ";
    case 5: return "3,10  ";
    default: return "Strand";
  }
}

void screen(std::string_view line) { putlin(2, strp(line)); }

}  // namespace

void alloc(sheetstore& st, const dims& d) {
  st.d = d;
  // Two slots for each strand, its first and its last residue, hence twice nstrand_max.
  alo2(st.strands, d.nsheet_max, 2 * d.nstrand_max, 0, 0);
  st.strands.fill(residue_sense{});
  alo(st.sense, d.nstrand_max, 0);
  st.sense.fill(unset);
  alo2(st.reg, d.nsheet_max, d.nstrand_max, 0, 0);
  st.reg.fill(hbond_pair{});
  alo2(st.edges, d.nsheet_max, 2, 0, 0);
  st.edges.fill(edge_entry{});
}

void push(Array<int>& stack, int n, int value, int empty) {
  // Coming from the top, this stops at the empty slot directly above a filled one. With (5, 9,
  // unset, unset), slot 4 is passed over because slot 3 is empty too, and slot 3 takes the value.
  for (int p = n; p >= 1; --p)
    if (stack(p) == empty && (p == 1 || stack(p - 1) != empty)) {
      stack(p) = value;
      return;
    }
}

void analyze_summary(std::string_view summary, int nr, Array2<int>& ranges) {
  alo2(ranges, 5, std::max(nr, 1), 0, 0);
  ranges.fill(unset);
  auto code = [&](int i) {
    // Blanks and characters outside the code list both become 0, and so do the positions before
    // residue 1 and after nr, so a run touching either end of the chain still has a boundary
    // there.
    const char c = at(summary, i);
    const auto p = c == ' ' ? std::string_view::npos : codes.find(c);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
  };
  Array<int> fill("element_fill");
  alo(fill, 5, 0);
  fill.fill(0);
  for (int i = 1; i <= nr; ++i) {
    const int c = code(i);
    // Only a residue with exactly one neighbour of its own code is stored. Inside a run both
    // match, and for a lone residue neither does. For HHH at residues 2 to 4, residue 2 matches
    // only after and residue 4 only before, so row 1 gets 2 and 4. First and last therefore
    // alternate, and a row never needs more than nr columns, as every pair uses up at least two
    // residues.
    if (c == 0 || (c == code(i - 1)) == (c == code(i + 1))) continue;
    ranges(c, ++fill(c)) = i;
  }
}

void get_turn_info(std::string_view turns, int nr, Array2<int>& ranges, std::string_view summary) {
  // The three turn columns lie end to end in one text, so p must be within 1..nr; p = 0 would read
  // the last residue of the preceding column. The callers below test open first for that reason.
  auto mark = [&](int p, char end) {
    for (int c = 0; c < 3; ++c) {
      const char t = at(turns, c * nr + p);
      if (t == 'X' || t == end) return true;
    }
    return false;
  };
  auto open = [&](int p) {
    const char s = at(summary, p);
    return p >= 1 && p <= nr && (s == ' ' || s == 't');
  };
  // Results are gathered apart from row 5 because dropped turns close up the list while the loop
  // is still reading the old pairs.
  Array<int> list("turn_list");
  alo(list, std::max(nr, 1), 0);
  list.fill(unset);
  for (int k = 1; k + 1 <= nr && ranges(5, k) != unset; k += 2) {
    const int s = ranges(5, k), e = ranges(5, k + 1);
    int s1 = s, e1 = e;
    if (open(s - 1) && mark(s - 1, '>')) s1 = s - 1;
    if (open(e + 1) && mark(e + 1, '<')) e1 = e + 1;
    // A difference above 1 means at least three residues. A run 7 to 8 is dropped as it stands,
    // but is kept as 6 to 8 when residue 6 is open and carries a start mark.
    if (e1 - s1 > 1) {
      push(list, nr, s1, unset);
      push(list, nr, e1, unset);
    }
  }
  // The whole row is copied, so the unset tail of the list also wipes old pairs beyond the last
  // turn kept.
  for (int k = 1; k <= nr; ++k) ranges(5, k) = list(k);
}

void get_helix_chirality(std::string_view chirality, int nr, const Array2<int>& ranges,
                         Array<int>& helix_class) {
  alo(helix_class, std::max(nr, 1), 0);
  helix_class.fill(unset);
  for (int k = 1; k + 1 <= nr && ranges(1, k) != unset; k += 2) {
    int plus = 0, minus = 0;
    for (int r = ranges(1, k); r <= ranges(1, k + 1); ++r) {
      plus += at(chirality, r) == '+' ? 1 : 0;
      minus += at(chirality, r) == '-' ? 1 : 0;
    }
    // A tie gives 1: three plus against five minus yields 6, four against four yields 1. Both
    // columns of the pair get the class, so either index finds it.
    helix_class(k) = helix_class(k + 1) = plus < minus ? 6 : 1;
  }
}

// Estimates the room the sheet walk needs before any sheet is built. Rows are the highest sheet
// letter plus one for each strand with three or more labels, as those may branch. Strands are half
// the isolated sheet residues plus the highest ladder label, but at least the number of strands.
// With five strands, labels up to C, letters up to B, one branching strand and two isolated
// residues, this gives 3 rows and max(1 + 3, 5) = 5 strands.
dims get_sheet_number(const Array2<int>& ranges, int nr, std::string_view sheet,
                      std::string_view bridges) {
  int iso = 0;
  for (int i = 1; i <= nr; ++i)
    if (at(sheet, i) != ' ' && (i == 1 || at(sheet, i - 1) == ' ') &&
        (i == nr || at(sheet, i + 1) == ' '))
      ++iso;
  auto alpha = [](char c) {
    // Upper and lower case share a position, since case tells only the sense of a ladder.
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
    if (c >= 'a' && c <= 'z') return c - 'a' + 1;
    return 0;
  };
  int nstrand = 0, branched = 0, lmax = 0, smax = 0;
  for (int k = 1; k + 1 <= nr && ranges(4, k) != unset; k += 2) {
    ++nstrand;
    // Every distinct label counts; a strand has at most the 52 letters.
    std::string labels;
    for (int i = ranges(4, k); i <= ranges(4, k + 1); ++i)
      for (int c = 0; c < 2; ++c) {
        const char ch = at(bridges, c * nr + i);
        if (ch == ' ' || ch == '-') continue;
        if (labels.find(ch) == std::string::npos) labels += ch;
        lmax = std::max(lmax, alpha(ch));
      }
    if (labels.size() >= 3) ++branched;
    smax = std::max(smax, alpha(at(sheet, ranges(4, k))));
  }
  // Zero capacities make use_ss_data skip the sheet walk.
  if (nstrand == 0) return {};
  return {branched + smax, std::max(iso / 2 + lmax, nstrand)};
}

// Callers step through the elements by starting with c = 0 and passing each first back as the next
// c. Starting at 0 is what lets an element beginning at residue 1 be found.
void get_next_range(const Array2<int>& ranges, int c, int nr, const Array<int>& helix_class,
                    int& type, int& first, int& last, int r1, int r2) {
  type = first = last = unset;
  int best = 1000;
  for (int k = 1; k + 1 <= nr; k += 2)
    for (int r = r1; r <= r2; ++r) {
      const int f = ranges(r, k);
      // With c = 12 and elements starting at 5, 20 and 31, the first lies behind c, 20 sets best
      // to 8, and 31 is refused at distance 19.
      if (f == unset || f - c < 1 || f - c >= best) continue;
      best = f - c;
      first = f;
      last = ranges(r, k + 1);
      // These are the PDB helix classes: 1 or 6 for an alpha helix by its handedness, 3 for pi and
      // 5 for 3-10. The value 4 stands for a strand here, so row 5 must not be part of the range
      // asked for.
      type = r == 1 ? helix_class(k) : r == 2 ? 3 : r == 3 ? 5 : 4;
    }
}

std::string sheetid(int n) {
  std::string id;
  // Counting has no zero digit, hence the n - 1 in both places. 26 gives Z and stops; 28 gives B,
  // then n becomes 1 and puts A in front, making AB. For n below 1 the result is empty.
  for (; n > 0; n = (n - 1) / 26) id.insert(id.begin(), static_cast<char>('A' + (n - 1) % 26));
  return id;
}

void write_pdb_helix(const Array<std::string>& rnam, const Array<std::string>& rnum, int nr,
                     const Array2<int>& ranges, const Array<int>& helix_class, int iu,
                     std::string_view mode) {
  const bool file = mode == "file";
  if (!file && mode != "scrn") return;
  if (!file) {
    bool any = false;
    // The table heading appears only when one of the three helix rows has an entry; pairs need two
    // columns, so a shorter chain has none.
    for (int r = 1; r <= 3; ++r) any = any || (nr >= 2 && ranges(r, 1) != unset);
    if (!any) return;
    screen(" ");
    screen("Helix    Residue Range     Helix Type  Length");
    screen(std::string(45, '-'));
  }
  int c = 0, n = 0;
  // Each helix covers at least two residues, so nr / 2 passes are enough.
  for (int rep = 1; rep <= nr / 2; ++rep) {
    int type, first, last;
    get_next_range(ranges, c, nr, helix_class, type, first, last, 1, 3);
    if (type == unset) continue;
    c = first;
    ++n;
    const int len = last - first + 1;
    // The record is laid out by fixed widths: the class lands in columns 39-40 and the length in
    // 72-76, with the comment field between them left blank. The running number serves as both
    // serial number and identifier.
    if (file)
      units::putline(iu,
                     "HELIX  " + fmti(n, 3) + " " + fmti(n, 3) + " " +
                         recres(rnam, rnum, first, " ") + "  " + recres(rnam, rnum, last, " ") +
                         " " + fmti(type, 2) + std::string(31, ' ') + fmti(len, 5),
                     false);
    else
      screen(fmti(n, 3) + "   " + nam3(rnam(first)) + num6(rnum(first)) + "  " +
             nam3(rnam(last)) + num6(rnum(last)) + "    " + typname(type) + "    " +
             fmti(len, 3));
  }
}

void write_pdb_turns(const Array2<int>& ranges, int nr, int iu, const Array<std::string>& rnam,
                     const Array<std::string>& rnum) {
  for (int k = 1, n = 1; k + 1 <= nr && ranges(5, k) != unset; k += 2, ++n) {
    // The identifier field has three columns, so the leading T is given up from turn 100 on.
    const std::string id = n < 100 ? "T" + fmti(n, 2, 2) : fmti(n, 3);
    units::putline(iu,
                   "TURN   " + fmti(n, 3) + " " + id + " " + recres(rnam, rnum, ranges(5, k), "") +
                       "  " + recres(rnam, rnum, ranges(5, k + 1), ""),
                   false);
  }
}

void write_pdb_sheet(const sheetstore& st, int iu, const Array<std::string>& rnam,
                     const Array<std::string>& rnum, std::string_view mode) {
  const bool file = mode == "file";
  if (!file && mode != "scrn") return;
  const int ns = st.d.nsheet_max, nt = st.d.nstrand_max;
  // Counts the strands of a row up to its first free slot. Testing k < nt first keeps the index 2k
  // + 1 inside a row that is completely full.
  auto count = [&](int s) {
    int k = 0;
    while (k < nt && st.strands(s, 2 * k + 1).residue != unset) ++k;
    return k;
  };
  int given = 0;
  for (int s = 1; s <= ns; ++s) {
    const int m = count(s);
    if (m == 0) continue;
    // Identifiers are given out only to rows that hold strands, so empty rows leave no gap in the
    // letters. A branch row gets a letter of its own here, unlike in print_ss_overview.
    const std::string id = sheetid(++given);
    if (!file && given == 1) {
      screen(" ");
      screen("Sheet  Strand     Residue Range      Orientation");
      screen(std::string(48, '-'));
    }
    for (int k = 1; k <= m; ++k) {
      const int a = st.strands(s, 2 * k - 1).residue, b = st.strands(s, 2 * k).residue;
      const int sense = st.strands(s, 2 * k - 1).sense;
      if (!file) {
        screen(afld(id, 3) + "     " + fmti(k, 3) + "    " + nam3(rnam(a)) + num6(rnum(a)) +
               "  " + nam3(rnam(b)) + num6(rnum(b)) + "      " +
               (sense == -1 ? "ap" : sense == 1 ? "p " : "  "));
        continue;
      }
      std::string line = "SHEET " + fmti(k, 4) + " " + afld(id, 3) + fmti(m, 2) + " " +
                         recres(rnam, rnum, a, "") + "  " + recres(rnam, rnum, b, "") +
                         fmti(sense, 3);
      // The first strand never has a registration, since extract_relevant_hbonds starts at the
      // second. Without one the record simply ends after the sense.
      const hbond_pair& h = st.reg(s, k);
      if (h.residue_a != unset)
        line += afld(std::string(1, h.atom_a), 3) + "  " + recres(rnam, rnum, h.residue_a, "") +
                " " + afld(std::string(1, h.atom_b), 3) + "  " +
                recres(rnam, rnum, h.residue_b, "");
      units::putline(iu, line, false);
    }
    if (!file) screen("");
  }
}

void print_ss_overview(const Array<std::string>& rnum, const Array2<int>& ranges,
                       const Array<int>& helix_class, const sheetstore& st,
                       const Array<std::string>& rnam, int nr) {
  const int ns = st.d.nsheet_max, nt = st.d.nstrand_max;
  // Overview letters: blank for an empty row, the next free one for a row found through its
  // sheet letter, the identifier of the parent's row number for a branch row.
  Array<std::string> id("overview_ids");
  alo(id, std::max(ns, 1), 0);
  std::string used;
  for (int s = 1; s <= ns; ++s) {
    id(s) = "";
    if (st.strands(s, 1).residue == unset) continue;
    const int parent = st.edges(s, 1).parent;
    if (parent != unset) {
      // A branch row shows its parent's letter: a row that branched from row 1 is listed under A.
      id(s) = sheetid(parent);
    } else {
      int n = 1;
      while (used.find("|" + sheetid(n) + "|") != std::string::npos) ++n;
      id(s) = sheetid(n);
    }
    // The bars on both sides keep a search for A from matching inside AA.
    used += "|" + id(s) + "|";
  }
  screen("   Residue Range    Length     Type");
  screen(std::string(48, '-'));
  int c = 0, h = 0, q = 0;
  for (int rep = 1; rep <= nr; ++rep) {
    int type, first, last;
    get_next_range(ranges, c, nr, helix_class, type, first, last, 1, 4);
    // Nothing further was found and c would not change, so more passes would give the same answer.
    if (type == unset) break;
    c = first;
    const int len = last - first + 1;
    const std::string range = nam3(rnam(first)) + afld(rtrim(rnum(first)), 5) + "   " +
                              nam3(rnam(last)) + afld(rtrim(rnum(last)), 5);
    std::string part;
    if (type != 4) {
      part = fmti(len, 5) + "       " + typname(type) + "   *" + fmti(++h, 3);
    } else {
      // The next strand of the strand list and its place in the first row that holds it.
      ++q;
      // Elements arrive in sequence order and row 4 is sorted the same way, so the q-th strand met
      // here is pair q of that row.
      const int f = 2 * q <= nr ? ranges(4, 2 * q - 1) : unset;
      std::string sid;
      int pos = 0;
      for (int s = 1; s <= ns && sid.empty(); ++s)
        for (int k = 1; k <= nt && st.strands(s, 2 * k - 1).residue != unset; ++k)
          if (st.strands(s, 2 * k - 1).residue == f && !id(s).empty()) {
            sid = id(s);
            pos = k;
            break;
          }
      // A strand that the walk placed in no row is shown as "ud." in place of a sheet letter and
      // position.
      part = sid.empty() ? "  " + fmti(len, 3) + "       Strand   ud."
                         : fmti(len, 5) + "       Strand   " + sid + fmti(pos, 3);
    }
    screen(std::string(rtrim(range)) + std::string(rtrim(part)));
  }
  screen(" ");
}

// Runs the steps in the order their data requires: dssp fills the texts, the summary gives the
// ranges, the strand ranges give the capacities, and only then can the store be allocated and
// walked. Output comes last, after both error checks, so a failure in the analysis leaves no
// partial records.
void use_ss_data(int istr, int nr, const Array<std::string>& rnam, const Array<std::string>& rnum,
                 int iunit, int na, int nsstr, std::string_view mode) {
  const bool file = mode == "file", scrn = mode == "scrn", oviw = mode == "oviw";
  const auto n = static_cast<std::size_t>(std::max(nr, 0));
  std::string sheet(n, ' '), bridges(2 * n, ' '), chirality(n, ' '), summary(n, ' '),
      turns(3 * n, ' ');
  dssp(istr, dsspmode::silent, sheet, bridges, chirality, summary, turns);
  if (haverr()) return;
  Array2<int> ranges("element_ranges");
  analyze_summary(summary, nr, ranges);
  // Only TURN records use row 5, so the other modes leave the turns as analyze_summary found them.
  if (file) get_turn_info(turns, nr, ranges, summary);
  Array<int> helix_class("helix_class");
  get_helix_chirality(chirality, nr, ranges, helix_class);
  sheetstore st;
  alloc(st, get_sheet_number(ranges, nr, sheet, bridges));
  bool first = true;
  if (st.d.nsheet_max > 0 && st.d.nstrand_max > 0)
    get_sheet_topology(sheet, bridges, nr, ranges, st, first);
  // This must follow the walk, because it looks for bonds between strands already placed next to
  // each other in a row. Only SHEET records show them, so the screen modes save the search.
  if (file) get_hbond_data(na, nsstr, st);
  if (haverr()) return;
  if (file || scrn) write_pdb_helix(rnam, rnum, nr, ranges, helix_class, iunit, mode);
  if (file) write_pdb_turns(ranges, nr, iunit, rnam, rnum);
  if (file || scrn) write_pdb_sheet(st, iunit, rnam, rnum, mode);
  if (oviw) print_ss_overview(rnum, ranges, helix_class, st, rnam, nr);
}

}  // namespace korva::pdb_sec_struct

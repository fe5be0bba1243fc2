// Secondary-structure elements of the selected structures: helices with their PDB helix
// class, turns, and strands assembled into sheets with their order, sense and registration
// hydrogen bonds, put out as PDB HELIX, TURN and SHEET records, as screen tables of helices
// and sheets, or as one overview table.
//
// Residues are residue indices 1..nr. The per-residue texts are those of dssp: character
// r - 1 of a text of nr characters is residue r; the two bridge columns and the three turn
// columns are one text each, column c of residue i at character (c - 1) nr + i - 1.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva::pdb_sec_struct {

constexpr int unset = -1000;  // the empty marker of every table here

// One slot of a sheet row: a residue and the sense of its strand (0 the first strand of the
// sheet, 1 parallel, -1 antiparallel to the previous strand).
struct residue_sense {
  int residue = unset;
  int sense = unset;
};
// A registration hydrogen bond: residue_a and atom_a (first letter of the atom name) in a
// strand, residue_b and atom_b in the strand before it.
struct hbond_pair {
  int residue_a = unset;
  int residue_b = unset;
  char atom_a = ' ';
  char atom_b = ' ';
};
// The strand at which the walk over a sheet row starts; parent the row it branched from.
struct edge_entry {
  int residue = unset;
  int parent = unset;
};
// Capacities of the sheet store.
struct dims {
  int nsheet_max = 0;
  int nstrand_max = 0;
};

// The sheets of one call. strands(s, 2k - 1) and strands(s, 2k) are the first and last
// residue of the k-th strand of sheet row s, in walking order; the first free slot ends the
// row. sense(L) is -1 for an antiparallel ladder label of alphabet position L, 1 for a
// parallel one, unset for one never seen. reg(s, k) is the registration of strand k >= 2.
// edges(s, 1) and edges(s, 2) hold the first and last residue of the strand at which the
// walk starts, edges(s, 1).parent the row that a branch row came from.
struct sheetstore {
  dims d;
  Array2<residue_sense> strands{"sheet_strands"};
  Array<int> sense{"ladder_sense"};
  Array2<hbond_pair> reg{"strand_registration"};
  Array2<edge_entry> edges{"sheet_edges"};
};
// Sizes the store for d, every entry unset.
void alloc(sheetstore& st, const dims& d);

// Stores value in the first slot p (scanning from n down to 1) that holds empty while slot
// p - 1 does not, or p = 1 when slot 1 holds empty; a full list is left unchanged.
void push(Array<int>& stack, int n, int value, int empty);

// element_ranges (5 x nr, every entry unset first): row r lists the runs of at least two
// residues of the summary code at position r of "HIGEt" as (first, last) pairs in
// sequence order.
void analyze_summary(std::string_view summary, int nr, Array2<int>& ranges);
// The turns of row 5 widened by a residue before ("X" or ">" in a turn column) or after ("X"
// or "<") whose summary code is blank or "t"; turns of fewer than three residues are
// dropped. Row 5 is rewritten.
void get_turn_info(std::string_view turns, int nr, Array2<int>& ranges, std::string_view summary);
// helix_class(k) and (k + 1) for the alpha helix in columns k, k + 1 of row 1: 6 when fewer of
// its residues have chirality "+" than "-", else 1.
void get_helix_chirality(std::string_view chirality, int nr, const Array2<int>& ranges,
                         Array<int>& helix_class);
// The capacities of the sheet store from the strands of row 4.
dims get_sheet_number(const Array2<int>& ranges, int nr, std::string_view sheet,
                      std::string_view bridges);

// Assembles the strands of row 4 into sheet rows: the ladders each strand takes part in (a
// ladder known by its label and its sheet letter), an edge strand per sheet letter, and the
// walk from it across the sheet; a strand with two partners on one side starts a further
// row. first: empty the list of strands examined as branch points (cleared when done).
void get_sheet_topology(std::string_view sheet, std::string_view bridges, int nr,
                        const Array2<int>& ranges, sheetstore& st, bool& first);
// The registration bonds: the hydrogen bonds present in three quarters of the nsstr
// selected structures, the first joining each strand to the one before it. The
// distance-restraint list is as before on return.
void get_hbond_data(int na, int nsstr, sheetstore& st);
// The registration of every strand after the first with a non-zero sense: the first entry
// of the list with one residue in each of the two strands, oriented current strand first.
void extract_relevant_hbonds(Array<hbond_pair>& list, int count, sheetstore& st);

// The element after residue c among rows r1..r2 with the smallest distance 1..999 of its first
// residue from c (the first scanned of equal ones); type the helix class, 4 for a strand,
// unset with the range when there is none.
void get_next_range(const Array2<int>& ranges, int c, int nr, const Array<int>& helix_class,
                    int& type, int& first, int& last, int r1, int r2);

// Sheet identifiers in order: "A" to "Z", then "AA", "AB", ... so that every sheet has one.
std::string sheetid(int n);

// HELIX records on unit iu (mode "file") or the screen helix table (mode "scrn").
void write_pdb_helix(const Array<std::string>& rnam, const Array<std::string>& rnum, int nr,
                     const Array2<int>& ranges, const Array<int>& helix_class, int iu,
                     std::string_view mode);
// TURN records of row 5 on unit iu.
void write_pdb_turns(const Array2<int>& ranges, int nr, int iu, const Array<std::string>& rnam,
                     const Array<std::string>& rnum);
// SHEET records with their registration (mode "file") or the screen sheet table ("scrn").
void write_pdb_sheet(const sheetstore& st, int iu, const Array<std::string>& rnam,
                     const Array<std::string>& rnum, std::string_view mode);
// The overview table of helices and strands in sequence order.
void print_ss_overview(const Array<std::string>& rnum, const Array2<int>& ranges,
                       const Array<int>& helix_class, const sheetstore& st,
                       const Array<std::string>& rnam, int nr);

// The secondary-structure elements of the selected structures, a hydrogen bond counting when
// present in istr of them: mode "file" writes HELIX, TURN and SHEET records to the open unit
// iunit, "scrn" prints the helix and sheet tables, "oviw" the overview. No selected
// structure is dssp's error, and nothing is written.
void use_ss_data(int istr, int nr, const Array<std::string>& rnam, const Array<std::string>& rnum,
                 int iunit, int na, int nsstr, std::string_view mode);

}  // namespace korva::pdb_sec_struct

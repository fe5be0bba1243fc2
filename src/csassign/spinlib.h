// The spin library and the sequence of the chemical-shift assignment: the backbone distance
// and name equivalence classes of atom names (atomlib_class), the residue types grouped
// into spin groups (reslib_class), and the assignment's view of the residues with their
// coherence ranges and scores (sequence_class). All indices are 1-based.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva::atomlib_class {

// The backbone atom names, 3 characters each.
constexpr std::string_view bbatoms = "N  H  C  CA HA HA2HA3QA ";

// Backbone distance class of an atom name: 0 for a backbone name, else by the letters it
// holds (later rules override earlier ones): 8, 2 for B, 3 for G, 4 for D, 5 for E, 6 for Z,
// 7 when its last H stands at position 2 or later. Trailing blanks are ignored.
int bbdistance(std::string_view name);
// Name equivalence class: 9, 1 for exactly H, 2 for A, 3 for B, G, D, E, Z or a last H at
// position 2 or later, 4 for M (later rules override earlier ones).
int equiv(std::string_view name);
bool test_equivname(std::string_view name1, std::string_view name2);

}  // namespace korva::atomlib_class

namespace korva::reslib_class {

// The spin library: the residue types of the central library, grouped into spin groups
// whose types count as having equivalent spin systems.
struct reslib {
  Array<std::string> names{"names"};    // (t): residue-type name
  Array<int> groupid{"groupid"};        // (t): spin-group number
  Array2<std::string> groups{"groups"};  // (g, j): j-th type name of group g; blank = empty
  int ngroups = 0;                      // groups added so far
  int ntypes = 0;                       // residue types; 0 while not built
  int nres = 0;                         // residues of the sequence when it was built
};

// Builds the library from the central residue library; without a sequence it stays unbuilt.
void init_reslib(reslib& lib);
// Adds one spin group of the given residue-type names. A member already in a group
// ("Overlapping spin groups"), a name that is no residue type ("Residue not in library "),
// a group of more members or more groups than there are residue types are refused with an
// error: ok := false and the library is unchanged. ok is not touched on success.
void add_group(reslib& lib, const Array<std::string>& members, bool& ok);
// groupid: the group number of the types of each added group, and ngroups + 1, + 2, ... for
// the other types in library order.
void make_groupid(reslib& lib);
int get_equivid(const reslib& lib, int t);  // "Unknown spin type" and 0 when it is 0
const std::string& get_resname(const reslib& lib, int t);
inline void del_reslib(reslib& lib) { lib = reslib{}; }

}  // namespace korva::reslib_class

namespace korva::sequence_class {

// The residues as the assignment sees them, each array indexed by the position 1..nres.
struct sequence {
  int nres = 0;
  Array<int> restype{"restype"};        // library residue type
  Array<std::string> resnum{"resnum"};  // residue number text, at most 5 characters
  Array<std::string> resname{"resname"};
  Array<int> spintype{"spintype"};  // spin-group number of the type
  Array<int> firstcoh{"firstcoh"};  // first coherence; 0 until set
  Array<int> lastcoh{"lastcoh"};    // last coherence; -1 until set
  Array<double> score{"score"};     // sum of the scores of its coherences
  Array<double> score3{"score3"};   // score over a window of three residues
  Array<double> avgscore{"avgscore"};  // running average of score; 1.0 at start
  Array<double> varscore{"varscore"};  // running variance; 0.2 (single precision) at start
  bool avgon = false;                  // set by the first update_avgscore
  Array<double> connsum{"connsum"};    // sum of the connectivity values of its coherences
  Array<double> resconn{"resconn"};    // sum of the connectivity fractions, by the scoring
  Array<int> nsolinpop{"nsolinpop"};   // count of the population statistics
  Array<int> nrefbb{"nrefbb"};  // coherences with a reference shift, backbone class 0
  Array<int> nrefsc{"nrefsc"};  // and above 0
  Array<int> evalcount{"evalcount"};  // kept for the evaluation, no initial values
  Array<char> evalflag{"evalflag"};   // likewise
};

// Builds seq from the central data and the numbered spin library and reports it: an empty
// line and "Sequence: n residues" at level 3, then the names ten to a line at level 4.
void init_sequence(sequence& seq, const reslib_class::reslib& lib);
const std::string& get_extnr(const sequence& seq, int r);
void set_atoms(sequence& seq, int r, int first, int last);
// first := firstcoh(r); last := lastcoh(r), or -1 when that is 0.
void get_atomsres(const sequence& seq, int r, int& first, int& last);
// score3 from score: three-residue means, the two-residue mean at each end; a sequence of
// one residue keeps its own score.
void calc_score3res(sequence& seq);
// Running averages: the first call takes the scores, later ones blend in 10 % of them.
void update_avgscore(sequence& seq);
// Appends residue r as (I3,1X,A5) to line, which the caller goes on with.
void print_res(const sequence& seq, int r, std::string& line);
inline void del_sequence(sequence& seq) { seq = sequence{}; }

}  // namespace korva::sequence_class

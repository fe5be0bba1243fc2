// The coherence set of the chemical-shift assignment: one coherence for every atom of the
// central data store that occurs in an expected peak, in atom order, with the map from atoms
// to coherences, and the operations over all coherences (shift copies, the stereo exchange
// of given shifts, the reference check, selections, frequency ranges).
#pragma once

#include <span>

#include "base/array.h"
#include "csassign/coherence.h"
#include "csassign/spinlib.h"

namespace korva::allatoms_class {

struct allatoms {
  Array<atom_class::atom> cohs{"cohs"};  // 1..ncoh; never resized, so twin stays valid
  int ncoh = 0;
  Array<int> cohidx{"cohidx"};     // (atom): its coherence; 0 none
  Array<bool> refused{"refused"};  // (atom): its reference shift was taken by a coherence
  int nrefunrel = 0;               // atoms whose reference shift no coherence took
  Array<double> fmin{"fmin"}, fmax{"fmax"};  // by element kind (H, C, N, P)
};

void init_allcohs2(allatoms& all, int n, int na);
// Builds the set from the expected peaks, the atoms, the shift statistics and the first
// given and reference shift lists; refgiven and shiftsgiven tell whether any coherence got
// a reference or a given shift. ngroups is the number of spectrum groups, resnums the
// residue number texts of the sequence. The shift-list entries of the central store are
// left as they are.
void build_cohs(allatoms& all, const reslib_class::reslib& lib, bool& refgiven,
                bool& shiftsgiven, int ngroups, const Array<std::string>& resnums);
atom_class::atom& get_coh(allatoms& all, int k);
// tol by element from acc in the order H, N, C, P.
void set_acc(allatoms& all, const Array<double>& acc);
void set_stereo(allatoms& all, int c, int a);
// Exchanges the given shifts of stereo partners that fit each other's reference and
// prints "Switch n frequencies" at level 3.
void switch_twincoh(allatoms& all);
void copy_shiftstoassfreq(allatoms& all);
void copy_shiftstofixfreq(allatoms& all);
void copy_shiftstoexpfreq(allatoms& all);
bool test_equivcoh(const allatoms& all, int i, int j);
// The largest difference of residue positions between coherences of the list (0 for none).
int get_seqrange(const Array<atom_class::atom>& cohs, std::span<const int> list);
void get_minmaxfreq(allatoms& all, int nkind);
void save_allcohsass(allatoms& all, int k);
void init_populationc(allatoms& all, int npop);
void check_matchassref(allatoms& all);
void translate_selection(const allatoms& all, const Array<bool>& amask, Array<bool>& cmask);
void select_consol(const allatoms& all, Array<bool>& cmask);
inline void del_allcohs(allatoms& all) { all = allatoms{}; }

}  // namespace korva::allatoms_class

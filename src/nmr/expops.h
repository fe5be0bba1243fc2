// Operations on expected peaks and their candidates that no command reaches: the steps of the
// filing (list look-up, room for new peaks, duplicate removal, key order), another path
// enumeration and neighbour search, the candidate sort, the copy into a peak list, a listing,
// two file layouts, a shift list from the library statistics and the pseudo-atom test.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/array.h"
#include "core/spectradata.h"
#include "nmr/expik.h"

namespace korva::spectradata {

// The dimension compared k-th when expected peaks are ordered: permc(k) for k up to 4, else k.
int perm(int k);
// Atoms a come before atoms b in that key order (equal on all eight keys: false).
bool smaller2(const std::array<int, maxdim>& a, const std::array<int, maxdim>& b);
// Expected peak e1 comes before e2: smaller2 of their atoms.
bool less(const expikrec& e1, const expikrec& e2);

// The expected-peak list of the name (trailing blanks ignored), 0 when none.
int find_listnr(std::string_view name);
// As find_listnr, and a new list of the name and spectrum type k appended when none has it;
// without expected peaks (nexp below 1) all lists are dropped first and the list is 1.
int get_listnr(std::string_view name, int k);
// Room for m new peaks after the block of list l: expik grows by m, the peaks of the later
// lists move back by m, last of l and of the later lists grows by m, nexp by m. The m slots
// after the old end of the block are left for the caller to fill.
void move_exp(int l, int m);
// Reduces each run of equal atoms in the (sorted) block of list l to its member of the
// smallest call, in the run's first slot; the later lists move forward, expik and nexp
// shrink. Gives the number removed.
int remove_doublepeaks(int l);

// The enumeration of the assignments of path p of spectrum type k into cands (emptied first),
// each with the path number, without filing them; the through-space lists must exist when the
// path has the step. expath files what it gives.
void makexppath(int k, int p, pkls& cands);
// The through-space lists of a path for at least smin selected structures (mknoes).
void makexpdist(const specpath& path, int smin);
// Sorts the candidates 1..n by their atoms in the key order of the expected peaks.
void sort_peaksatoms(pkls& cands);

// The "copy" action for the expected-peak list name: its peaks as the rows of a new peak list
// named list, at the shifts of their atoms in the first shift list when prot is set.
// "Cannot copy peaks. No expected peaks for <name>" when there is no such list.
void copy_topeaklist(std::string_view name, std::string_view list, bool prot);
// One line per expected peak (level 2): the residue of its first atom, its list, its 8 atoms
// and its call.
void print_peaks();
// The expected peaks of list l written to file, one line per peak: its number, its atoms,
// "p(exist)=" with ptrans x pobserve and "call=" with its call (expikf), or " imp=" with its
// importance and " nrEq=" with the number of peaks of the list on the same atoms (expikfgar).
// Prints the count with the noun "expected peak", " written to file ", the quoted name, ".".
void expikf(int l, const std::string& file);
void expikfgar(int l, const std::string& file);
// Writes a chemical shift list (prot layout) of the atoms with chemical-shift statistics:
// the mean shift, or with random not 0 a normal deviate about it of the statistics' spread,
// from the seed random (the seed reached goes to the variable "seed"). Parameters
// "random=@i=0 file=*" from the words.
void makprotls(Array<std::string>& words, int& n);
// Whether an atom of element el whose pseudo atom stands for nprot protons, of the library
// atom type atype, is one that expected peaks replace by its pseudo atom: a methyl or NH3
// proton (element 1, 3 protons, a proton bound to a tetrahedral carbon or to a nitrogen).
bool ispseu(int el, int nprot, std::string_view atype);

}  // namespace korva::spectradata

// The measured spectra of the chemical-shift assignment (allspectra_class): one spectrum per
// expected-peak list, slot j for list j, built from the peak lists of the central data store
// with the same name, with per-element frequency ranges over all spectra and small services
// of the scoring and the evaluation.
#pragma once

#include <string>

#include "base/array.h"
#include "csassign/spec.h"

namespace korva::allspectra_class {

struct allspectra {
  Array<spec_class::spec> spectra{"spectra"};  // 1..nspec
  int nspec = 0;
  int npeaks = 0;
  Array<double> minf{"minf"}, maxf{"maxf"};  // by element index H, C, N, P
  // The row map of the central peak rows (1..rows when built): the spectrum and the
  // measured peak within it that each row belongs to; 0 for a row of no spectrum.
  Array<int> rowspec{"rowspec"}, rowpeak{"rowpeak"};
  int pkstamp = 0;  // the change stamp of the central peak rows the map was made at
};

// acc: the tolerances of H, N, C and P in this order. ok is set false on failure, with the
// set left empty.
void build_spectra(allspectra& all, const Array<double>& acc, bool& ok);
void init_allspectra(allspectra& all, int n);
void set_peaknr(allspectra& all, int n);
void calc_minmaxf(allspectra& all);
void set_pexistsum(allspectra& all, const Array<double>& sums);
void get_listspecnames(const allspectra& all, Array<std::string>& names);
void get_listdoubasspeaks(allspectra& all, Array<int>& flags);
// The destructor: a fresh value.
inline void del_allspectra(allspectra& all) { all = allspectra{}; }

}  // namespace korva::allspectra_class

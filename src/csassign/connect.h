// The analyses of an assignment of the chemical-shift assignment (assigndata_class): the
// residue clashes (pairs of residues whose coherences of one element and close frequency
// share assigned measured peaks), the measured peaks two coherences share, and the
// connectivity of a coherence to its neighbours through unambiguous measured peaks.
#pragma once

#include "base/array.h"
#include "base/idlist.h"
#include "csassign/assigndata.h"

namespace korva::assigndata_class {

// The report "Residue clashes (at least 4 atoms)" at level 1: one line per residue with its
// partners of at least 4 clashing coherence pairs ("*" when both neighbouring residue pairs
// clash too, "|" otherwise).
void find_ambiguous(assigndata& data);
// keys := (a fresh list of) asspeak * 1000 + spectrum of each assigned expected peak of coh.
void get_asspeakidsofcoh(assigndata& data, atom_class::atom& coh, peaklist_class::peaklist& keys);
// The assigned expected peaks of a (nassa) and of b (nassb), the expected peaks of a on a
// measured peak that carries one of b (ncommon, each once), and the further coherences of
// those peaks among a's neighbours appended to others. a and b must differ.
void get_comass(assigndata& data, atom_class::atom& a, atom_class::atom& b, int& nassa,
                int& nassb, int& ncommon, peaklist_class::peaklist& others);
// Appends the active expected peaks of coh (of the spectra specs only, when given) to list,
// each once.
void get_peaksofcoh(assigndata& data, atom_class::atom& coh, peaklist_class::peaklist& list,
                    const Array<int>* specs = nullptr);
// The neighbours of coh reached through its assigned expected peaks whose measured peak
// carries no expected peak of another coherence pattern (a twin counts as the same): each
// appended to list once, and its slot of neighcnt (reset first) given pexist / ndim per
// connecting dimension.
void find_connneigh(assigndata& data, atom_class::atom& coh, peaklist_class::peaklist& list);
// The same through every assigned expected peak, shared measured peaks or not, adding to
// neighcnt as it stands.
void find_connneigh3(assigndata& data, atom_class::atom& coh, peaklist_class::peaklist& list);

}  // namespace korva::assigndata_class

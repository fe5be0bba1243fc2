// The writers of the data-file formats that the write command hands its unit to, one slot
// each. The folder that builds a writer fills its slot when it registers, with one
// assignment (wrhook.putlib = putlib;). While a slot is empty the write command reports the
// format as not available, before it opens the file.
//
// Every writer writes to the open unit iu; the counts are what it wrote, for the report.
// Failures are reported through errmsg.
#pragma once

#include <string>
#include <string_view>

namespace korva {

struct wrhooks {
  // Residue library; full false writes atom pointers as names.
  void (*putlib)(int iu, int full) = nullptr;
  // Sequence; pure without cis markers and links.
  void (*putseq)(int iu, bool pure) = nullptr;
  // The current structure as torsion angles, after a header line; fixed angles with fixed.
  void (*putang)(int iu, const std::string& header, bool fixed) = nullptr;
  // Restraint files of the selected restraints.
  void (*putrdc)(int iu, int& count) = nullptr;
  void (*putcsa)(int iu, int& count) = nullptr;  // csa_module::putcsa
  void (*putpcs)(int iu, int& count) = nullptr;
  // Torsion-angle restraints; structures -1 without redac (maxwidth then unset).
  void (*putaco)(int iu, bool xplor, int structures, double maxwidth, int& count) = nullptr;
  void (*putcco)(int iu, bool karplus, int& count) = nullptr;
  void (*putdco)(int iu, bool upper, int kind, bool sorted, bool swapped, bool xplor,
                 bool nocomments, int& nrestr, int& nentries) = nullptr;
  // Peak lists: form 0 XEASY, 1 NMRView, 2 Sparky; spec the value of format.
  void (*putpik)(int iu, int form, const std::string& spec, bool reference, bool names,
                 int& npeaks, int& nassign) = nullptr;
  void (*putass)(int iu, int& npeaks, int& nassign) = nullptr;
  // Chemical shift list `list`: form 1 prot, 2 NMR-STAR, 3 NMR-STAR with details (the
  // NMR-STAR forms only once putstar says the writer has them).
  void (*putpro)(int iu, int list, int form, std::string_view version, bool multiple,
                 int& count) = nullptr;
  bool putstar = false;
  // NEF: data the selection of frames, version the program's, format the format version.
  void (*putnef)(int iu, const std::string& data, const std::string& version,
                 const std::string& format, int list, const std::string& file) = nullptr;
  // The secondary-structure records (HELIX, TURN, SHEET) of the selected structures, a
  // hydrogen bond counting when present in nstruct of them. Without it the full PDB header
  // has none and the option ssf is not available.
  void (*ssrecs)(int iu, int nstruct) = nullptr;
};
inline constinit wrhooks wrhook;

}  // namespace korva

// The readers of the data-file formats that the read command hands its file to, and the
// molecule routines it calls around them, one slot each. The folder that builds a routine
// fills its slot when it registers, with one assignment (rdhook.getseq = getseq;). While a
// slot is empty the read command reports the format as not available, before it changes
// any data.
//
// Every reader reads from the open unit iu; mode is the read command's unknown setting
// (0 error, 1 warning, 2 skip). Failures are reported through errmsg.
#pragma once

#include <string>

namespace korva {

struct rdhooks {
  // Sequence file: replaces the sequence and builds the molecule.
  void (*getseq)(int iu, int mode) = nullptr;
  // The sequence of a conformer (form 0), DG coordinate (1) or PDB file (2, 3).
  void (*extseq)(int iu, int form, const std::string& chains, int mode) = nullptr;
  // One structure into the current structure; line is 0 before the first structure of the
  // file, the line of the next structure after a call, negative at the end of the file.
  void (*getang)(int iu, double& tf, int& line, int mode) = nullptr;
  void (*getcor)(int iu, int& form, const std::string& chains, double& tf, int& line, int mode,
                 int& nmiss, int& nfree) = nullptr;
  // Restraint files: each appends behind the entries present.
  void (*getdco)(int iu, int mode, bool ordered) = nullptr;
  void (*getaco)(int iu, int mode, int type) = nullptr;
  void (*getcco)(int iu, int mode) = nullptr;
  void (*getrdc)(int iu, bool notensor, int mode) = nullptr;
  void (*getcsa)(int iu, int mode) = nullptr;  // csa_module::getcsa
  void (*getpcs)(int iu, int mode) = nullptr;
  // X-PLOR statements; the numbers of distance-restraint entries, angle, RDC and CSA
  // restraints read.
  void (*getxpl)(int iu, bool append, int mode, int& ndis, int& nang, int& nrdc,
                 int& ncsa) = nullptr;
  // A peak list into the list npkl, which the read command has made.
  void (*getpik)(int iu, int mode, const std::string& filter, const std::string& format,
                 double weight, bool integrated, bool assigned, bool intensity,
                 bool killed) = nullptr;
  // A chemical shift list (form 1 prot, 2 NMR-STAR, 3 NMRView) into shift list `list`;
  // count the shifts read.
  void (*getpro)(int iu, int form, bool add, double deviation, int mode, int list,
                 bool multiple, bool index, int& count) = nullptr;
  // NEF chemical shifts into the first shift list.
  void (*getnef)(int iu, int mode) = nullptr;
  // The molecule from the sequence, and its set-up.
  void (*build)() = nullptr;
  void (*iniseq)() = nullptr;
};
inline constinit rdhooks rdhook;

}  // namespace korva

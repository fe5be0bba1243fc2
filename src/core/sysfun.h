// The system functions of the command language: values of the data store read in
// expressions by name. sysfun is declared with the language's other upward hooks
// (lang/hooks.h), so that the evaluator reaches it without knowing the application.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"
#include "lang/hooks.h"

namespace korva {

// The geometry routines of the molecule that system functions measure the current structure
// with (the molecule lies above the data store); the molecule installs them when it
// registers. Angles in radians, structures as for korvadata::coo.
struct sfhooks {
  double (*cdist)(int a, int b, int s) = nullptr;
  double (*bang)(int a, int b, int c, int s) = nullptr;
  double (*tor)(const double* p1, const double* p2, const double* p3, const double* p4) = nullptr;
  void (*angave)(double* values, int n, double& mean, double& sd, double& mean1, double& mean2,
                 double& sd2, int* cluster, bool fold) = nullptr;
  // The target function (tfcalc, tfres), installed by its own registration.
  void (*inifcn)(int mode) = nullptr;
  void (*fcn)(double& f) = nullptr;
  void (*gettfr)(Array<double>& tres) = nullptr;
  // The calculated coupling of RDC group head i in the current structure; errors through
  // errmsg.
  double (*rdcval)(int i) = nullptr;
  // The RMSD of the selected structures over the atoms of a mask, and the statistics kept
  // from its last calculation (negative modes); installed by the bundle analysis.
  double (*armsd)(const Array<bool>& sel, int mode) = nullptr;
  // The scale factor of a calibration function for a reference average distance over the
  // stored peak selection (calscale); failed is set after a reported error. Installed by
  // the peaks and calibration folder.
  double (*calsca)(std::string_view function, double dave, double vmin, bool& failed) = nullptr;
  // The allowed intervals of rotatable angle d (1..ndfree) in the allowed-value grid of the
  // grid search: false while that grid does not exist; else nint intervals (-1 everything
  // allowed, 0 nothing), iv(1, k) and iv(2, k) the lower and upper end of interval k in
  // radians. Installed by the grid search.
  bool (*grint)(int d, int& nint, Array2<double>& iv) = nullptr;
  // The mean score of the population of the chemical-shift assignment, installed by its
  // command.
  const double* csavg = nullptr;
};
inline constinit sfhooks sfhook;

// Atom of an atom text "name residue" or "name.residue" (the residue-number text
// exactly as the sequence has it), 0 when the residue or the atom is not found. The first
// full stop of text becomes a blank. Tries no other spellings and prints nothing.
int iatm(std::string& text);
// The same for a torsion-angle text ("PHI 12"): the angle, or 0.
int iangl(std::string& text);

// The residue-range text of the residues marked in mask(1..nr): runs of consecutive residue
// indices as "first..last", joined by ", " ("1..5, 8, 10..12"); empty without a mark.
void rrstr(const Array<bool>& mask, std::string& text);

}  // namespace korva

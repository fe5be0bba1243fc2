// The central data store: peaks of all peak lists in one table of rows, the peak lists, and
// the chemical shifts of every atom per list. A peak with k assignment alternatives occupies
// k consecutive rows with the same number and list; inpk holds k at the first row and -m at
// the m-th further row. Rows and lists beyond their counts have no meaning.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/array.h"

namespace korva::korvadata {

// Columns of peak-list formats that have no field of their own, one record per row; the
// peak-list reader and writer give the fields their meaning. Column i is width[i - 1].
struct nvpeakrec {
  std::array<float, 8> width{};  // width of each file column
  std::array<float, 8> bound{};  // bound of each file column
  bool volcol = true;            // the volume came from the volume column, not the intensity
  std::string txt1, txt16, txt3;  // texts of 1, 16 and 3 characters
  double volread = 0.0;           // volume column as read
  double intread = 0.0;           // intensity column as read
  int flag0 = 0;
};

// Peak rows 1..npeaks.
inline constinit int npeaks = 0;
inline constinit Array<int> npk{"npk"};           // peak number in its list
inline constinit Array<int> ipkl{"ipkl"};         // peak list of the row
inline constinit Array2<double> ppm{"ppm"};       // (1:8, i): position per dimension (ppm)
inline constinit Array2<int> ipa{"ipa"};          // (1:8, i): assigned atom; 0 none
inline constinit Array2<int> iparef{"iparef"};    // (1:8, i): reference assignment; 0 none
inline constinit Array<double> vol{"vol"};        // volume
inline constinit Array<int> icolor{"icolor"};     // colour code
inline constinit Array<int> ipmap{"ipmap"};       // mapped peak
inline constinit Array<double> qf{"qf"};          // quality factor
inline constinit Array<double> suppik{"suppik"};  // support
inline constinit Array<double> pupl{"pupl"};      // calibrated upper limit; noupl none
inline constinit Array<double> volcon{"volcon"};  // this alternative's part of the volume
inline constinit Array<std::string> intmod{"intmod"};  // integration mode letter
inline constinit Array<int> inpk{"inpk"};         // grouping counter of the alternatives
inline constinit Array<bool> psel{"psel"};        // selected
inline constinit Array<int> istat{"istat"};       // status column
inline constinit Array<nvpeakrec> nvpeak{"nvpeak"};

// Peak lists 1..npkl.
inline constinit int npkl = 0;
inline constinit Array<int> ndim{"ndim"};                // dimensions
inline constinit Array2<int> iperm{"iperm"};             // (1:8, l): file to spectrum order
inline constinit Array2<int> ipel{"ipel"};               // (1:8, l): element observed
inline constinit Array2<double> tolpkl{"tolpkl"};        // (1:8, l): tolerance (ppm)
inline constinit Array<std::string> pklnam{"pklnam"};    // name, the file name (maxfil)
inline constinit Array<int> ipspec{"ipspec"};            // spectrum type; 0 none
inline constinit Array<std::string> cslnam{"cslnam"};    // its shift list's name (maxfil)
inline constinit Array<std::string> specnam{"specnam"};  // spectrum type name (40)
inline constinit Array2<std::string> sw{"sw"};           // (1:8, l): sweep width (20)
inline constinit Array2<std::string> sf{"sf"};           // (1:8, l): frequency (20)
inline constinit Array2<std::string> lab{"lab"};         // (1:8, l): dimension label (20)

// Per atom and list (a, l). The molecule set-up gives the first list's shift columns.
inline constinit Array2<bool> aobs{"aobs"};       // observable in the list
inline constinit Array2<double> acal{"acal"};     // calibration constant
inline constinit Array2<int> iprot{"iprot"};      // entry in the list's shifts; noprot none
inline constinit Array2<double> shift{"shift"};   // shift (ppm); noshft none
inline constinit Array2<double> dshift{"dshift"};  // its tolerance (ppm)
inline constinit Array2<int> iprotr{"iprotr"};    // as iprot, for the reference shift list
inline constinit Array2<double> shiftr{"shiftr"};  // reference shift (ppm); noshft none
inline constinit bool refcsl = false;              // a reference shift list was read

// The shift-entry list 1..ncu: every entry of a shift list read with several values per
// atom, in file order. It survives the reset; the molecule set-up empties it.
inline constinit int ncu = 0;
inline constinit Array<int> iacu{"iacu"};    // atom
inline constinit Array<double> cu{"cu"};     // shift (ppm)
inline constinit Array<double> dcu{"dcu"};   // deviation (ppm)

inline constinit double calcon = 0.0;  // calibration constant of the last calibration

// The change stamp of the peak rows: raised by every change that adds, removes, moves or
// reorders rows (not by a change of the fields within a row) and never lowered, not even by
// a reset, so that whoever keeps row numbers from one command to another can tell that they
// may no longer name the same peaks. The one exception is an action that puts every row back
// as it found it (pikput): it puts the stamp back too, since no one can have taken the stamp
// of the rows it had in between. The row routines below raise it themselves, whenever
// they add, cut or move a row. pkwhat names the change that raised it last: pkact, the name
// that the running action gave its change (pikchg).
inline constinit int pkstamp = 0;
inline constinit std::string pkwhat;
inline constinit std::string pkact;

}  // namespace korva::korvadata

namespace korva {

// Resizes every peak-row array, the records included, for n rows by the rule of the
// growable arrays; the first extent 8 never changes. n below npeaks cuts rows and raises the
// change stamp.
void alopik(int n, int spare);
// Makes row i the empty row: positions nopos, number nopeak, list 0, no assignments, volume
// 0, colour 1, mapped 0, quality 1, support 0, upper limit noupl, volume part 1, mode "e",
// counter 1, selected, status 0, and an empty record. Raises the change stamp: the row is
// a new one.
void inipik(int i);
// Copies every field of row i to row j; for j other than i the change stamp is raised.
void coppik(int i, int j);
// Keeps rows 1..n, n at most npeaks: npeaks becomes n and the arrays are trimmed to it; the
// change stamp is raised when rows go.
void pikcut(int n);
// Sizes the per-list arrays to npkl lists and the per-atom ones to (na, npkl). When the
// number of lists the arrays held grew, the new last list starts empty (shifts noshft) if
// there was none before, else as a copy of the previous last list's shifts, reference
// shifts, calibration constants and shift-list name.
void alopkl();
// Empties the peak rows, releases the per-list arrays and zeroes their counts.
void delpik();
// Names the change of the peak rows that the running action makes ("peaks delete", ...):
// the row routines raise the change stamp under this name. Raises nothing itself, so that
// an action that leaves the rows as they were leaves the stamp too.
inline void pikchg(std::string_view what) { korvadata::pkact = what; }
// Raises the change stamp of the peak rows under the name of the running action.
inline void pikup() {
  ++korvadata::pkstamp;
  korvadata::pkwhat = korvadata::pkact;
}
// Raises the change stamp of the peak rows for the change what, for rows changed by hand
// rather than through the row routines.
inline void pikmov(std::string_view what) {
  pikchg(what);
  pikup();
}
// The change stamp of the peak rows and the names of the change that raised it last and of
// the running action's change, as an action found them (pikget). An action that gives up
// and puts every row back as it was puts these back too (pikput), so that the keepers of
// row numbers take the rows as unchanged, which they are.
struct pikmark {
  int stamp = 0;
  std::string what, act;
};
inline pikmark pikget() { return {korvadata::pkstamp, korvadata::pkwhat, korvadata::pkact}; }
inline void pikput(const pikmark& m) {
  korvadata::pkstamp = m.stamp;
  korvadata::pkwhat = m.what;
  korvadata::pkact = m.act;
}

}  // namespace korva

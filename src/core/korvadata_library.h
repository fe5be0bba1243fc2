// The central data store: the residue library (atom types, and per residue type its atoms,
// covalent geometry, torsion angles and chemical-shift statistics), the library directory
// and the allocation status of the data groups. The library survives the reset (dstroy).
//
// Per-atom and per-angle fields of a type are indexed (k, t): k the atom or angle within the
// type (numbers within the type), t the type. Entries of a type beyond its own nat and ndih
// are not part of it.
#pragma once

#include <string>

#include "base/array.h"

namespace korva::korvadata {

inline constinit std::string libdir;  // the library directory (KORVALIB), at most maxfil
inline constinit int im = 0;          // status of the last allocation or release of a group

inline constinit int naa = 0;     // residue types
inline constinit int nattyp = 0;  // atom types
inline constinit int maxat = 0;   // most atoms of any type: first extent of the per-atom arrays
inline constinit int maxdih = 0;  // most angles of any type: first extent of the per-angle arrays

// Atom types 1..nattyp.
inline constinit Array<std::string> attyp{"attyp"};  // name (5 characters)
inline constinit Array<double> atrad{"atrad"};       // van der Waals radius (Angstrom)
inline constinit Array<int> iatel{"iatel"};          // element number; 0 pseudo atom
inline constinit Array<int> iathb{"iathb"};          // hydrogen-bond class

// Residue types 1..naa.
inline constinit Array<std::string> aatyp{"aatyp"};    // entry keyword ("RESID" for a residue)
inline constinit Array<std::string> aanam{"aanam"};    // current name
inline constinit Array<std::string> aanaml{"aanaml"};  // name as read from the library file
inline constinit Array<int> nat{"nat"};                // atoms, pseudo and overlap atoms included
inline constinit Array<int> ndih{"ndih"};              // torsion angles
// Own atoms of the type are ifirat..lasat; those before are overlap atoms of the preceding
// residue, those after of the following one.
inline constinit Array<int> ifirat{"ifirat"};
inline constinit Array<int> lasat{"lasat"};

// Torsion angles (k, t), k = 1..maxdih.
inline constinit Array2<std::string> dihnam{"dihnam"};  // current name
inline constinit Array2<std::string> dinaml{"dinaml"};  // name as read from the library file
inline constinit Array3<int> idihat{"idihat"};          // (1:4, k, t): the four defining atoms
inline constinit Array2<int> ldihat{"ldihat"};          // last atom moved by the angle; 0 none

// Atoms (k, t), k = 1..maxat.
inline constinit Array2<std::string> atnam{"atnam"};    // current name
inline constinit Array2<std::string> atnaml{"atnaml"};  // name as read from the library file
inline constinit Array2<int> iattyp{"iattyp"};          // atom type
inline constinit Array3<double> coord{"coord"};         // (1:3, k, t): standard coordinates
inline constinit Array3<int> icon{"icon"};              // (1:4, k, t): bound atoms; 0 none
inline constinit Array2<int> ipatom{"ipatom"};          // pseudo atom of the atom; 0 none
// Observed shifts behind cstab; the molecule uses the statistics only from 5 on.
inline constinit Array2<int> ncstab{"ncstab"};
// (1:4, k, t): shift statistics (ppm): mean, standard deviation and two further values.
inline constinit Array3<double> cstab{"cstab"};

}  // namespace korva::korvadata

namespace korva {

// Sizes every array of the library for the given counts, exactly (spare 0): the overlapping
// contents keep their indices, new elements are empty. The spectrum types are resized to
// nspec records, keeping records 1..min(old, nspec). Sets no count.
void alolib(int nattyp, int naa, int maxdih, int maxat, int nspec);
// Copies residue type i into slot j, field by field for the atoms and angles of type i;
// entries of slot j beyond them keep their contents. Spectrum types are not copied.
void copaa(int i, int j);

}  // namespace korva

// The central data store: the molecule built from the sequence and the library. The sequence,
// the residues, atoms, bonds, links and torsion angles, the torsion-angle tree and the
// per-atom tables. The building of a molecule allocates these arrays with their exact
// extents (the links and pseudo atoms resize their own); the reset (dstroy) releases them,
// except the sequence and the per-residue arrays the building remakes itself.
//
// Atoms of residue r are ifira(r)..ifira(r+1)-1; the torsion angles of residue r occupy the
// residue-order positions ifird(r)..ifird(r+1)-1, and idord(p) is the angle at position p.
// After the tree is built, angles 1..ndfree are the rotatable ones in residue order and the
// fixed ones follow. Pseudo atoms are atoms of element 0.
#pragma once

#include <string>

#include "base/array.h"
#include "core/korvadata_library.h"

namespace korva::korvadata {

// Sequence and residues 1..nr.
inline constinit int nr = 0;                     // residues; 0 no sequence
inline constinit Array<std::string> rnam{"rnam"};  // residue name (5 characters)
// Residue number text (6 characters), possibly with a chain prefix and a suffix.
inline constinit Array<std::string> rnum{"rnum"};
inline constinit Array<bool> cis{"cis"};        // the peptide bond of the residue starts at 0
inline constinit Array<int> irlib{"irlib"};     // library entry of the residue
inline constinit Array<std::string> rnaml{"rnaml"};  // the entry's name as read from the file
inline constinit Array<int> ifira{"ifira"};     // 1..nr+1: first atom; ifira(nr+1) = na+1
inline constinit Array<int> ifird{"ifird"};     // 1..nr+1: first angle position; nd+1 at the end
inline constinit Array<int> ichain{"ichain"};   // chain number, 1 for the first residue
inline constinit Array<int> irlev{"irlev"};     // level: r + ichain(r) * (leveli + 1)
inline constinit int leveli = 0;                // length of the longest chain minus one
inline constinit Array<int> irmol{"irmol"};     // molecule of a symmetric multimer; 0 none
inline constinit int nmol = 0;                  // molecules
inline constinit int nlink = 0;                 // covalent links in ialink
inline constinit int nlink0 = 0;                // links read with the sequence
// (1:2, link): the two atoms of each link, those of the sequence file first.
inline constinit Array2<int> ialink{"ialink"};

// Atoms 1..na, pseudo atoms included.
inline constinit int na = 0;                       // 0 when no molecule exists
inline constinit Array<int> iar{"iar"};            // residue
inline constinit Array<std::string> anam{"anam"};  // current name (swapping exchanges partners')
inline constinit Array<std::string> anaml{"anaml"};  // name as read from the library file
inline constinit Array<std::string> anamo{"anamo"};  // name at the build, the one files get
inline constinit Array<int> iatyp{"iatyp"};        // library atom type
// Element number: 1 hydrogen, 0 pseudo atom; above 110 no chemical element, from 900 up a
// type that may stand as an overlap atom.
inline constinit Array<int> iael{"iael"};
inline constinit Array<int> iaq{"iaq"};  // pseudo atom that represents the atom; 0 none
// (entry position, r): molecule atom at each library position of residue r; 0 before the
// chain start, above na past its end.
inline constinit Array2<int> joffst{"joffst"};
inline constinit Array<double> amass{"amass"};  // mass
inline constinit int masmod = 2;                // 1 masses atom by atom; else unit masses
inline constinit double totmas = 0.0;           // mass of the rigid units of the tree
inline constinit Array<double> arad0{"arad0"};  // van der Waals radius of the atom type
inline constinit Array<double> arad{"arad"};    // van der Waals radius in use
inline constinit Array<int> iavgrp{"iavgrp"};   // van der Waals group; below 1 no repulsion
inline constinit Array<bool> asel{"asel"};      // current atom selection
inline constinit Array<double> adisp{"adisp"};  // displacement in the selected structures
inline constinit Array<int> iamol{"iamol"};     // molecule of the atom in a multimer; 0 none
inline constinit Array2<int> iasym{"iasym"};    // (a, molecule): symmetry-equivalent atom; 0 none
// (molecule, molecule): class of the ordered pair, pairs of one class being equivalent
// contacts; by default 1 within a molecule and 2 between two. A negative class marks a pair
// excluded from the contacts.
inline constinit Array2<int> ipp{"ipp"};
inline constinit int ippmax = 0;                // largest class given explicitly
inline constinit Array<int> iah{"iah"};         // heavy atom carrying the atom; 0 none
inline constinit Array2<int> iqa{"iqa"};        // (member, a): members of a pseudo atom
inline constinit Array<int> nqa{"nqa"};         // members of a pseudo atom; 0 other atoms
inline constinit Array<int> nqa1{"nqa1"};       // leading members of positive element
inline constinit Array<int> numpro{"numpro"};   // protons the atom stands for
inline constinit Array<double> pacorr{"pacorr"};  // largest pseudo atom to member distance
// Stereo partner, swap partner and swappable-pair identifier; a negative partner marks a
// pair assigned stereospecifically.
inline constinit Array<int> iap{"iap"};
inline constinit Array<int> iapg{"iapg"};
inline constinit Array<int> iap1{"iap1"};

// Bonds, links and hydrogen-bond labels. A label of ownlab + atom number is the atom's own,
// which no other atom carries.
constexpr int ownlab = 100000;
inline constinit Array<int> nbond{"nbond"};    // covalent partners, at most 4
inline constinit Array2<int> ibond{"ibond"};   // (1:4, a): partners; slots after nbond 0
inline constinit Array<int> nalik{"nalik"};    // highest link layer near the atom; 0 none
inline constinit int malik = 0;                // link layers: first extent of isbond, icntct
inline constinit Array2<int> isbond{"isbond"};  // (layer, a): link number or own label
inline constinit Array2<int> icntct{"icntct"};  // (layer, a): link contacts or own label
inline constinit Array<int> ihbond{"ihbond"};   // hydrogen-bond class or own label

// Torsion angles 1..nd.
inline constinit int nd = 0;
inline constinit Array<int> idr{"idr"};              // residue
inline constinit Array<std::string> dnam{"dnam"};    // current name
inline constinit Array<std::string> dnaml{"dnaml"};  // name as read from the library file
// (1:4, -1:nd): the defining atoms; 0 before the chain start, na+1 past its end; columns -1
// and 0 are the base of the tree.
inline constinit Array2<int> ida{"ida"};
inline constinit Array<int> lda{"lda"};        // -1:nd: last atom moved, at most na+1
inline constinit Array<int> idord{"idord"};    // 0:nd: angle at residue-order position p
inline constinit Array<double> dval0{"dval0"};  // value in the library coordinates (radians)
inline constinit Array<double> dinvbl{"dinvbl"};  // reciprocal length of the rotation bond
inline constinit Array<bool> drigid{"drigid"};  // the angle is held fixed
inline constinit Array<bool> dsel{"dsel"};      // current angle selection
inline constinit Array2<int> idsym{"idsym"};    // (d, molecule): symmetry-equivalent angle; 0 none
inline constinit int mdihat = 1;   // library position of the first residue's missing first atom
inline constinit int ndihat = 0;   // library position of the last residue's missing fourth atom
inline constinit int ida1 = 0;     // substitute first atom of angle 1
inline constinit double dcorr1 = 0.0;  // torsion the substitute first atom adds (radians)
inline constinit int ida4 = 0;     // substitute fourth atom of the last angle in residue order
inline constinit double dcorr4 = 0.0;  // torsion the substitute fourth atom gives (radians)
inline constinit Array2<double> coo0{"coo0"};  // (1:3, 0:na): coordinates in the unit's frame

// The torsion-angle tree. Unit d (1..ndfree) holds the atoms placed by rotatable angle d;
// units -1 and 0 form the base that moves with the whole molecule only.
inline constinit int ndfree = 0;                // rotatable angles
inline constinit Array<int> iprev{"iprev"};     // -1:ndfree: parent unit; iprev(-1) = -2
inline constinit Array<int> iaunit{"iaunit"};   // 0:na: unit of each atom
inline constinit Array<int> iarb{"iarb"};       // block number for the steric pair lists
inline constinit Array<int> idgen{"idgen"};     // rotatable angles in placing order
inline constinit Array<int> ndgen{"ndgen"};     // generation boundaries in idgen
inline constinit int ngen = 0;                  // generations
// (1:4, -1:ndfree): rows 1, 2 and 3 of the 3 x 4 transform of each unit.
inline constinit Array2<double> g1{"g1"};
inline constinit Array2<double> g2{"g2"};
inline constinit Array2<double> g3{"g3"};
inline constinit Array2<double> tinert{"tinert"};  // (1:7, 0:ndfree): mass and inertia
inline constinit Array2<double> com{"com"};        // (1:3, 0:ndfree): centre of mass
inline constinit Array2<double> r0{"r0"};  // (1:12, 0:ndfree): frame of each unit in its parent's
// (bin, rotatable angle): structures per bin of the angle statistics; absent until made.
inline constinit Array2<int> iallow{"iallow"};

// Chemical-shift statistics per atom (the shift columns per peak list are with the peaks).
inline constinit Array<int> ncstat{"ncstat"};     // database entries behind cstat; 0 below 5
inline constinit Array2<double> cstat{"cstat"};   // (1:6, a): statistics, row 1 mean, 2 spread

inline constinit int nsel = 0;  // count of the last selection

}  // namespace korva::korvadata

namespace korva {

// Releases the arrays of the molecule, the tree and the per-atom tables, and zeroes the
// counts that size them (rotatable angles, generations, link layers, molecules, the last
// selection). The sequence, na, nd and nr stay: the building of a molecule sets na and nd
// before the reset.
void delmol();

}  // namespace korva

// The central data store: the restraint classes. Each class has a count and parallel arrays
// indexed 1 to at least that count; entries beyond the count have no meaning. Readers grow
// the arrays with spare room and trim them at the end; the resize routines set no count.
//
// Grouping counters (indco, inaco, incco, inrdc, inpcs): the first entry of a group of k
// consecutive entries that form one restraint holds k (1 for an entry alone), its m-th
// further entry -m. A distance restraint carries its bound at the first entry and 0 at the
// further ones. Every routine here copies the counters unchanged.
#pragma once

#include "base/array.h"

namespace korva::korvadata {

// Distance restraints 1..ndco (an ambiguous restraint with k assignments uses k entries).
inline constinit int ndco = 0;
inline constinit int indcap = 0;  // set by a reader when any entry carries a cap
inline constinit Array2<int> idcoa{"idcoa"};  // (1:2, i): the two atoms, in sorta order
// Bound (Angstrom): positive an upper limit, negative a lower limit stored negated, 0 a
// further assignment of the restraint that starts at the group's first entry.
inline constinit Array<double> dco{"dco"};
inline constinit Array<double> weidco{"weidco"};  // weight
inline constinit Array<double> supdco{"supdco"};  // support
inline constinit Array<double> qfdco{"qfdco"};    // quality factor
inline constinit Array<int> indco{"indco"};       // grouping counter
inline constinit Array<int> idcpk{"idcpk"};       // peak the restraint came from; 0 none
inline constinit Array<double> dcocap{"dcocap"};  // cap of the violation; nocap none
inline constinit Array<int> icombi{"icombi"};     // combination class
inline constinit Array<bool> dcosel{"dcosel"};    // selected

// Torsion-angle restraints 1..naco.
inline constinit int naco = 0;
inline constinit Array<int> iacod{"iacod"};  // the restrained torsion angle
// (1:2, i): lower and upper limit (radians, 0 to 2 pi); the range may wrap through 0.
inline constinit Array2<double> aco{"aco"};
inline constinit Array<int> inaco{"inaco"};        // grouping counter ("OR")
inline constinit Array<double> acowid{"acowid"};   // 2 / width of the allowed range
inline constinit Array<double> weiaco{"weiaco"};   // weight
inline constinit Array<int> iactyp{"iactyp"};      // type; counts up to the variable aco_type

// Scalar couplings 1..ncco.
inline constinit int ncco = 0;
inline constinit Array2<int> iccoa{"iccoa"};      // (1:2, i): the coupled atoms
inline constinit Array<double> cco{"cco"};        // observed coupling (Hz)
inline constinit Array<int> incco{"incco"};       // grouping counter ("&", "AND": averaged)
inline constinit Array<double> tolcco{"tolcco"};  // tolerance (Hz)
inline constinit Array<double> weicco{"weicco"};  // weight
inline constinit Array2<double> ckar{"ckar"};     // (1:3, i): Karplus A, B, C
inline constinit Array<bool> ccosel{"ccosel"};    // selected

// Residual dipolar couplings 1..nrdc.
inline constinit int nrdc = 0;
inline constinit Array2<int> irdca{"irdca"};      // (1:2, i): atoms of the vector
inline constinit Array<double> rdc{"rdc"};        // observed coupling (Hz)
inline constinit Array<int> inrdc{"inrdc"};       // grouping counter
inline constinit Array<double> tolrdc{"tolrdc"};  // tolerance (Hz)
inline constinit Array<double> weirdc{"weirdc"};  // weight
inline constinit Array<double> rdcsca{"rdcsca"};  // dipolar scaling factor of the pair
inline constinit Array<int> irdct{"irdct"};       // alignment tensor of the coupling
inline constinit Array<bool> rdcsel{"rdcsel"};    // selected

// Pseudocontact shifts 1..npcs.
inline constinit int npcs = 0;
inline constinit Array<int> ipcsa{"ipcsa"};       // the atom whose shift is restrained
inline constinit Array<double> pcs{"pcs"};        // observed shift (ppm)
inline constinit Array<int> inpcs{"inpcs"};       // grouping counter (averaged)
inline constinit Array<double> tolpcs{"tolpcs"};  // tolerance (ppm)
inline constinit Array<double> weipcs{"weipcs"};  // weight
inline constinit Array<int> ipcst{"ipcst"};       // tensor (sample, metal centre)
inline constinit Array<bool> pcssel{"pcssel"};    // selected

// Chemical shift anisotropy restraints 1..ncsa and tensors 1..ntensor; the CSA module
// resizes and copies the restraints.
inline constinit int ncsa = 0;
inline constinit int ntensor = 0;
inline constinit Array2<int> icsaa{"icsaa"};   // (1:3, i): the nucleus and its frame atoms
inline constinit Array<double> csa{"csa"};
inline constinit Array<double> tolcsa{"tolcsa"};
inline constinit Array<double> weicsa{"weicsa"};
inline constinit Array<int> icsat{"icsat"};    // tensor
inline constinit Array<bool> csasel{"csasel"};
inline constinit Array<double> csamag{"csamag"};      // magnitude of each tensor
inline constinit Array<double> csarho{"csarho"};      // rhombicity
inline constinit Array2<int> tenatoms{"tenatoms"};    // (1:4, t): axis atoms, then the origin
inline constinit Array3<double> tennormals{"tennormals"};  // (3, 3, t): unit axes
inline constinit Array3<double> csae{"csae"};  // (3, 3, i): axes of each restraint's tensor
inline constinit Array3<double> csaf{"csaf"};  // (3, 3, i): those axes in the tensor frame
inline constinit Array<int> iaviol{"iaviol"};  // violated restraints, 1..jcsa
inline constinit Array<double> aviol{"aviol"};

// Alignment tensors of the couplings 1..nrten, and the evaluation's work arrays.
inline constinit int nrten = 0;
inline constinit bool useten = true;          // couplings from the tensor frames, else fitted
inline constinit Array<int> irten{"irten"};   // tensor number as named in files, at least 1
inline constinit Array<double> rdcmag{"rdcmag"};  // magnitude (Hz)
inline constinit Array<double> rdcrho{"rdcrho"};  // rhombicity
inline constinit Array2<int> irtena{"irtena"};    // (1:4, t): AX, AY, AZ, A0; 0 not found
inline constinit Array3<double> rtene{"rtene"};   // (3, 3, t): unit axes
inline constinit Array2<double> rdce{"rdce"};     // (1:3, i): unit internuclear vector
inline constinit Array2<double> rdcf{"rdcf"};     // (1:3, i): its cosines with the axes
inline constinit Array<int> irviol{"irviol"};     // violated couplings, 1..jrdc
inline constinit Array<double> rviol{"rviol"};

// Pseudocontact-shift tensors 1..npten, and the evaluation's work arrays.
inline constinit int npten = 0;
inline constinit Array<int> ipgrp{"ipgrp"};       // sample number
inline constinit Array<double> pcsmag{"pcsmag"};  // axial magnitude
inline constinit Array<double> pcsrho{"pcsrho"};  // rhombicity
inline constinit Array2<int> iptena{"iptena"};    // (1:4, t): axis atoms, then the metal
inline constinit Array3<double> ptene{"ptene"};   // (3, 3, t): unit axes
inline constinit Array2<double> pcsd{"pcsd"};     // (t, i): 1 / r^2
inline constinit Array3<double> pcse{"pcse"};     // (3, t, i): unit vector to the metal
inline constinit Array3<double> pcsf{"pcsf"};     // (3, t, i): its cosines with the axes
inline constinit Array<int> ipviol{"ipviol"};     // violated shifts, 1..jpcs
inline constinit Array<double> pviol{"pviol"};

// Identity and distance-symmetry restraints of symmetric multimers.
inline constinit int nide = 0;
inline constinit Array2<int> ided{"ided"};        // (1:2, i): two torsion angles, smaller first
inline constinit Array<double> diviol{"diviol"};  // their difference
inline constinit int nsyd = 0;
inline constinit Array2<int> isyda{"isyda"};      // (1:4, i): d(1, 2) must equal d(3, 4)
inline constinit Array2<double> dsyd{"dsyd"};     // (1:2, i): the two current distances
inline constinit Array<double> syviol{"syviol"};  // their difference

// Radius-of-gyration restraints 1..ngyr: atoms of g are iagyr(nagyr(g-1)+1..nagyr(g)), pairs
// igyra(1:2, ngyra(g-1)+1..ngyra(g)).
inline constinit int ngyr = 0;
inline constinit Array2<double> gyr{"gyr"};     // (1:2, g): lower and upper bound (Angstrom)
inline constinit Array<int> nagyr{"nagyr"};     // 0:ngyr
inline constinit Array<int> iagyr{"iagyr"};
inline constinit Array<int> ngyra{"ngyra"};     // 0:ngyr
inline constinit Array2<int> igyra{"igyra"};
inline constinit Array<double> dgyr{"dgyr"};    // work value per pair
inline constinit Array<int> igviol{"igviol"};   // violated restraints, 1..jgyr
inline constinit Array<double> gyviol{"gyviol"};

// Accessibility restraints 1..nacs: pairs of r are iacsa(1:2, nacsa(r-1)+1..nacsa(r)).
inline constinit int nacs = 0;
inline constinit Array<int> iaacs{"iaacs"};     // the restrained atom
inline constinit Array2<double> acs{"acs"};     // (1:2, r): lower and upper bound
inline constinit Array<int> nacsa{"nacsa"};     // 0:nacs
inline constinit Array2<int> iacsa{"iacsa"};
inline constinit Array<double> dacs{"dacs"};    // work value per pair
inline constinit Array<int> isviol{"isviol"};   // violated restraints, 1..jacs
inline constinit Array<double> acviol{"acviol"};

}  // namespace korva::korvadata

namespace korva {

// Resize a class's arrays for n entries with the rule of the growable arrays (spare > 0
// grows only when fewer than n exist; 0 sets exactly n); the small first extents never
// change. Leading entries keep their values; new ones are empty.
void alodco(int n, int spare);
void aloaco(int n, int spare);
void alocco(int n, int spare);
void alordc(int n, int spare);
void alopcs(int n, int spare);
void alocsa(int n, int spare);  // the six CSA restraint arrays; tensors untouched
// Makes distance restraint i the empty entry: atoms noatom, bound nobnd, weight 1, support
// 0, peak 0, quality 1, counter 1, cap nocap, combination 0, selected.
void inidco(int i);
// Copy every field of entry i to index j; entry i and all others are unchanged.
void copdco(int i, int j);
void copaco(int i, int j);
void copcco(int i, int j);
void coprdc(int i, int j);
void coppcs(int i, int j);
void copcsa(int i, int j);
// Empties every restraint class and zeroes its counts: the classes above and the CSA
// restraints (emptied by their module's own routine when it is present), the tensors, the
// multimer, gyration and accessibility restraints with their work and violation arrays.
void delrst();

}  // namespace korva

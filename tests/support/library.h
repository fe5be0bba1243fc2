// Test support: a small residue library filled into the data store in code, and an empty
// molecule. The backbone type has the layout of a library residue: the carbonyl carbon,
// oxygen and alpha carbon of the residue before it (positions 1 to 3), its own atoms, and
// the nitrogen of the residue after it.
#pragma once

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "core/korvadata.h"

namespace korva::testsupport {

struct latom {
  std::string name, type;
  double x, y, z;
  std::array<int, 4> con;  // neighbours as positions of the type; 0 none
  int pseudo;              // position of the pseudo atom; 0 none
};
struct langle {
  std::string name;
  std::array<int, 4> at;
  int last;  // last position moved; 0 the rest of the chain
};
struct ltype {
  std::string key, name;
  int ifirat, lasat;
  std::vector<langle> ang;
  std::vector<latom> atm;
};

// Atom types: name, radius, hydrogen-bond class, element.
struct ltypat {
  const char* name;
  double rad;
  int hb, el;
};
inline const ltypat atomtypes[] = {
    {"PSEUD", 0.0, 0, 0},  {"H_AMI", 0.95, 1, 1}, {"H_ALI", 0.95, 0, 1},
    {"C_ALI", 1.5, 0, 6},  {"C_BYL", 1.5, 0, 6},  {"N_AMI", 1.3, 0, 7},
    {"O_BYL", 1.35, -1, 8}, {"S_SUL", 1.57, 0, 16}, {"DUMMY", 0.0, 0, 900},
};

// The backbone type under a name: N H CA CB HB1 HB2 QB C O as its own atoms 4 to 12, with
// the angles OMEGA, PHI, CHI1 (moving HB1, HB2, QB) and PSI. Coordinates in Angstrom.
inline ltype bbtype(const std::string& name) {
  return {"RESID",
          name,
          4,
          12,
          {{"OMEGA", {3, 1, 4, 6}, 0},
           {"PHI", {1, 4, 6, 11}, 0},
           {"CHI1", {4, 6, 7, 8}, 10},
           {"PSI", {4, 6, 11, 13}, 0}},
          {{"C", "C_BYL", 0.0, 0.0, 0.0, {2, 3, 4, 0}, 0},
           {"O", "O_BYL", -0.6043, 0.0, -1.0455, {1, 0, 0, 0}, 0},
           {"CA", "C_ALI", 1.5068, 0.0, 0.0, {1, 0, 0, 0}, 0},
           {"N", "N_AMI", -0.5868, 0.0, 1.1925, {1, 5, 6, 0}, 0},
           {"H", "H_AMI", -0.0134, 0.0, 2.0220, {4, 0, 0, 0}, 0},
           {"CA", "C_ALI", -2.0477, 0.0, 1.3331, {4, 7, 11, 0}, 0},
           {"CB", "C_ALI", -2.4168, 0.0, 2.8173, {6, 8, 9, 0}, 0},
           {"HB1", "H_ALI", -2.0053, -0.8901, 3.2947, {7, 0, 0, 0}, 10},
           {"HB2", "H_ALI", -2.0055, 0.8901, 3.2932, {7, 0, 0, 0}, 10},
           {"QB", "PSEUD", -2.0054, 0.0, 3.2940, {0, 0, 0, 0}, 0},
           {"C", "C_BYL", -2.6170, 1.2299, 0.6746, {6, 12, 13, 0}, 0},
           {"O", "O_BYL", -1.9663, 2.2461, 0.6271, {11, 0, 0, 0}, 0},
           {"N", "N_AMI", -3.8413, 1.1124, 0.1711, {11, 0, 0, 0}, 0}}};
}

// The library of the given types, with the atom types above; no spectrum types.
inline void library(const std::vector<ltype>& types) {
  using namespace korvadata;
  int nt = static_cast<int>(std::size(atomtypes)), n = static_cast<int>(types.size());
  int mat = 0, mdh = 0;
  for (const ltype& t : types) {
    mat = std::max(mat, static_cast<int>(t.atm.size()));
    mdh = std::max(mdh, static_cast<int>(t.ang.size()));
  }
  naa = nattyp = maxat = maxdih = 0;
  spectradata::nspec = 0;
  alolib(0, 0, 0, 0, 0);
  alolib(nt, n, mdh, mat, 0);
  nattyp = nt;
  naa = n;
  maxat = mat;
  maxdih = mdh;
  for (int i = 1; i <= nt; ++i) {
    attyp(i) = atomtypes[i - 1].name;
    atrad(i) = atomtypes[i - 1].rad;
    iathb(i) = atomtypes[i - 1].hb;
    iatel(i) = atomtypes[i - 1].el;
  }
  for (int k = 1; k <= n; ++k) {
    const ltype& t = types[k - 1];
    aatyp(k) = t.key;
    aanam(k) = aanaml(k) = t.name;
    ifirat(k) = t.ifirat;
    lasat(k) = t.lasat;
    ndih(k) = static_cast<int>(t.ang.size());
    nat(k) = static_cast<int>(t.atm.size());
    for (int j = 1; j <= ndih(k); ++j) {
      const langle& g = t.ang[j - 1];
      dihnam(j, k) = dinaml(j, k) = g.name;
      for (int i = 1; i <= 4; ++i) idihat(i, j, k) = g.at[i - 1];
      ldihat(j, k) = g.last;
    }
    for (int a = 1; a <= nat(k); ++a) {
      const latom& m = t.atm[a - 1];
      atnam(a, k) = atnaml(a, k) = m.name;
      iattyp(a, k) = 0;
      for (int i = 1; i <= nt; ++i)
        if (m.type == atomtypes[i - 1].name) iattyp(a, k) = i;
      coord(1, a, k) = m.x;
      coord(2, a, k) = m.y;
      coord(3, a, k) = m.z;
      for (int c = 1; c <= 4; ++c) icon(c, a, k) = m.con[c - 1];
      ipatom(a, k) = m.pseudo;
      ncstab(a, k) = 0;
      for (int i = 1; i <= 4; ++i) cstab(i, a, k) = 0.0;
    }
  }
}

// No sequence and no molecule.
inline void nomol() {
  using namespace korvadata;
  dshook = {};
  nr = 0;
  nlink = nlink0 = 0;
  na = nd = 0;
  dstroy();
}

}  // namespace korva::testsupport

// Test support: a three-residue molecule with what the selection language reads, filled by
// hand: ALA 1 and GLY 2 in chain 1, VAL 3 in chain 2; bonds, carrying atoms, pseudo atoms
// and proton counts as the pseudo-atom set-up gives them, the stereo pairs of GLY HA2/HA3
// and of the VAL methyl groups, atom types by element, coordinates, shifts of a few atoms
// in the shift list of peak list 1, and five torsion angles. Atoms are found by name and
// residue with at(); masks are written as texts of "name:residue" items with names().
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "../support/handmol.h"
#include "base/array.h"
#include "base/limits.h"
#include "core/korvadata.h"
#include "core/selectdata.h"

namespace korva::testsupport {

// Atom a (0 when none) by name and residue.
inline int at(std::string_view name, int res) {
  using namespace korvadata;
  for (int a = ifira(res); a < ifira(res + 1); ++a)
    if (anam(a) == name) return a;
  return 0;
}

inline int angle(std::string_view name, int res) {
  using namespace korvadata;
  for (int d = 1; d <= nd; ++d)
    if (dnam(d) == name && idr(d) == res) return d;
  return 0;
}

// The items of a mask over atoms (mode 1) or angles (mode 2) as "name:residue", blank
// separated, in index order.
inline std::string names(const Array<bool>& m, int mode = 1) {
  using namespace korvadata;
  std::string s;
  const int n = mode == 1 ? na : nd;
  for (int i = 1; i <= n; ++i) {
    if (!m(i)) continue;
    if (!s.empty()) s += ' ';
    s += (mode == 1 ? anam(i) : dnam(i)) + ":" + rnum(mode == 1 ? iar(i) : idr(i));
  }
  return s;
}

// The names of every atom but those listed ("name:residue" items).
inline std::string allbut(const std::string& list) {
  Array<bool> m{"m"};
  lalo(m, korvadata::na, 0);
  m.fill(true);
  std::size_t b = 0;
  while (b < list.size()) {
    std::size_t e = list.find(' ', b);
    if (e == std::string::npos) e = list.size();
    const std::string item = list.substr(b, e - b);
    const std::size_t c = item.find(':');
    m(at(item.substr(0, c), std::stoi(item.substr(c + 1)))) = false;
    b = e + 1;
  }
  return names(m);
}

inline void selmol() {
  using namespace korvadata;
  handmol({
      {"ALA",
       "1",
       {{"N", 7}, {"H"}, {"CA", 6}, {"HA"}, {"CB", 6}, {"HB1"}, {"HB2"}, {"HB3"}, {"QB", 0},
        {"C", 6}, {"O", 8}},
       {"PHI", "PSI"}},
      {"GLY",
       "2",
       {{"N", 7}, {"H"}, {"CA", 6}, {"HA2"}, {"HA3"}, {"QA", 0}, {"C", 6}, {"O", 8}},
       {"PHI", "PSI"}},
      {"VAL",
       "3",
       {{"N", 7},    {"H"},    {"CA", 6},   {"HA"},    {"CB", 6},  {"HB"},    {"CG1", 6},
        {"HG11"},    {"HG12"}, {"HG13"},    {"QG1", 0}, {"CG2", 6}, {"HG21"}, {"HG22"},
        {"HG23"},    {"QG2", 0}, {"QQG", 0}, {"C", 6},  {"O", 8}},
       {"PHI", "CHI1", "CHI21"}},
  });
  ialo(ichain, nr, 0);
  ichain(1) = ichain(2) = 1;
  ichain(3) = 2;
  ialo(irlev, nr, 0);
  for (int r = 1; r <= nr; ++r) irlev(r) = r + ichain(r) * 4;
  salo(rnaml, nr, 0);
  for (int r = 1; r <= nr; ++r) rnaml(r) = rnam(r);
  rnaml(2) = "GLYL";

  for (auto* a : {&iah, &iaq, &numpro, &nbond, &iatyp, &iap, &iapg, &iap1, &iarb})
    ialo(*a, na, 0);
  salo(anaml, na, 0);
  ialo2(ibond, 4, na, 0, 0);
  ibond.fill(0);
  for (int a = 1; a <= na; ++a) {
    anaml(a) = anam(a);
    iah(a) = iaq(a) = nbond(a) = iap(a) = iapg(a) = numpro(a) = 0;
    iap1(a) = -a;
    iarb(a) = iar(a);
  }
  anaml(at("H", 3)) = "HN";
  auto bond = [](int a, int b) {
    ibond(++nbond(a), a) = b;
    ibond(++nbond(b), b) = a;
  };
  const std::vector<std::pair<const char*, const char*>> bb = {
      {"N", "H"}, {"N", "CA"}, {"CA", "C"}, {"C", "O"}};
  for (int r = 1; r <= nr; ++r)
    for (auto [x, y] : bb) bond(at(x, r), at(y, r));
  bond(at("C", 1), at("N", 2));
  for (auto [x, y] : std::vector<std::pair<const char*, const char*>>{
           {"CA", "HA"}, {"CA", "CB"}, {"CB", "HB1"}, {"CB", "HB2"}, {"CB", "HB3"}})
    bond(at(x, 1), at(y, 1));
  bond(at("CA", 2), at("HA2", 2));
  bond(at("CA", 2), at("HA3", 2));
  for (auto [x, y] : std::vector<std::pair<const char*, const char*>>{
           {"CA", "HA"}, {"CA", "CB"}, {"CB", "HB"}, {"CB", "CG1"}, {"CB", "CG2"},
           {"CG1", "HG11"}, {"CG1", "HG12"}, {"CG1", "HG13"}, {"CG2", "HG21"},
           {"CG2", "HG22"}, {"CG2", "HG23"}})
    bond(at(x, 3), at(y, 3));
  // Pseudo atoms and what the set-up derives from them.
  for (auto* h : {"HB1", "HB2", "HB3"}) iaq(at(h, 1)) = at("QB", 1);
  for (auto* h : {"HA2", "HA3"}) iaq(at(h, 2)) = at("QA", 2);
  for (auto* h : {"HG11", "HG12", "HG13"}) iaq(at(h, 3)) = at("QG1", 3);
  for (auto* h : {"HG21", "HG22", "HG23"}) iaq(at(h, 3)) = at("QG2", 3);
  iaq(at("QG1", 3)) = iaq(at("QG2", 3)) = at("QQG", 3);
  for (int a = 1; a <= na; ++a) {
    if (iael(a) == 1) {
      iah(a) = ibond(1, a);
      numpro(a) = 1;
    } else if (iael(a) != 0) {
      for (int k = 1; k <= nbond(a); ++k) numpro(a) += iael(ibond(k, a)) == 1 ? 1 : 0;
    }
  }
  for (int q = 1; q <= na; ++q) {
    if (iael(q) != 0) continue;
    for (int a = 1; a <= na; ++a) {
      bool member = iaq(a) == q || (iaq(a) > 0 && iaq(iaq(a)) == q);
      if (!member || iael(a) == 0) continue;
      if (numpro(q)++ == 0) iah(q) = ibond(1, a);
    }
  }
  auto pair = [](int a, int b, int id) {
    iap(a) = b;
    iap(b) = a;
    iapg(a) = b;
    iapg(b) = a;
    iap1(a) = iap1(b) = id;
  };
  pair(at("HA2", 2), at("HA3", 2), at("HA2", 2));
  const int q1 = at("QG1", 3);
  pair(q1, at("QG2", 3), q1);
  for (auto [x, y] : std::vector<std::pair<const char*, const char*>>{
           {"HG11", "HG21"}, {"HG12", "HG22"}, {"HG13", "HG23"}}) {
    iapg(at(x, 3)) = at(y, 3);
    iapg(at(y, 3)) = at(x, 3);
    iap1(at(x, 3)) = iap1(at(y, 3)) = q1;
  }
  // The side chain of VAL in blocks of its own.
  for (auto* s : {"CB", "HB", "CG1", "HG11", "HG12", "HG13", "QG1", "CG2", "HG21", "HG22",
                  "HG23", "QG2", "QQG"})
    iarb(at(s, 3)) = nr + 1;

  // Atom types by element: 1 C, 2 N, 3 O, 4 H, 5 PSEUD.
  salo(attyp, 5, 0);
  attyp(1) = "C";
  attyp(2) = "N";
  attyp(3) = "O";
  attyp(4) = "H";
  attyp(5) = "PSEUD";
  for (int a = 1; a <= na; ++a)
    iatyp(a) = iael(a) == 6 ? 1 : iael(a) == 7 ? 2 : iael(a) == 8 ? 3 : iael(a) == 1 ? 4 : 5;

  // Torsion angles: the backbone angles move the rest of the chain, CHI21 is the rotation of
  // the methyl group CG1.
  salo(dnaml, nd, 0);
  ialo2l(ida, 4, -1, nd, 0, 0);
  ida.fill(0);
  ialol(lda, -1, nd, 0);
  for (int d = 1; d <= nd; ++d) dnaml(d) = dnam(d);
  dnaml(angle("CHI21", 3)) = "CHI2";
  auto def = [](int d, int a1, int a2, int a3, int a4, int last) {
    ida(1, d) = a1;
    ida(2, d) = a2;
    ida(3, d) = a3;
    ida(4, d) = a4;
    lda(d) = last;
  };
  def(angle("PHI", 1), 0, at("N", 1), at("CA", 1), at("C", 1), na + 1);
  def(angle("PSI", 1), at("N", 1), at("CA", 1), at("C", 1), at("N", 2), na + 1);
  def(angle("PHI", 2), at("C", 1), at("N", 2), at("CA", 2), at("C", 2), na + 1);
  def(angle("PSI", 2), at("N", 2), at("CA", 2), at("C", 2), at("N", 3), na + 1);
  def(angle("PHI", 3), at("C", 2), at("N", 3), at("CA", 3), at("C", 3), na + 1);
  def(angle("CHI1", 3), at("N", 3), at("CA", 3), at("CB", 3), at("CG1", 3), at("QQG", 3));
  def(angle("CHI21", 3), at("CA", 3), at("CB", 3), at("CG1", 3), at("HG11", 3),
      at("HG13", 3));

  // Coordinates of the current structure: every atom defined but the O of GLY.
  ralo2l(coo, 3, 0, na, 0, 0);
  for (int a = 0; a <= na; ++a) coo(1, a) = coo(2, a) = coo(3, a) = a;
  coo(1, at("O", 2)) = undefx;
  nsstr = 0;

  // Shift list of peak list 1: H of all residues, CA and HA of ALA.
  npkl = 0;
  ialo2(iprot, na, 1, 0, 0);
  ralo2(shift, na, 1, 0, 0);
  ralo2(dshift, na, 1, 0, 0);
  for (int a = 1; a <= na; ++a) {
    iprot(a, 1) = noprot;
    shift(a, 1) = noshft;
    dshift(a, 1) = 0.0;
  }
  const struct {
    const char* name;
    int res;
    double ppm, tol;
  } shifts[] = {{"H", 1, 8.2, 0.02}, {"H", 2, 8.5, 0.03}, {"H", 3, 7.9, 0.02},
                {"CA", 1, 52.0, 0.4}, {"HA", 1, 4.3, 0.02}};
  int k = 0;
  for (auto& s : shifts) {
    const int a = at(s.name, s.res);
    iprot(a, 1) = ++k;
    shift(a, 1) = s.ppm;
    dshift(a, 1) = s.tol;
  }

  lalo(asel, na, 0);
  asel.fill(true);
  lalo(dsel, nd, 0);
  dsel.fill(true);
  selectdata::slinit = true;
  selectdata::nasl = selectdata::ndsl = 0;
}

}  // namespace korva::testsupport

// The molecules command: the frame with one table row per action, and the two actions that
// define the molecule tables of a symmetric multimer (define, contacts).
#include "distances/molec.h"

#include <algorithm>
#include <string>

#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/reslist.h"
#include "distances/moledit.h"
#include "distances/molrst.h"
#include "lang/acttab.h"
#include "lang/params.h"

namespace korva {

namespace {

using namespace korvadata;

using handler = void (*)(Array<std::string>& words, int& n);

// Element numbers from here up belong to overlap and linker atom types.
constexpr int elover = 900;

// A residue whose atoms are all of overlap or linker types (or that has none) separates
// two molecules.
bool sepres(int r) {
  for (int a = ifira(r); a < ifira(r + 1); ++a)
    if (iael(a) < elover) return false;
  return true;
}

// Molecule numbers of the residues from the words of define; false after an error, with
// the present division unchanged.
bool divide(const Array<std::string>& words, int n) {
  Array<int> mol{"mol"};
  ialo(mol, nr, 0);
  mol.fill(0);
  int nm = n;
  if (n == 1 && words(1) == "*") {
    bool anysep = false;
    for (int r = 1; r <= nr && !anysep; ++r) anysep = sepres(r);
    nm = 0;
    if (anysep) {
      for (int r = 1; r <= nr; ++r) {
        if (sepres(r)) continue;
        if (r == 1 || sepres(r - 1)) ++nm;
        mol(r) = nm;
      }
    }
    nm = std::max(nm, 1);
  } else {
    Array<bool> mask{"mask"};
    for (int m = 1; m <= n; ++m) {
      std::string text = words(m);
      selres(text, mask);
      for (int r = 1; r <= nr; ++r) {
        if (!mask(r)) continue;
        if (mol(r) != 0) {
          errmsg("Overlapping molecules.");
          return false;
        }
        mol(r) = m;
      }
    }
  }
  nmol = nm;
  for (int r = 1; r <= nr; ++r) irmol(r) = mol(r);
  for (int a = 1; a <= na; ++a) iamol(a) = irmol(iar(a));
  return true;
}

// The equivalent atoms and torsion angles of the molecules, and with two or more molecules
// the two default classes of molecule pairs. Atoms map by their offset from the first atom
// of the molecule, between molecules of equal atom count; angles map position by position
// over the angle lists aligned at their ends, when all their names agree.
void mktabs() {
  ialo2(iasym, na, nmol, 0, 0);
  ialo2(idsym, nd, nmol, 0, 0);
  iasym.fill(0);
  idsym.fill(0);
  if (nmol < 2) return;
  Array<int> first{"first"}, count{"count"}, nang{"nang"};
  for (auto* a : {&first, &count, &nang}) {
    ialo(*a, nmol, 0);
    a->fill(0);
  }
  for (int a = 1; a <= na; ++a) {
    const int m = iamol(a);
    if (m <= 0) continue;
    if (first(m) == 0) first(m) = a;
    ++count(m);
  }
  Array2<int> lst{"lst"};
  ialo2(lst, std::max(nd, 1), nmol, 0, 0);
  for (int p = 1; p <= nd; ++p) {
    const int d = idord(p), m = irmol(idr(d));
    if (m > 0) lst(++nang(m), m) = d;
  }
  int nmin = nd;
  for (int m = 1; m <= nmol; ++m) nmin = std::min(nmin, nang(m));
  for (int m = 1; m <= nmol; ++m) {
    for (int m2 = 1; m2 <= nmol; ++m2) {
      if (count(m2) != count(m) || count(m) == 0) continue;
      // An atom of a molecule that is not one run of atoms may point outside the other.
      for (int k = 1; k <= na; ++k) {
        if (iamol(k) != m) continue;
        const int e = k + first(m2) - first(m);
        if (e >= 1 && e <= na && iamol(e) == m2) iasym(k, m2) = e;
      }
    }
    const int o = nang(m) - nmin;
    for (int m2 = 1; m2 <= nmol; ++m2) {
      const int o2 = nang(m2) - nmin;
      bool same = true;
      for (int j = 1; j <= nmin && same; ++j)
        same = rtrim(dnam(lst(o + j, m))) == rtrim(dnam(lst(o2 + j, m2)));
      if (!same) continue;
      for (int j = 1; j <= nmin; ++j) idsym(lst(o + j, m), m2) = lst(o2 + j, m2);
    }
  }
  ialo2(ipp, nmol, nmol, 0, 0);
  for (int i = 1; i <= nmol; ++i)
    for (int j = 1; j <= nmol; ++j) ipp(i, j) = i == j ? 1 : 2;
  ippmax = 2;
}

// The equivalence listing of one atom or angle k of molecule 1.
std::string eqline(int k, const Array2<int>& sym, std::string (*descr)(int)) {
  std::string line = descr(k);
  for (int m = 2; m <= nmol; ++m) {
    const int e = sym(k, m);
    line = std::string(rtrim(line)) + " - " + (e > 0 ? descr(e) : std::string("none"));
  }
  return line;
}

void lstmol() {
  if (nmol == 0) putlin(2, "No molecules defined.");
  for (int m = 1; m <= nmol; ++m) {
    int lo = 0, hi = 0;
    for (int r = 1; r <= nr; ++r) {
      if (irmol(r) != m) continue;
      if (lo == 0) lo = r;
      hi = r;
    }
    if (lo == 0)
      putlin(2, "Molecule " + intp(m) + ": no residues");
    else
      putlin(2, "Molecule " + intp(m) + ": residues " + strp(ltrim(rnum(lo))) + ".." +
                    strp(ltrim(rnum(hi))));
  }
  if (inflev() < 4) return;
  putlin(4, "Equivalent atoms:");
  for (int a = 1; a <= na; ++a)
    if (iamol(a) == 1) putlin(4, strp(eqline(a, iasym, adescr)));
  putlin(4, "Equivalent torsion angles:");
  for (int p = 1; p <= nd; ++p) {
    const int d = idord(p);
    if (irmol(idr(d)) == 1) putlin(4, strp(eqline(d, idsym, ddescr)));
  }
}

void define(Array<std::string>& words, int& n) {
  if (n > 0 && !divide(words, n)) return;
  mktabs();
  lstmol();
}

// The molecule numbers of a group word such as 1,2=2,1 (the pairs joined by "=") into
// num(1..k), k even; false when the word is malformed.
bool ctcnum(std::string text, Array<int>& num, int& k) {
  text += '=';
  k = 0;
  int nsep = 0;
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
      continue;
    }
    ++nsep;
    if (c != (nsep % 2 == 1 ? ',' : '=') || digits.empty() || digits.size() > 10) return false;
    const long long v = std::stoll(digits);
    if (v < 1 || v > nmol) return false;
    ialo(num, k + 1, 16);
    num(++k) = static_cast<int>(v);
    digits.clear();
  }
  return nsep >= 2 && nsep % 2 == 0;
}

void contacts(Array<std::string>& words, int& n) {
  if (!option("append")) {
    ipp.fill(option("zero") ? -1 : 0);
    ippmax = 0;
  }
  Array<int> num{"num"};
  for (int w = 1; w <= n; ++w) {
    std::string text = words(w);
    int cls = ippmax + 1;
    if (text.size() > 2 && text.ends_with("=0")) {
      cls = -1;
      text.resize(text.size() - 2);
    }
    ippmax = std::max(ippmax, cls);
    int k = 0;
    if (!ctcnum(text, num, k)) {
      errmsg("Illegal parameter " + strq(words(w)) + ".");
      return;
    }
    for (int j = 1; j < k; j += 2) ipp(num(j), num(j + 1)) = cls;
  }
  // Every pair not named gets a class of its own, keeping its sign.
  int next = ippmax + 1;
  for (int i = 1; i <= nmol; ++i)
    for (int j = 1; j <= nmol; ++j) {
      if (ipp(i, j) > 0) continue;
      ipp(i, j) = ipp(i, j) == 0 ? next : -next;
      ++next;
    }
  if (inflev() >= 4)
    for (int i = 1; i <= nmol; ++i) {
      std::string line;
      for (int j = 1; j <= nmol; ++j) {
        line += fmti(ipp(i, j), 5);
        if (j % 50 == 0 || j == nmol) {
          putlin(4, strp(line));
          line.clear();
        }
      }
    }
  putlin(2, plural(n, "group") + " of symmetric contacts added.");
}

constexpr action<handler> actions[] = {
    {"define", "*", define},
    {"identity", "selection=*= cyclic", molide},
    {"symdist", "first=* second=* number=@i=100000 append", molsyd},
    {"symmetrize", " ", molsym},
    {"intrainter", nullptr, molint},
    {"principal", "peaks=*=none distances=*=none", molpri},
    {"contacts", "* zero append", contacts},
};
constexpr acttab tab{"action=define **", actions};

}  // namespace

bool molequ(int col) {
  if (!iasym.allocated()) return false;
  const int lo = col > 0 ? col : 1, hi = col > 0 ? std::min(col, iasym.ubound(2)) : iasym.ubound(2);
  for (int m = lo; m <= hi; ++m)
    for (int a = 1; a <= iasym.ubound(1); ++a)
      if (iasym(a, m) > 0) return true;
  return false;
}

void molskp(int count, std::string_view noun, std::string_view what) {
  if (count > 0)
    putlin(2, plural(count, noun) + " without equivalent atoms " + std::string(what) + ".");
}

const actlist& molact = tab;

void molec(std::string_view, const Array<std::string>& in, int nin) {
  Array<std::string> words = in;
  int n = nin;
  const int k = actsel("molecules", tab, words, n);
  if (k == 0) return;
  const action<handler>& act = tab[k];
  if (act.spec) {
    params(words, n, act.spec);
    if (haverr()) return;
  }
  act.run(words, n);
}

}  // namespace korva

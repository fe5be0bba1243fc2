/*
 * Finds atoms, torsion angles and residues by linear search over the molecule arrays, and converts
 * names for output. Trailing blanks are dropped before texts are compared, and a failed look-up
 * gives 0, reported as the caller's mode asks. iresid returns the kind of residue index that iatom
 * and iangle take. It also keeps the texts of its previous call in namedata, state shared between
 * callers until clrres resets it.
 */
#include "core/names.h"

#include <utility>

#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"

namespace korva {

namespace {

constexpr std::size_t lenprv = 10;  // length of the remembered texts of iresid

bool same(std::string_view a, std::string_view b) { return rtrim(a) == rtrim(b); }

// A name of the molecule as its 5-character field.
std::string_view field(const std::string& s) { return std::string_view(s).substr(0, lennam); }

std::string cutto(std::string_view s, std::size_t n) { return std::string(rtrim(s.substr(0, n))); }

// The message of a name not found, by mode. Callers build the text only for modes 0 and 1:
// its print arguments are released when a line is printed, and a skipped name prints none.
void report(int mode, const std::string& text) {
  if (mode == 0) errmsg(text);
  if (mode == 1) wrnmsg(text);
}

// " for residue " with the name and number of residue r, and the full stop.
std::string forres(int r) {
  return " for residue " + strp(korvadata::rnam(r)) + " " + strp(korvadata::rnum(r)) + ".";
}

}  // namespace

int iatom(std::string_view name, int ires, int mode) {
  using namespace korvadata;
  std::string_view t = rtrim(name);
  int a0 = ifira(ires), a1 = ifira(ires + 1) - 1;
  for (int a = a0; a <= a1; ++a)
    if (same(field(anam(a)), t)) return a;
  // Alternatives: the names of hydrogens and of the pseudo atoms that stand for them.
  std::string alt[2];
  int nalt = 0;
  // The exact name has already failed for the whole residue, so an alternative never hides an atom
  // bearing the name itself. HB gives QB and QQB, QQG gives HG. QQ is tested before Q, which would
  // turn QQG into HQG.
  if (!t.empty() && t[0] == 'H') {
    alt[0] = cutto("Q" + std::string(t.substr(1)), lennam);
    alt[1] = cutto("QQ" + std::string(t.substr(1)), lennam);
    nalt = 2;
  } else if (t.size() >= 2 && t[0] == 'Q' && t[1] == 'Q') {
    alt[0] = "H" + std::string(t.substr(2));
    nalt = 1;
  } else if (!t.empty() && t[0] == 'Q') {
    alt[0] = "H" + std::string(t.substr(1));
    nalt = 1;
  }
  // Atoms form the outer loop, so the place in the residue decides: for HG, a QQG stored before a
  // QG wins.
  if (nalt > 0)
    for (int a = a0; a <= a1; ++a)
      for (int k = 0; k < nalt; ++k)
        if (same(field(anam(a)), alt[k])) return a;
  if (mode < 2) report(mode, "Illegal atom name " + strq(name) + forres(ires));
  return 0;
}

int iangle(std::string_view name, int ires, int mode) {
  using namespace korvadata;
  // p is only a position in the residue order; the angle's own number is idord(p).
  for (int p = ifird(ires); p < ifird(ires + 1); ++p)
    if (same(field(dnam(idord(p))), name)) return idord(p);
  if (mode < 2) report(mode, "Illegal angle name " + strq(name) + forres(ires));
  return 0;
}

int iresid(std::string_view number, std::string_view name, int mode) {
  using namespace korvadata;
  using namespace namedata;
  std::string_view num = rtrim(number);
  bool pfx = !num.empty() && num[0] == 'A';
  int found = 0;
  for (int k = 1; k <= nr && found == 0; ++k)
    if (same(rnum(k), num) || (pfx && same(rnum(k), num.substr(1)))) found = k;
  // Longer texts that agree in their first ten characters count as a repeat.
  std::string n10 = cutto(num, lenprv), m10 = cutto(name, lenprv);
  bool samenum = prvset && n10 == prvnum;
  bool samepair = samenum && m10 == prvnam;
  if (found > 0) {
    if (mode < 2 && !same(name, rnam(found)) && rtrim(name) != "*" && !samepair)
      wrnmsg("Wrong name " + strq(name) + forres(found));
  } else if (mode == 0) {
    // Not muted on a repeat, unlike the warnings, since the caller tests for the error to stop.
    errmsg("Illegal residue number " + strp(num) + ".");
  } else if (mode == 1 && !samenum) {
    wrnmsg("Illegal residue number " + strp(num) + ".");
  }
  // Remembered after silent and successful calls too, so a silent look-up mutes a warning for the
  // same texts right after it.
  prvset = true;
  prvnum = std::move(n10);
  prvnam = std::move(m10);
  return found;
}

void clrres() {
  namedata::prvset = false;
  namedata::prvnum.clear();
  namedata::prvnam.clear();
}

void pseutr(int ia, std::string& name, int len) {
  using namespace korvadata;
  std::size_t n = len > 0 ? static_cast<std::size_t>(len) : 0;
  name = cutto(field(anam(ia)), n);
  if (iael(ia) != 0 || (ipseud != 2 && ipseud != 3)) return;
  if (name.compare(0, 2, "QQ") == 0) {
    name = "H" + name.substr(2);
  } else if (!name.empty() && name[0] == 'Q') {
    name[0] = 'H';
  }
  // The cut to len came first, so the character freed by QQ leaves room here: QQG becomes HG*, but
  // QB with len 2 stays HB.
  if (ipseud == 3 && name.size() < n) name += '*';
}

void sorta(int& a, int& b) {
  using korvadata::iaunit;
  int ua = iaunit(a), ub = iaunit(b);
  if (ua < ub || (ua == ub && a <= b)) return;
  std::swap(a, b);
}

char rcode(std::string_view name) {
  // Entry k belongs to character k of codes, so both change together. The one-letter nucleotides
  // are padded to three characters like key below.
  static constexpr const char* keys[30] = {
      "ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU", "GLY", "HIS", "ILE",
      "LEU", "LYS", "MET", "PHE", "PRO", "SER", "THR", "TRP", "TYR", "VAL",
      "ADE", "CYT", "GUA", "THY", "URA", "A  ", "C  ", "G  ", "T  ", "U  "};
  static constexpr std::string_view codes = "ARNDCQEGHILKMFPSTWYVACGTUACGTU";
  const std::string_view n = rtrim(name);
  std::string key(n == "RADE" || n == "RCYT" || n == "RGUA" ? n.substr(1, 3) : n.substr(0, 3));
  key.resize(3, ' ');
  for (int k = 0; k < 30; ++k)
    if (key == keys[k]) return codes[static_cast<std::size_t>(k)];
  return 'X';
}

}  // namespace korva

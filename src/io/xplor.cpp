#include "io/xplor.h"

#include <climits>
#include <string>

#include "base/array.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/korvadata_molecule.h"
#include "core/names.h"

namespace korva {

namespace {

constexpr std::size_t lentxt = 200;  // characters of the selection that count
constexpr int maxwrd = 20;           // words, and characters of a word
constexpr std::size_t lenseg = 10;   // segment identifier and residue identifier
constexpr int maxmat = 10;           // matching atoms a pseudo atom may cover

// The selection of the words of a text: residue number, name pattern and segment identifier.
struct xplsel {
  bool hasres = false, hasnam = false;
  int num = 0;
  std::string nam, seg;
};

// Reads the keywords and their values from words(1..n); false for a keyword without value or a
// residue number that is no 32-bit integer.
bool xplwrd(const Array<std::string>& words, int n, xplsel& sel) {
  bool hasseg = false;
  for (int k = 1; k <= n; ++k) {
    const std::string& w = words(k);
    bool isres = !sel.hasres && w.size() >= 5 &&
                 std::string_view("RESIDUE").find(w) != std::string_view::npos;
    bool isnam = !sel.hasnam && w == "NAME";
    bool isseg = !hasseg && w == "SEGID";
    if (!isres && !isnam && !isseg) continue;
    if (k == n) return false;
    const std::string& v = words(++k);
    if (isres) {
      long long x;
      if (!readint(v, x) || x < INT_MIN || x > INT_MAX) return false;
      sel.num = static_cast<int>(x);
      sel.hasres = true;
    } else if (isnam) {
      sel.nam = std::string(rtrim(std::string_view(v).substr(0, lennam)));
      sel.hasnam = true;
    } else {
      sel.seg = std::string(rtrim(std::string_view(v).substr(0, lenseg)));
      hasseg = true;
    }
  }
  return true;
}

}  // namespace

int xplatm(int ires, std::string pat) {
  using namespace korvadata;
  for (char& c : pat) {
    if (c == '%' || c == '+') c = '?';
    if (c == '#') c = '*';
  }
  int mat[maxmat];
  int nm = 0;
  for (int a = ifira(ires); a < ifira(ires + 1); ++a) {
    if (!match(anam(a), pat)) continue;
    if (nm == maxmat) return 0;
    mat[nm++] = a;
  }
  if (nm <= 1) return nm == 1 ? mat[0] : 0;
  int best = 0;
  for (int q = ifira(ires); q < ifira(ires + 1); ++q) {
    if (iael(q) != 0 || nqa(q) < nm || (best > 0 && nqa(q) >= nqa(best))) continue;
    bool all = true;
    for (int k = 0; k < nm && all; ++k) {
      bool in = false;
      for (int m = 1; m <= nqa(q) && !in; ++m) in = iqa(m, q) == mat[k];
      all = in;
    }
    if (all) best = q;
  }
  return best;
}

int iaxp(std::string_view text, int mode) {
  std::string t(text.substr(0, lentxt));
  upcase(t);
  for (char& c : t)
    if (c == '"') c = ' ';
  Array<std::string> words{"words"};
  salo(words, maxwrd, 0);
  int n = 0;
  split(t, words, n, maxwrd, maxwrd);
  xplsel sel;
  int ia = 0;
  if (xplwrd(words, n, sel) && sel.hasres) {
    std::string id = (sel.seg + intstr(sel.num)).substr(0, lenseg);
    int ires = iresid(id, "*", 2);
    if (ires > 0 && sel.hasnam) ia = xplatm(ires, sel.nam);
  }
  if (ia == 0 && mode == 0) errmsg("Illegal atom selection " + strq(text) + ".");
  if (ia == 0 && mode == 1) wrnmsg("Illegal atom selection " + strq(text) + ".");
  return ia;
}

}  // namespace korva

#include "io/libspec.h"

#include <algorithm>

#include "base/array.h"
#include "base/idlist.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "core/spectradata.h"
#include "io/datfil.h"

namespace korva {

namespace {

using namespace spectradata;
namespace pl = peaklist_class;

constexpr int maxwrd = 20;  // words looked at on a SPECTRUM or path line

void badlin(int line, std::string_view detail, std::string_view text) {
  cantrd(line, text, detail);
}

// A word for the through-space step: "~" first, or "~" second (refused, as inside "(").
bool istilde(const std::string& w) { return w[0] == '~' || (w.size() > 1 && w[1] == '~'); }

// Reads one path line of type st into pa. False with detail set when the line is refused.
bool rdpath(spectype& st, specpath& pa, const std::string& text, int line,
            Array<std::string>& w, std::string& detail) {
  int nw = 0;
  split(text, w, nw, maxwrd, lenwrd);
  double x;
  if (nw < 1 || !readnum(w(1), x)) return false;
  pa.weight = x;

  // The path atoms are counted as the words are classified below: a "~" elsewhere in a
  // word makes no through-space step and takes no position.
  int natom = 0;
  for (int i = 2; i <= nw; ++i)
    if (!istilde(w(i))) ++natom;
  new_path(pa, natom, st.ndim);

  pl::peaklist stack;
  int cur = 0;  // the path atom the next one follows
  int j = 0;    // path atoms so far
  bool tilde = false;
  for (int i = 2; i <= nw; ++i) {
    std::string word = w(i);
    if (istilde(word)) {
      if (pl::get_size2(stack) > 0 || word[0] != '~' || (word.size() > 1 && word[1] == '~')) {
        detail = " (~ must not be in parentheses)";
        return false;
      }
      if (tilde) {
        detail = " (only one ~ per path)";
        return false;
      }
      tilde = true;
      pa.noefrom = cur;
      pa.noeto = j + 1;
      st.noe = true;
      if (word.size() > 1) {
        // Seven characters with three implied decimals: "~6.0" is 6.0, "~6" 0.006.
        if (!readnum(std::string_view(word).substr(1, 7), x, 3)) return false;
        pa.maxdist = x;
      }
      continue;
    }
    ++j;
    if (word[0] == '(') {
      word.erase(0, 1);
      if (cur == 0) {
        detail = " (Check parentheses)";
        return false;
      }
      pl::add_peak(stack, cur);
      pa.paren(1, j) = 1;
    }
    if (cur != 0) pl::add_peak(pa.next(cur), j);
    cur = j;
    while (!word.empty() && word.back() == ')') {
      word.pop_back();
      if (pl::get_size2(stack) == 0) {
        detail = " (Check parentheses)";
        return false;
      }
      cur = pl::pop(stack);
      ++pa.paren(2, j);
    }
    for (std::size_t c = word.find(':'); c != std::string::npos; c = word.find(':')) {
      const std::string pre = word.substr(0, c);
      int d = 1;
      while (d <= st.ndim && st.label[d - 1] != pre) ++d;
      if (d > st.ndim) {
        detail = " (" + pre + " not specified)";
        return false;
      }
      if (pa.dimpos(d) != 0)
        errmsg(strp(pre) + " has been spcified twice in line " + intp(line) + ":@/" +
               strp(text));
      pa.dimpos(d) = j;
      word.erase(0, c + 1);
    }
    pa.atype(j) = word.substr(0, lenlab);
  }
  if (pl::get_size2(stack) > 0) {
    detail = " (Check parentheses)";
    return false;
  }
  if (tilde && pa.noeto > natom) {
    detail = " (~ must be followed by a path atom)";
    return false;
  }

  // Dimensions the line leaves unmapped: the first one (two dimensions) or two observe the
  // first path atoms, the last dimension the last path atom, and those between (four or
  // more dimensions) the path atoms before the last, counted back from the end; these must
  // lie behind the first ones.
  const int m = std::min(st.ndim - 1, 2);
  for (int d = 1; d <= st.ndim; ++d) {
    if (pa.dimpos(d) != 0) continue;
    int p = d;
    if (d == st.ndim) {
      p = natom;
    } else if (d > m) {
      p = natom - (st.ndim - d);
      if (p <= m) p = 0;
    }
    if (p < 1 || p > natom) {
      detail = " (too few path atoms)";
      return false;
    }
    pa.dimpos(d) = p;
  }
  return true;
}

}  // namespace

bool liblin(int iu, std::string& text, int& line) { return rdlin(iu, text, line, liblen); }

bool getspc(int iu, std::string_view spcline, int& line) {
  Array<std::string> w("words");
  salo(w, maxwrd, 0);
  int nw = 0;
  const std::string head(spcline);
  const int line0 = line;
  split(head, w, nw, maxwrd, lenwrd);

  const int s = ++nspec;
  if (spec.size() < s) alo(spec, s, 0);
  spectype& st = spec(s);
  const int npath = st.npath;
  st = spectype{};
  st.npath = npath;
  st.name = nw >= 2 ? w(2) : std::string();
  st.ndim = nw - 2;
  if (st.ndim < 2 || st.ndim > maxdim) {
    badlin(line, "", head);
    return false;
  }
  for (int d = 1; d <= st.ndim; ++d) st.label[d - 1] = w(d + 2).substr(0, lenlab);
  for (int d = 2; d <= st.ndim; ++d) {
    for (int e = 1; e < d; ++e) {
      if (st.label[d - 1] == st.label[e - 1]) {
        badlin(line, "", head);
        return false;
      }
    }
  }
  if (npath < 1) {
    badlin(line, "", head);
    return false;
  }
  alo(st.path, npath, 0);

  std::string text, detail;
  for (int p = 1; p <= npath; ++p) {
    do {
      if (!liblin(iu, text, line)) {
        // The first pass counted more path lines than the file holds now.
        badlin(line0, " (missing path lines)", head);
        return false;
      }
    } while (text.empty());
    detail.clear();
    if (!rdpath(st, st.path(p), text, line, w, detail)) {
      badlin(line, detail, text);
      return false;
    }
  }
  return true;
}

void putspc(int iu) {
  if (nspec < 1) return;
  units::putline(iu, "", false);
  for (int s = 1; s <= nspec; ++s) {
    const spectype& st = spec(s);
    units::putline(iu, "", false);
    std::string t = "SPECTRUM " + std::string(rtrim(st.name)) + " ";
    for (int d = 1; d <= st.ndim; ++d) t += " " + std::string(rtrim(st.label[d - 1]));
    units::putline(iu, t, false);
    for (int p = 1; p <= st.npath; ++p) {
      const specpath& pa = st.path(p);
      t = fmtf(pa.weight, 6, 3);
      auto after2 = [&t](std::string_view piece) {
        t.resize(rtrim(t).size());
        t += "  ";
        t += piece;
      };
      for (int j = 1; j <= pa.npa; ++j) {
        if (j == pa.noeto) after2("~" + std::string(ltrim(fmtf(pa.maxdist, 5, 1))));
        std::string word = pa.paren(1, j) == 1 ? "(" : "";
        for (int d = 1; d <= st.ndim; ++d)
          if (pa.dimpos(d) == j) word += std::string(rtrim(st.label[d - 1])) + ":";
        word += pa.atype(j);
        after2(word);
        t.resize(rtrim(t).size());
        t.append(pa.paren(2, j), ')');
      }
      if (t.size() > static_cast<std::size_t>(liblen)) t.resize(liblen);
      units::putline(iu, rtrim(t), false);
    }
  }
}

}  // namespace korva

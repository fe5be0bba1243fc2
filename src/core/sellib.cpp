/*
 * Evaluates selection texts over the residue library, giving one logical per atom or dihedral
 * entry of each residue (sellib), and over a plain list of names (sellis). Both trim the text with
 * start, answer a blank text or "*" at once, and otherwise take words off the front with nextword.
 * Words gather into a term, and an operator or the end of the text folds that term into mask
 * through apply. The mask thus holds the running result during the scan, and the operator read
 * before a term decides how it is joined.
 */
#include "core/sellib.h"

#include <string>
#include <string_view>

#include "base/text.h"
#include "core/korvadata.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr std::size_t sellen = 200;  // characters of a selection text that count

// The text after its leading blanks, cut to sellen characters.
std::string_view start(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  text.remove_prefix(i);
  return text.substr(0, sellen);
}

// The next word of text (up to a blank or control character), removed from text; empty at
// the end.
std::string_view nextword(std::string_view& text) {
  // Leading separators are skipped first, so an empty word can only mean that the text is used up.
  // The unsigned cast keeps bytes above 127 as word characters where char is signed.
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
  std::size_t j = i;
  while (j < text.size() && static_cast<unsigned char>(text[j]) > 32) ++j;
  std::string_view w = text.substr(i, j - i);
  text.remove_prefix(j);
  return w;
}

bool isop(std::string_view w) {
  // An operator has to stand alone between separators: "+" is one, "+CA" is not.
  return w.size() == 1 && std::string_view("=+-/!").find(w[0]) != std::string_view::npos;
}

bool isletter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Joins term to result by the operator op.
bool apply(char op, bool result, bool term) {
  switch (op) {
    case '+': return result || term;
    case '-': return result && !term;
    case '/': return result && term;
    // Unlike "-", this drops the result so far and keeps only the negated term.
    case '!': return !term;
    default: return term;
  }
}

// The element numbers that a mode-1 keyword selects, as a test on the element; nullptr when
// the word is no element keyword.
using eltest = bool (*)(int);
eltest elkey(std::string_view w) {
  if (w == "HEAVY") return [](int e) { return e > 1; };
  if (w == "PSEUDO") return [](int e) { return e == 0; };
  if (w == "HYDROGEN") return [](int e) { return e == 1; };
  if (w == "CARBON") return [](int e) { return e == 6; };
  if (w == "NITROGEN") return [](int e) { return e == 7; };
  if (w == "OXYGEN") return [](int e) { return e == 8; };
  if (w == "PHOSPHOR") return [](int e) { return e == 15; };
  if (w == "SULFUR") return [](int e) { return e == 16; };
  return nullptr;
}

int element(int k, int t) {
  const int it = iattyp(k, t);
  // An atom type outside 1..nattyp gives -1, which none of the tests in elkey accepts.
  return it >= 1 && it <= nattyp ? iatel(it) : -1;
}

}  // namespace

void sellib(std::string_view text, int mode, Array2<bool>& mask, int extent) {
  text = start(text);
  const bool all = text.empty() || rtrim(text) == "*";
  // The false start matters when the text opens with an operator: "+ CA" then gives the same as
  // "CA".
  for (int t = 1; t <= naa; ++t)
    for (int k = 1; k <= extent; ++k) mask(k, t) = all;
  if (all) return;

  Array2<bool> tent("tent");
  Array<bool> tres("tres");
  alo2(tent, extent, naa, 0, 0);
  alo(tres, naa, 0);
  auto clear = [&] {
    for (int t = 1; t <= naa; ++t) {
      tres(t) = false;
      for (int k = 1; k <= extent; ++k) tent(k, t) = false;
    }
  };
  clear();
  char op = '=';
  // noent and nores say that the term has no name word or no residue word yet. Such a group sets
  // no limit, whereas a group whose words match nothing makes the term false.
  bool noent = true, nores = true, first = true;
  const auto count = [mode](int t) { return mode == 1 ? nat(t) : ndih(t); };

  for (;;) {
    const std::string_view w = nextword(text);
    if (w.empty() || isop(w)) {
      if (!first) {
        // For "CA CB - @GLY" the first fold leaves CA and CB true in all residues, and the second
        // clears them in GLY. A term of "@" words alone is true for every k up to extent, also
        // beyond the entries the residue has.
        for (int t = 1; t <= naa; ++t)
          for (int k = 1; k <= extent; ++k)
            mask(k, t) = apply(op, mask(k, t), (noent || tent(k, t)) && (nores || tres(t)));
      }
      if (w.empty()) return;
      clear();
      noent = nores = true;
      op = w[0];
    } else if (eltest el = mode == 1 ? elkey(w) : nullptr) {
      for (int t = 1; t <= naa; ++t)
        for (int k = 1; k <= nat(t) && k <= extent; ++k)
          if (el(element(k, t))) tent(k, t) = true;
      noent = false;
    } else if (mode == 1 && w == "BACKBONE") {
      for (int t = 1; t <= naa; ++t) {
        for (int j = 1; j <= ndih(t); ++j) {
          // Only dihedrals whose ldihat is below 1 count, and of these the second and third atoms,
          // which span the rotation axis.
          if (ldihat(j, t) >= 1) continue;
          for (int i = 2; i <= 3; ++i) {
            const int k = idihat(i, j, t);
            if (k >= 1 && k <= extent) tent(k, t) = true;
          }
        }
      }
      noent = false;
    } else if (w == "RENAMED") {
      for (int t = 1; t <= naa; ++t)
        for (int k = 1; k <= count(t) && k <= extent; ++k)
          if (mode == 1 ? atnam(k, t) != atnaml(k, t) : dihnam(k, t) != dinaml(k, t))
            tent(k, t) = true;
      noent = false;
    } else if (isletter(w[0]) || w[0] == '*' || w[0] == '?' || w[0] == '~' || w[0] == '&') {
      // In mode 2 the "&" is merely stripped, so the pattern is matched against dihnam as if it
      // had no prefix.
      const char pre = w[0] == '~' || w[0] == '&' ? w[0] : ' ';
      const std::string_view pat = pre == ' ' ? w : w.substr(1);
      for (int t = 1; t <= naa; ++t) {
        for (int k = 1; k <= count(t) && k <= extent; ++k) {
          // Stays nullptr for an atom whose type is outside 1..nattyp, so that a "&" pattern
          // passes over it.
          const std::string* name;
          if (mode == 1)
            name = pre == '~'   ? &atnaml(k, t)
                   : pre == '&' ? (iattyp(k, t) >= 1 && iattyp(k, t) <= nattyp
                                       ? &attyp(iattyp(k, t))
                                       : nullptr)
                                : &atnam(k, t);
          else
            name = pre == '~' ? &dinaml(k, t) : &dihnam(k, t);
          if (name && match(*name, pat)) tent(k, t) = true;
        }
      }
      noent = false;
    } else if (w[0] == '@') {
      const bool asread = w.size() >= 2 && w[1] == '~';
      const std::string_view pat = w.substr(asread ? 2 : 1);
      // A bare "@" or "@~" matches no residue but still clears nores, which makes its term false
      // everywhere.
      for (int t = 1; t <= naa; ++t)
        if (!pat.empty() && match(asread ? aanaml(t) : aanam(t), pat)) tres(t) = true;
      nores = false;
    }
    first = false;
  }
}

void sellis(std::string_view text, Array<bool>& mask, const Array<std::string>& names, int n,
            int len) {
  // With no names the mask is left untouched; past this point tent(1) and tent(n) exist for FIRST
  // and LAST.
  if (n < 1) return;
  text = start(text);
  const bool all = text.empty() || rtrim(text) == "*";
  for (int i = 1; i <= n; ++i) mask(i) = all;
  if (all) return;

  Array<bool> tent("tent");
  alo(tent, n, 0);
  for (int i = 1; i <= n; ++i) tent(i) = false;
  char op = '=';
  bool noent = true, first = true;
  for (;;) {
    const std::string_view w = nextword(text);
    if (w.empty() || isop(w)) {
      // There is no residue group here. With n = 3, "* - FIRST" first sets all three and then
      // clears item 1, leaving 2 and 3.
      if (!first)
        for (int i = 1; i <= n; ++i) mask(i) = apply(op, mask(i), noent || tent(i));
      if (w.empty()) return;
      for (int i = 1; i <= n; ++i) tent(i) = false;
      noent = true;
      op = w[0];
    } else if (w == "FIRST") {
      tent(1) = true;
      noent = false;
    } else if (w == "LAST") {
      tent(n) = true;
      noent = false;
    } else if (isletter(w[0]) || w[0] == '*' || w[0] == '?') {
      // Just the first len characters of a name are compared, so a pattern has to match the cut
      // name.
      for (int i = 1; i <= n; ++i)
        if (match(std::string_view(names(i)).substr(0, static_cast<std::size_t>(len)), w))
          tent(i) = true;
      noent = false;
    }
    first = false;
  }
}

}  // namespace korva

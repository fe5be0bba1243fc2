/*
 * Trims, splits, compares and rewrites texts, turns numbers into short text, and checks file names
 * in safe mode. The routines keep no state of their own; only the file name check reads shared
 * data, the flag and library directory in msgdata. Word numbers, element numbers and found
 * positions count from 1, while the code inside uses string offsets from 0. The two trims return
 * views into the caller's text, so their results last only as long as that text.
 */
#include "base/text.h"

#include <cctype>

#include "base/limits.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "base/ossvc.h"
#include "base/printarg.h"

namespace korva {

// The unsigned comparison keeps bytes above 127, which a signed char would make negative and so
// trim away.
std::string_view rtrim(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  return s.substr(0, n);
}

// Unlike rtrim this removes blanks only; a leading tab stays.
std::string_view ltrim(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

void split(std::string_view line, Array<std::string>& words, int& n, int max, std::size_t len) {
  n = 0;
  std::size_t i = 0, m = line.size();
  while (i < m && n < max) {
    while (i < m && static_cast<unsigned char>(line[i]) <= ' ') ++i;
    if (i >= m) break;
    std::size_t j = i;
    while (j < m && static_cast<unsigned char>(line[j]) > ' ') ++j;
    // Only the stored word is cut to len; the scan goes on from the real end of the word, so its
    // tail does not become another word.
    words(++n).assign(line.substr(i, std::min(j - i, len)));
    i = j;
  }
}

// Quotes switch the separator off but stay in the result: element 2 of a,'b,c',d with a comma as
// separator is 'b,c' with its quotes. A k below 1 or past the last element gives an empty text.
std::string elemnt(int k, std::string_view text, char sep) {
  text = rtrim(text);
  bool quoted = false;
  int idx = 1;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'') {
      quoted = !quoted;
    } else if (!quoted && text[i] == sep) {
      if (idx == k) return std::string(text.substr(start, i - start));
      ++idx;
      start = i + 1;
      if (idx == k && start >= text.size()) return "";
    }
  }
  if (idx == k) return std::string(text.substr(start));
  return "";
}

// Each control character becomes one blank, so the length and all positions stay the same.
void notabs(std::string& text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
}

void squeze(std::string& text, int mode) {
  std::string out;
  out.reserve(text.size());
  if (mode == 0) {
    for (char c : text)
      if (c != ' ') out += c;
  } else {
    // Starting as if after a blank makes leading blanks fall away like the later blanks of a run:
    // "  a  b " gives "a b " here, and the cut below removes the last blank.
    bool blank = true;  // drops leading blanks
    for (char c : text) {
      if (c == ' ') {
        if (!blank) out += c;
        blank = true;
      } else {
        out += c;
        blank = false;
      }
    }
  }
  // Only blanks count here: control characters at the end stay.
  std::size_t e = out.find_last_not_of(' ');
  out.resize(e == std::string::npos ? 0 : e + 1);
  text = std::move(out);
}

// Adds ext unless the name already has an extension. A final "|" is removed and keeps the name
// from being extended; "*" stays as it is. A blank name becomes empty.
void appext(std::string& name, std::string_view ext) {
  std::string_view t = rtrim(name);
  if (t.empty()) {
    name.clear();
    return;
  }
  std::string s(ltrim(t));
  if (s.back() == '|') {
    s.pop_back();
    name = s;
    return;
  }
  if (s == "*" || ext.empty()) {
    name = s;
    return;
  }
  std::size_t dot = s.rfind(ext[0]);
  std::size_t sep = s.find_last_of(":]/");
  // The last dot counts only behind the last directory separator: with ".ps", "dir.d/plot" becomes
  // "dir.d/plot.ps", while "plot.dat" is left alone.
  bool hasext = dot != std::string::npos && (sep == std::string::npos || dot > sep);
  if (!hasext) s += ext;
  name = s;
}

namespace {

// Whether the resolved path lies inside the resolved directory dir.
bool under(const std::string& path, const std::string& dir) {
  if (dir.empty() || path.size() <= dir.size() || path.compare(0, dir.size(), dir) != 0)
    return false;
  // The character after the directory name must be a slash, so "/library/x" does not lie under
  // "/lib".
  return dir.back() == '/' || path[dir.size()] == '/';
}

// The check of the file a name resolves to, after the check of the name itself.
void chkres(std::string_view nm, fileuse use) {
  bool exists = false;
  std::string r = uresolve(nm, exists);
  if (r.empty()) {
    // Nothing stands under the name and its directory does not exist: there is no link to
    // follow and no file to reach. A link that leads nowhere is refused.
    if (!exists) return;
    fatmsg("Illegal restricted filename " + strq(nm) + ".");
  }
  // A file directly under the root has its only slash at offset 0, and its directory is "/" rather
  // than an empty text.
  std::size_t s = r.rfind('/');
  std::string dir = s == 0 ? "/" : r.substr(0, s);
  bool here = dir == ucwd();
  bool inlib = under(r, uresolve(msgdata::safdir, exists));
  // Writing needs the current directory itself and a place outside the library; reading accepts
  // either of the two places.
  if (use == fileuse::write ? !here || inlib : !here && !inlib)
    fatmsg("Illegal restricted filename " + strq(nm) + ".");
}

}  // namespace

void chknam(std::string_view name, fileuse use) {
  if (!msgdata::safe) return;
  std::string_view nm = rtrim(name);
  std::string_view dir = rtrim(msgdata::safdir);
  std::size_t t = nm.size();
  // start is the position, counted from 1, of the first character to be checked, after a leading
  // "./" or the library directory.
  std::size_t start = 1;
  if (nm.substr(0, 2) == "./") start = 3;
  bool indir = false;
  // Inside the library directory: the directory itself followed by "/" (a sibling whose
  // name merely extends the directory's name is not inside it).
  if (!dir.empty() && t >= dir.size() && nm.substr(0, dir.size()) == dir &&
      (t == dir.size() || nm[dir.size()] == '/' || dir.back() == '/')) {
    start = dir.size() + 1;
    indir = true;
  }
  // This must come before the substr below, which needs start - 1 to lie within the name.
  if (t < start) fatmsg("Empty restricted filename.");
  if (t > start + 30 || t > maxfil) fatmsg("Restricted filename too long.");
  std::string_view rest = nm.substr(start - 1);
  if (rest.find("..") != std::string_view::npos)
    fatmsg("Restricted filename with \"..\" is illegal.");
  // A plain name may hold no slash, which keeps it out of subdirectories; names under the library
  // directory may have them.
  if (!indir) {
    for (char c : rest) {
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
        fatmsg("Illegal restricted filename " + strq(nm) + ".");
    }
  }
  chkres(nm, use);
}

void locase(std::string& text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
}

void upcase(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

std::string upper_case(std::string_view text) {
  std::string s(text);
  upcase(s);
  return s;
}

// Position of the last occurrence, 0 when there is none: "." in "a.b.c" gives 4.
int indexr(std::string_view text, std::string_view sub) {
  if (sub.size() > text.size()) return 0;
  std::size_t p = text.rfind(sub);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string join(const Array<std::string>& words, int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) s += ' ';
    s += rtrim(words(i));
  }
  return s;
}

std::string intstr(int value) { return std::to_string(value); }

// Writes ndig significant digits in fixed form for decimal exponents -4 to 9, otherwise in
// exponential form.
std::string numstr(double value, int ndig) {
  // The scientific form with 7 significant digits fixes the decimal exponent.
  std::string sci = fmte(value, 20, 6, 0, 1);
  std::size_t ep = sci.find_last_of("+-");
  // Text without an exponent sign near its end, or filled with "*", is returned here, before stoi
  // could meet it.
  if (ep == std::string::npos || ep < 14 || sci[0] == '*') return std::string(ltrim(sci));
  int e = std::stoi(sci.substr(ep));
  // With a three-digit exponent the sign follows the mantissa directly, without an "E".
  bool three = sci[ep - 1] != 'E';
  if (!three && (e >= -4 && e <= 9)) {
    // With ndig 5, 123.456 has exponent 2 and gets 2 decimals. At least one decimal is kept, so
    // large values may show more than ndig digits.
    int d = std::max(1, ndig - e - 1);
    std::string f = fmtf(value, 20, d);
    if (f[0] != '*') {
      int kept = d;
      while (kept > 1 && f.back() == '0') {
        f.pop_back();
        --kept;
      }
      return std::string(ltrim(f));
    }
  }
  // Exponential form: mantissa zeros trimmed, a one-digit exponent without leading zero.
  std::size_t mend = three ? ep : ep - 1;  // end of the mantissa
  std::string mant = sci.substr(0, mend);
  std::string ex = sci.substr(mend);
  if (ndig >= 2) {
    int mindec = std::max(0, 7 - ndig);
    std::size_t dot = mant.find('.');
    while (mant.back() == '0' && static_cast<int>(mant.size() - dot - 1) > mindec)
      mant.pop_back();
  }
  // Drops the leading zero of the exponent: "E+05" becomes "E+5".
  if (!three && std::abs(e) < 10) ex = ex.substr(0, 2) + ex.substr(3);
  return std::string(ltrim(mant)) + ex;
}

// "?" stands for one character and "*" for any run, even an empty one. The text before the first
// "*" must open the text, and the part after the last must close it.
bool match(std::string_view text, std::string_view pattern) {
  text = rtrim(text);
  pattern = rtrim(pattern);
  auto segeq = [&](std::size_t at, std::string_view seg) {
    if (at + seg.size() > text.size()) return false;
    for (std::size_t i = 0; i < seg.size(); ++i)
      if (seg[i] != '?' && seg[i] != text[at + i]) return false;
    return true;
  };
  std::size_t star = pattern.find('*');
  if (star == std::string_view::npos) return text.size() == pattern.size() && segeq(0, pattern);
  std::string_view first = pattern.substr(0, star);
  if (!segeq(0, first)) return false;
  std::size_t pos = first.size();
  std::string_view rest = pattern.substr(star + 1);
  for (;;) {
    std::size_t next = rest.find('*');
    if (next == std::string_view::npos) {
      // Last segment: at the end of the text.
      if (rest.empty()) return true;
      // The last segment may not overlap what is already matched: "aba" does not match "ab*ba".
      if (text.size() < pos + rest.size()) return false;
      return segeq(text.size() - rest.size(), rest);
    }
    std::string_view seg = rest.substr(0, next);
    bool found = false;
    // Taking the leftmost place is enough, as it leaves the most text for the segments that
    // follow.
    for (std::size_t at = pos; at + seg.size() <= text.size(); ++at) {
      if (segeq(at, seg)) {
        pos = at + seg.size();
        found = true;
        break;
      }
    }
    if (!found) return false;
    rest = rest.substr(next + 1);
  }
}

// Puts newc on the first character of the last run of c within the first n characters: with '+'
// for ' ', "a  b  c" becomes "a  b+ c". Without such a run the text is unchanged.
void cat(std::string& text, char newc, int n, char c) {
  int last = -1;
  int lim = std::min<int>(n, static_cast<int>(text.size()));
  for (int i = 0; i < lim; ++i)
    if (text[i] == c && (i == 0 || text[i - 1] != c)) last = i;
  if (last >= 0) text[last] = newc;
}

}  // namespace korva

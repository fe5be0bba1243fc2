#include "io/getseq.h"

#include <string>
#include <unordered_set>

#include "base/array.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "eval/tokens.h"
#include "io/datfil.h"
#include "molecule/build.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr int spare = 500;   // growth step of the residue arrays while a file is read
constexpr int maxwrd = 100;  // words taken from a line of a sequence file

bool isdigsg(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-'; }

void addres(std::string_view name, std::string_view num, bool iscis) {
  ++nr;
  salo(rnam, nr, spare);
  salo(rnum, nr, spare);
  lalo(cis, nr, spare);
  rnam(nr) = rtrim(name.substr(0, lennam));
  rnum(nr) = rtrim(num.substr(0, lenrnm));
  cis(nr) = iscis;
}

// After a failed read neither a sequence nor a molecule remains.
void noseq() {
  nr = 0;
  rnam.release();
  rnum.release();
  cis.release();
  ialink.release();
  nlink = nlink0 = 0;
  na = nd = 0;
  dstroy();
}

// The end of every read: the residue arrays trimmed and the molecule built when it was not
// built yet. False when the build failed.
bool finish(bool built) {
  salo(rnam, nr, 0);
  salo(rnum, nr, 0);
  lalo(cis, nr, 0);
  ialo2(ialink, 2, nlink, 0, 0);
  if (!built) {
    build();
    if (haverr()) return false;
  }
  nlink0 = nlink;
  return true;
}

// The number that follows num: its prefix, integer + 1 and suffix (A12 gives A13, 12B 13B).
std::string nxtnum(std::string_view num) {
  std::string pre, suf;
  int n = 0;
  rsplit(num, pre, n, suf, 0);
  return pre + std::to_string(static_cast<long long>(n) + 1) + suf;
}

// Whether word i of a line is a residue number: it begins with a digit, a sign or ":", or
// it is the second word and names no library entry, with or without the cis marker.
bool isnum(const std::string& w, int i) {
  if (w[0] == ':' || isdigsg(w[0])) return true;
  if (i != 2) return false;
  for (int k = 1; k <= naa; ++k) {
    const std::string& n = aanam(k);
    if (w == n || (w.size() == n.size() + 1 && w[0] == 'c' && w.compare(1, n.size(), n) == 0))
      return false;
  }
  return true;
}

// The atom named by the first five characters of atom in the residue numbered by the first
// five characters of res; 0 when there is none.
int linkat(const std::string& atom, const std::string& res) {
  std::string_view rn = rtrim(std::string_view(res).substr(0, 5));
  std::string_view an = rtrim(std::string_view(atom).substr(0, 5));
  for (int r = 1; r <= nr; ++r) {
    if (rnum(r) != rn) continue;
    for (int a = ifira(r); a < ifira(r + 1); ++a)
      if (anam(a) == an) return a;
    return 0;
  }
  return 0;
}

// The reading of one sequence file. The residues before the latest have distinct numbers
// (used); the latest residue's number is tested when it is given and, when it stayed
// provisional, once the residue is complete. The steps answer ok, bad (the line cannot be
// read: reported with the current line) or failed (reported already).
enum { ok = 0, bad = 1, failed = 2 };

struct seqrd {
  seqrd(int u, int m) : iu(u), mode(m) {}
  int iu, mode;
  int nline = 0;
  std::string line;
  Array<std::string> words{"words"};
  bool built = false;    // the molecule was built at the first link line
  bool linked = false;   // a link line was read: no residue may follow
  bool dropped = false;  // the latest residue name was left out, and its numbers go with it
  bool prov = false;     // the latest residue's number is provisional
  int provln = 0;        // the line that named that residue, for the report
  std::string provtx;
  std::unordered_set<std::string> used;

  int dupnum(int ln, std::string_view tx) {
    if (!used.count(rnum(nr))) return ok;
    errmsg("Duplicate residue number " + strp(rnum(nr)) + ".");
    cantrd(ln, tx);
    return failed;
  }
  // The latest residue is complete: its number joins those that later ones may not repeat.
  int closer() {
    if (nr == 0) return ok;
    if (prov && dupnum(provln, provtx) != ok) return failed;
    prov = false;
    used.insert(rnum(nr));
    return ok;
  }
  int resnam(const std::string& w) {
    if (linked) return bad;
    bool iscis = w.size() > 1 && w[0] == 'c' && w[1] >= 'A' && w[1] <= 'Z';
    std::string name = w.substr(iscis ? 1 : 0, lennam);
    upcase(name);
    if (iresty(name) == 0) {
      if (mode == 0) {
        errmsg("Illegal residue name " + strq(name) + ".");
        return bad;
      }
      if (mode == 1) wrnmsg("Illegal residue name " + strq(name) + ".");
      dropped = true;
      return ok;
    }
    if (closer() != ok) return failed;
    dropped = false;
    addres(name, nr == 0 ? std::string("1") : nxtnum(rnum(nr)), iscis);
    prov = true;
    provln = nline;
    provtx = line;
    return ok;
  }
  int resnum(const std::string& w) {
    if (dropped) return ok;
    if (nr == 0 || linked) return bad;
    rnum(nr) = rtrim(std::string_view(w).substr(w[0] == ':' ? 1 : 0, lenrnm));
    prov = false;
    return dupnum(nline, line);
  }
  int link(int n) {
    if (n != 5) return bad;
    if (!linked) {
      if (closer() != ok) return failed;
      linked = true;
      built = true;
      if (!finish(false)) return failed;
    }
    int a1 = linkat(words(2), words(3)), a2 = linkat(words(4), words(5));
    if (a1 == 0 || a2 == 0) return bad;
    ++nlink;
    ialo2(ialink, 2, nlink, 0, spare);
    ialink(1, nlink) = a1;
    ialink(2, nlink) = a2;
    return ok;
  }
  // One line; false when the read fails (reported).
  bool use() {
    int n = 0;
    split(line, words, n, maxwrd, lenwrd);
    if (n == 0) return true;
    int st = ok;
    if (words(1) == "link") {
      st = link(n);
    } else {
      for (int i = 1; i <= n && st == ok; ++i) {
        const std::string& w = words(i);
        if (w == "link")
          st = bad;
        else if (isnum(w, i))
          st = resnum(w);
        else
          st = resnam(w);
      }
    }
    if (st == bad) cantrd(nline, line);
    return st == ok;
  }
  bool run() {
    salo(words, maxwrd, 0);
    while (rdlin(iu, line, nline))
      if (!use()) return false;
    return closer() == ok && finish(built);
  }
};

// The forms of structure files that a sequence is taken from.
enum { conform = 0, dgform = 1 };

// From a conformer file: residue lines give number and name; a header line (a "#" in the
// first column) after the first line starts the next conformer.
void fromang(int iu) {
  Array<std::string> words{"words"};
  salo(words, 2, 0);
  std::string line;
  int nline = 0, n = 0;
  while (rdlin(iu, line, nline, lenlin, true)) {
    if (nline >= 2 && !line.empty() && line[0] == '#') break;
    uncomm(line);
    split(line, words, n, 2, lenwrd);
    if (n != 2) continue;
    const std::string& w = words(1);
    bool num = false;
    for (std::size_t c = 0; c < 3 && c < w.size(); ++c) num = num || isdigsg(w[c]);
    if (num) addres(words(2), w, false);
  }
}

// From a DG coordinate file: after three header lines, one line per atom with the residue
// number and name as its third and fourth of seven words; the first residue's number again
// begins the next structure.
void fromcor(int iu) {
  Array<std::string> words{"words"};
  salo(words, 7, 0);
  std::string line;
  int nline = 0, n = 0;
  while (rdlin(iu, line, nline)) {
    if (nline <= 3) continue;
    split(line, words, n, 7, lenwrd);
    if (n != 7) continue;
    std::string num(rtrim(std::string_view(words(3)).substr(0, lenrnm)));
    if (nr > 0 && num == rnum(nr)) continue;
    if (nr > 0 && num == rnum(1)) break;
    addres(words(4), num, false);
  }
}

// Columns from..from+width-1 (1-based) of a line, blank beyond its end.
std::string cols(const std::string& line, std::size_t from, std::size_t width) {
  std::string s = from - 1 < line.size() ? line.substr(from - 1, width) : std::string();
  s.resize(width, ' ');
  return s;
}

// From a PDB file: the ATOM records of the first model, residue by residue, numbered by the
// chain letter and the residue sequence number. False when the read fails (reported).
bool frompdb(int iu, const std::string& chains, int mode) {
  std::string line;
  int nline = 0;
  char first = 0;
  while (rdlin(iu, line, nline)) {
    if (line.compare(0, 6, "ENDMDL") == 0) break;
    if (line.compare(0, 5, "ATOM ") != 0) continue;
    std::string name(rtrim(cols(line, 18, 4)));
    char ch = cols(line, 22, 1)[0];
    // A blank number field reads as 0, as in any fixed-column integer field.
    std::string field = cols(line, 23, 4);
    int seq = 0;
    if (!rtrim(field).empty() && !rdint(field, seq)) {
      cantrd(nline, line);
      return false;
    }
    if (ch == ' ') ch = 'A';
    if (ch < 'A' || ch > 'Z') continue;
    if (first == 0) first = ch;
    if (chains == "first") {
      if (ch != first) break;
    } else if (chains != "*" && chains != "all" && chains != std::string_view(&ch, 1)) {
      continue;
    }
    std::string num = ch + std::to_string(seq);
    if (nr > 0 && num == rnum(nr)) continue;
    if (nr > 0 && num == rnum(1)) break;
    if (iresty(name) == 0) {
      if (mode == 0) {
        errmsg("Illegal residue name " + strq(name) + ".");
        cantrd(nline, line);
        return false;
      }
      if (mode == 1) wrnmsg("Illegal residue name " + strq(name) + ".");
      continue;
    }
    addres(name, num, false);
  }
  bool alla = true;
  for (int r = 1; r <= nr; ++r) alla = alla && rnum(r)[0] == 'A';
  if (alla)
    for (int r = 1; r <= nr; ++r) rnum(r).erase(0, 1);
  return true;
}

}  // namespace

void getseq(int iu, int mode) {
  nr = 0;
  nlink = 0;
  seqrd rd(iu, mode);
  if (!rd.run()) noseq();
}

void extseq(int iu, int form, const std::string& chains, int mode) {
  if (form < conform || form > 3) fatmsg("Illegal file format.");
  nr = 0;
  nlink = 0;
  bool read = true;
  if (form == conform)
    fromang(iu);
  else if (form == dgform)
    fromcor(iu);
  else
    read = frompdb(iu, chains, mode);
  // A number that comes back after others (residue 2 after residue 3) would give a molecule
  // in which every look-up by that number finds the first: refused, as by the sequence file.
  std::unordered_set<std::string> used;
  for (int r = 1; read && r <= nr; ++r) {
    if (used.insert(rnum(r)).second) continue;
    errmsg("Duplicate residue number " + strp(rnum(r)) + ".");
    read = false;
  }
  if (!read || !finish(false)) noseq();
}

void putseq(int iu, bool pure) {
  for (int r = 1; r <= nr; ++r) {
    std::string name = !pure && cis(r) ? "c" + rnam(r).substr(0, 4) : rnam(r);
    name.resize(lennam, ' ');
    std::string num = rnum(r).substr(0, 5);
    std::string line = name + std::string(5 - num.size(), ' ') + num;
    units::putline(iu, rtrim(line), false);
  }
  if (pure || nlink0 <= 0) return;
  units::putline(iu, "", false);
  for (int l = 1; l <= nlink0; ++l) {
    int a1 = ialink(1, l), a2 = ialink(2, l);
    units::putline(iu, "link " + anamo(a1) + " " + rnum(iar(a1)) + " " + anamo(a2) + " " +
                           rnum(iar(a2)), false);
  }
}

}  // namespace korva

/*
 * Writes the selected peaks as a peak list in one of three layouts, and assignments as a separate
 * file. putpik checks the selection, settles the number and order of the dimensions, writes the
 * header and hands the rows one by one to wrpeak, which picks the writer for the layout. A peak
 * takes one or more consecutive rows, and lastpk remembers the peak last written so that its
 * further rows can be shortened or skipped. A wrpeak call with row 0 must therefore precede the
 * first peak of each file. putass works straight from the rows without wrpeak.
 */
#include "io/putpik.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "core/spectradata.h"
#include "io/pikspc.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr std::size_t lenasg = 200;  // assignment text of a line, NMRView label text
constexpr int maxnum = 9999999;      // the largest peak number of seven digits

// The first row of the last peak written; 0 after the header.
int lastpk = 0;

void put(int iu, std::string_view line) { units::putline(iu, rtrim(line), false); }

// The first row of the peak of row p.
int first(int p) { return inpk(p) < 1 ? p + inpk(p) : p; }

// The atom of internal dimension d of row p, the reference one with ref; 0 for none.
int atom(int d, int p, bool ref) {
  // Bad dimensions and atom numbers outside 1..na both become 0 here, so callers need no test but
  // a < 1.
  if (d < 1 || d > 8) return 0;
  const int a = ref ? iparef(d, p) : ipa(d, p);
  return a >= 1 && a <= na ? a : 0;
}

// The number of atom a (0 none) in the shift list of list l; 0 when it has none.
int shfnum(int a, int l) {
  if (a < 1 || l < 1 || !iprot.allocated() || l > iprot.extent(2) || a > iprot.extent(1))
    return 0;
  return std::max(iprot(a, l), 0);
}

double pos(int d, int p) { return d >= 1 && d <= 8 ? ppm(d, p) : nopos; }

std::string trimmed(std::string_view s) { return std::string(rtrim(s)); }

// Residue number and atom name joined by a full stop (HA.12 or 12.HA).
std::string anmres(int a, bool numfirst) {
  const std::string an = trimmed(anamo(a)), rn = trimmed(ltrim(rnum(iar(a))));
  return numfirst ? rn + "." + an : an + "." + rn;
}

// Tags appended after one blank behind the last non-blank character.
void tag(std::string& buf, const std::string& t) {
  buf.resize(rtrim(buf).size());
  buf += ' ';
  buf += t;
}

// The XEASY assignment text of row p with its tags, at most lenasg characters.
std::string xeasyasg(int p, bool ref, bool names, int nd, const dimset& perm) {
  std::string buf;
  if (names) {
    buf.assign(lenasg, ' ');
    for (int i = 1; i <= nd; ++i) {
      // Columns start at index 1, 11, 21 and so on, but each field is eleven wide: the next field
      // overwrites the eleventh character, which survives in the last column alone.
      const std::size_t at = static_cast<std::size_t>(10 * i - 9);
      const int a = atom(perm[i - 1], p, ref);
      std::string f = a < 1 ? std::string("-") : anmres(a, false);
      f.resize(11, ' ');
      if (at < lenasg) buf.replace(at, std::min<std::size_t>(11, lenasg - at), f, 0, 11);
    }
    buf.resize(lenasg);
  } else {
    for (int i = 1; i <= nd; ++i) buf += fmti(shfnum(atom(perm[i - 1], p, ref), ipkl(p)), 6);
  }
  // Each tag is left out at its neutral value, 1 for volcon and qf, 0 for suppik and ipmap. volcon
  // is compared with a tolerance and is not written with reference assignments.
  if (!ref && std::abs(volcon(p) - 1.0) > 1.0e-4) tag(buf, "#VC" + fmtf(volcon(p), 8, 5));
  if (qf(p) != 1.0) tag(buf, "#QU" + fmtf(qf(p), 6, 3));
  if (suppik(p) != 0.0) tag(buf, "#SUP" + fmtf(suppik(p), 6, 2));
  if (ipmap(p) != 0) tag(buf, "#MAP" + fmti(ipmap(p), 7));
  if (buf.size() > lenasg) buf.resize(lenasg);
  return trimmed(buf);
}

void wrxeasy(int iu, int ip, bool ref, bool names, int nd, const dimset& perm) {
  const std::string asg = xeasyasg(ip, ref, names, nd, perm);
  const int f = first(ip);
  // A further assignment of the peak just written gets a line that is blank up to the assignment.
  // The width 8 * nd + 38 is that of the fields before it in the full line, 7 + 8 * nd + 2 + 3 +
  // 11 + 11 + 1 + 1 + 2, thus 62 for three dimensions; a change to those fields must be repeated
  // here. With names, every row gets a full line.
  if (!names && inpk(ip) < 1 && f == lastpk) {
    put(iu, std::string(static_cast<std::size_t>(8 * nd + 38), ' ') + asg);
    return;
  }
  lastpk = f;
  std::string line = fmti(npk(ip), 7);
  for (int i = 1; i <= nd; ++i) line += fmtf(pos(perm[i - 1], ip), 8, 3);
  line += fmti(icolor(ip), 2) + " U " + fmtes(vol(ip), 11, 3) + fmtes(0.0, 11, 3) + " ";
  line += intmod(ip).empty() ? std::string(" ") : intmod(ip).substr(0, 1);
  line += " 0" + asg;
  put(iu, line);
}

void wrnmrv(int iu, int ip, bool ref, int nd, const dimset& perm) {
  const int f = first(ip);
  // The first row passed for a peak writes the labels of all its selected rows, so the later rows
  // have nothing to add.
  if (inpk(ip) < 1 && f == lastpk) return;
  lastpk = f;
  const int last = ref ? f : f + std::max(inpk(f), 1) - 1;
  const nvpeakrec& rec = nvpeak(ip);
  std::string line = fmti(npk(ip), 7);
  for (int i = 1; i <= nd; ++i) {
    std::string txt;
    for (int r = f; r <= last && r <= npeaks; ++r) {
      if (!psel(r)) continue;
      const int a = atom(perm[i - 1], r, ref);
      if (!txt.empty()) txt += ' ';
      txt += a < 1 ? std::string("?") : anmres(a, true);
    }
    if (txt.size() > lenasg) txt.resize(lenasg);
    line += " {" + trimmed(txt) + "}" + fmtf(pos(perm[i - 1], ip), 8, 3) +
            fmtf(rec.width[i - 1], 7, 3) + fmtf(rec.bound[i - 1], 7, 3);
  }
  // vol(ip) goes to the vol column when volcol is set and to the int column otherwise; the other
  // column takes the number kept in the record, intread or volread.
  line += fmtf(rec.volcol ? vol(ip) : rec.volread, 12, 3);
  line += fmtf(rec.volcol ? rec.intread : vol(ip), 11, 3);
  line += fmti(istat(ip), 3) + fmti(rec.flag0, 3);
  put(iu, line);
}

void wrspky(int iu, int ip, bool ref, int nd, const dimset& perm) {
  std::string txt;
  int prev = 0;  // residue of the previous column, 0 when it was unassigned
  for (int i = 1; i <= nd; ++i) {
    if (i > 1) txt += '-';
    const int a = atom(perm[i - 1], ip, ref);
    if (a < 1) {
      txt += '?';
      prev = 0;
      continue;
    }
    const int r = iar(a);
    // The residue is left out when the previous column has the same one, so a text can read
    // A12H-HA-G13H. An unassigned column resets prev, and the next atom names its residue again.
    if (r != prev) {
      const char c = rcode(rnam(r));
      txt += c == 'X' ? trimmed(rnam(r)) : std::string(1, c);
      txt += trimmed(ltrim(rnum(r)));
    }
    txt += trimmed(anam(a));
    prev = r;
  }
  if (txt.size() < static_cast<std::size_t>(9 * nd)) txt.resize(static_cast<std::size_t>(9 * nd), ' ');
  for (int i = 1; i <= nd; ++i) txt += fmtf(pos(perm[i - 1], ip), 11, 3);
  txt += fmtes(vol(ip), 11, 3) + " ga NP" + intstr(npk(ip));
  put(iu, txt);
}

// The text after the last "/" of a file name.
std::string fname(std::string_view name) {
  const std::string_view t = rtrim(name);
  const std::size_t p = t.rfind('/');
  return std::string(p == std::string_view::npos ? t : t.substr(p + 1));
}

// The heavy atom that carries hydrogen or pseudo atom a; 0 for other atoms.
int heavy(int a) { return a >= 1 && iael(a) <= 1 ? iah(a) : 0; }

}  // namespace

// Hydrogen and pseudo atoms (iael below 2) give the atom in iah whatever iel asks for; a heavier
// atom gives its first bonded neighbour of element iel. The result is 0 for an atom number out of
// range or when no neighbour fits.
int iaob(int ia, int iel) {
  if (ia < 1 || ia > na) return 0;
  if (iael(ia) < 2) return iah(ia);
  for (int k = 1; k <= nbond(ia); ++k) {
    const int b = ibond(k, ia);
    if (b >= 1 && b <= na && iael(b) == iel) return b;
  }
  return 0;
}

void wrpeak(int iu, int form, int ip, bool reference, bool names, int nd, const dimset& perm) {
  if (ip < 1) {
    lastpk = 0;
    return;
  }
  if (form == 0)
    wrxeasy(iu, ip, reference, names, nd, perm);
  else if (form == 1)
    wrnmrv(iu, ip, reference, nd, perm);
  else
    wrspky(iu, ip, reference, nd, perm);
}

void putpik(int iu, int form, const std::string& spec, bool reference, bool names, int& npeaks,
            int& nassign) {
  // The parameter npeaks hides the global row count of the same name, which is why the loops below
  // spell out korvadata::npeaks.
  npeaks = nassign = 0;
  if (npkl < 1) {
    errmsg("No peak list read.");
    return;
  }
  std::vector<char> mark(static_cast<std::size_t>(npkl) + 1, 0);
  int nmark = 0;
  for (int p = 1; p <= korvadata::npeaks; ++p) {
    const int l = ipkl(p);
    if (psel(p) && l >= 1 && l <= npkl && !mark[static_cast<std::size_t>(l)]) {
      mark[static_cast<std::size_t>(l)] = 1;
      ++nmark;
    }
  }
  // An XEASY file has one header: the peaks of several lists would lose or gain columns.
  if (form == 0 && nmark > 1) {
    errmsg("Peaks from more than one peak list selected.");
    return;
  }
  // The readers of the XEASY and NMRView lists take a peak number from 0 up, and the field
  // of seven characters holds no more than 9999999: a file with any other number could not
  // be read back, so none is written.
  if (form != 2) {
    for (int p = 1; p <= korvadata::npeaks; ++p) {
      if (!psel(p) || (npk(p) >= 0 && npk(p) <= maxnum)) continue;
      const int l = ipkl(p);
      errmsg("Cannot write peak " + intp(npk(p)) +
             (l >= 1 && l <= npkl ? " of peak list " + strq(pklnam(l)) : std::string()) +
             ": peak numbers in a peak list file go from 0 to " + intp(maxnum) + ".");
      return;
    }
  }
  // nd becomes the smallest dimension count among the lists with selected peaks, and l the first
  // list that has it, which supplies the header data. If list 1 has four dimensions and list 2
  // three, nd is 3 and l is 2. With nothing selected, list 1 serves.
  int nd = nmark > 0 ? 8 : ndim(1), l = 0;
  for (int k = 1; k <= npkl; ++k)
    if (mark[static_cast<std::size_t>(k)]) nd = std::min(nd, ndim(k));
  for (int k = 1; k <= npkl && l == 0; ++k)
    if (mark[static_cast<std::size_t>(k)] && ndim(k) == nd) l = k;
  if (l == 0) l = 1;
  const int nd0 = nd;
  int is = ipspec(l);
  dimset perm{}, iel{};
  for (int i = 1; i <= 8; ++i) perm[i - 1] = iperm(i, l);
  if (!rtrim(spec).empty()) {
    // A given spectrum type takes the place of the list's own type and sets nd; if none results,
    // the call ends before any line is written.
    pikspc(spec, is, iel, perm);
    if (is < 1) return;
    nd = spectradata::spec(is).ndim;
  }
  if (form == 1) {
    // The NMRView form goes back to the dimension count of the lists, even when a spectrum type
    // was given.
    nd = nd0;
    if (nd < 2 || nd > 4) {
      errmsg("Cannot write NMRView peak lists with > 4 dimensions.");
      return;
    }
  }
  nd = std::clamp(nd, 0, 8);
  // An order entry outside 1..8 falls back to the dimension's own place, since perm is used as an
  // index from here on.
  for (int i = 0; i < nd; ++i)
    if (perm[i] < 1 || perm[i] > 8) perm[i] = i + 1;
  if (form == 0) {
    if (is < 1 || is > spectradata::nspec) {
      errmsg("Peak list " + intp(l) + " has no spectrum type.");
      return;
    }
    const spectradata::spectype& t = spectradata::spec(is);
    auto label = [&](int i) {
      const int d = perm[i - 1];
      return d <= t.ndim ? trimmed(t.label[d - 1]) : std::string();
    };
    put(iu, "# Number of dimensions" + fmti(nd, 2));
    put(iu, "#FORMAT xeasy" + fmti(nd, 1) + "D");
    for (int i = 1; i <= nd; ++i) put(iu, "#INAME" + fmti(i, 2) + " " + label(i));
    std::string s = "#SPECTRUM " + trimmed(t.name) + " ";
    for (int i = 1; i <= nd; ++i) s += " " + label(i);
    put(iu, s);
    bool tol = false;
    for (int i = 1; i <= nd; ++i) tol = tol || tolpkl(i, l) > 0.0;
    if (tol) {
      s = "#TOLERANCE";
      for (int i = 1; i <= nd; ++i) s += fmtf(tolpkl(perm[i - 1], l), 9, 4);
      put(iu, s);
    }
  } else if (form == 1) {
    put(iu, "label dataset sw sf");
    std::string s;
    for (int i = 1; i <= nd; ++i) s += trimmed(lab(perm[i - 1], l)) + " ";
    put(iu, s);
    put(iu, specnam(l));
    s.clear();
    for (int i = 1; i <= nd; ++i) s += "{" + trimmed(ltrim(sw(perm[i - 1], l))) + "} ";
    put(iu, s);
    s.clear();
    for (int i = 1; i <= nd; ++i) s += "{" + trimmed(ltrim(sf(perm[i - 1], l))) + "} ";
    put(iu, s);
    s.clear();
    for (int i = 1; i <= nd; ++i) {
      // The four names per dimension follow the order in which wrnmrv writes its items: label,
      // position, width, bound.
      const std::string b = trimmed(lab(perm[i - 1], l));
      for (const char* c : {".L", ".P", ".W", ".B"}) s += b + c + "  ";
    }
    s += "vol  int  stat  flag0";
    put(iu, s);
  }
  wrpeak(iu, form, 0, reference, names, nd, perm);
  for (int p = 1; p <= korvadata::npeaks; ++p) {
    if (!psel(p)) continue;
    // With reference, one row stands for the whole peak and both counts go by peaks. Otherwise
    // nassign goes by rows: a peak with three selected, assigned rows adds 1 to npeaks and 3 to
    // nassign.
    if (reference) {
      if (inpk(p) < 1) continue;
      ++npeaks;
      if (iparef(1, p) > 0 && iparef(2, p) > 0) ++nassign;
    } else {
      if (inpk(p) >= 1) ++npeaks;
      if (ipa(1, p) > 0 && ipa(2, p) > 0) ++nassign;
    }
    wrpeak(iu, form, p, reference, names, nd, perm);
  }
}

void putass(int iu, int& npeaks, int& nassign) {
  npeaks = nassign = 0;
  int l = 0;
  // The whole selection is checked before the first line goes out, so a mixed selection leaves the
  // unit untouched.
  for (int p = 1; p <= korvadata::npeaks; ++p) {
    if (!psel(p)) continue;
    if (l == 0) {
      l = ipkl(p);
    } else if (ipkl(p) != l) {
      errmsg("Peaks from more than one peak list selected.");
      return;
    }
  }
  if (l == 0) l = 1;  // no selected peak: the header of list 1
  if (l < 1 || l > npkl) {
    errmsg("No peak list read.");
    return;
  }
  const int nd = std::clamp(ndim(l), 0, 8);
  dimset perm{};
  for (int i = 1; i <= nd; ++i) perm[i - 1] = std::clamp(iperm(i, l), 1, 8);
  put(iu, "Assignment file:");
  put(iu, "   Corresponding peaklist: " + fname(pklnam(l)));
  put(iu, "   Corresponding coherencelist: " + fname(cslnam(l)));
  put(iu, "   Number of dimensions:" + fmti(nd, 2));
  std::string s = "   Uncertainties: ";
  for (int i = 1; i <= nd; ++i) {
    const int d = perm[i - 1];
    s += fmtf(tolppm.allocated() && d <= tolppm.size() ? tolppm(d) : 0.0, 8, 3);
  }
  put(iu, s);
  put(iu, "# Number of dimensions" + fmti(nd, 2));
  put(iu, "#FORMAT xeasy" + fmti(nd, 1) + "D");
  for (int p = 1; p <= korvadata::npeaks; ++p) {
    if (inpk(p) < 1 || npk(p) < 0 || !psel(p)) continue;
    ++npeaks;
    put(iu, "#" + fmti(npk(p), 7));
    // inpk(p) is the number of rows of the peak, so with p = 10 and inpk 3 this visits rows 10 to
    // 12. Rows without atoms in both of the first two dimensions are passed over; a peak left with
    // none keeps its number line.
    for (int r = p; r < p + inpk(p) && r <= korvadata::npeaks; ++r) {
      if (ipa(1, r) < 1 || ipa(2, r) < 1) continue;
      ++nassign;
      std::string line(7, ' ');
      for (int i = 1; i <= nd; ++i) {
        const int d = perm[i - 1];
        // Dimensions 3 and 4 are not read from the row but derived: 3 is the heavy atom that
        // carries the atom of dimension 2, and 4 the one that carries the atom of dimension 1.
        const int a = d == 3 ? heavy(ipa(2, r)) : d == 4 ? heavy(ipa(1, r)) : ipa(d, r);
        const int num = a >= 1 && a <= na && l <= iprot.extent(2) ? iprot(a, l) : 0;
        line += fmti(num, 8);
      }
      put(iu, line);
    }
  }
}

}  // namespace korva

// The result files of the chemical-shift assignment: the assignment list file and its
// reader, the atom information file, the expected-peak assignment files, the correctness
// statistics and the reference shift table.
#include "csassign/writefiles.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "base/asntools.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "io/datfil.h"

namespace korva::writefiles_class {

using assigndata_class::assigndata;

namespace {

// A file written by one process for the group: opened (after chknam), its lines written by
// body, completed; false after an error that names the file.
template <class Body>
bool writefile(const std::string& name, units::mode m, Body&& body) {
  chknam(name, fileuse::write);
  const int iu = units::freeunit(60, 99);
  // Unit 0 means that none in the range was free; openout is then skipped and the message below
  // names the file.
  bool ok = iu != 0 && openout(iu, name, m);
  if (iu == 0) errmsg("Output file " + strq(name) + " cannot be opened.");
  if (ok) {
    body([iu](std::string_view line) { (void)units::putline(iu, line, false); });
    ok = closeout(iu, false);
  }
  // Failures come here too instead of returning early, and the caller gets the result of wrshared.
  return wrshared(ok);
}

// A file read line by line by body(line, number), which returns false to stop; false when
// the file is missing ("File not found " and the name) or cannot be opened.
template <class Body>
bool readfile(const std::string& name, Body&& body) {
  chknam(name);
  std::error_code ec;
  // This form of exists does not throw; a path that cannot be examined is reported as not found as
  // well.
  if (!std::filesystem::exists(name, ec)) {
    errmsg("File not found " + name);
    return false;
  }
  const int iu = units::freeunit(60, 99);
  if (iu == 0 || !opendata(iu, name)) {
    if (iu == 0) errmsg("Input file " + strq(name) + " cannot be opened.");
    return false;
  }
  std::string line;
  int n = 0;
  while (units::getline(iu, line)) {
    // Files with CR LF line ends would otherwise leave a carriage return in the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!body(line, ++n)) break;
  }
  (void)units::close(iu);
  // True means that the file was opened, not that body accepted its lines; read_ass keeps a flag
  // of its own for that.
  return true;
}

// Columns from (1-based) of width w of a line, padded with blanks when short.
std::string_view field(std::string_view line, std::size_t from, std::size_t w) {
  // Without this test substr would throw for a start beyond the end. A line that ends inside the
  // field gives just the characters present: ten characters with from 9 and width 6 yield two.
  if (line.size() < from) return {};
  return line.substr(from - 1, w);
}

// A text in w columns: cut, or padded with blanks.
std::string aw(std::string_view t, std::size_t w) {
  std::string s(t.substr(0, std::min(w, t.size())));
  s.resize(w, ' ');
  return s;
}

}  // namespace

void write_assignment(assigndata& data, const std::string& name) {
  (void)writefile(name, units::mode::write, [&](auto put) {
    // Without a table the file is still made, but gets no lines.
    if (!data.best.allocated()) return;
    // The columns are those read_ass takes apart: the row number in 1 to 6, two blanks, the
    // measured peak in 9 to 14.
    for (int i = 1; i <= data.best.extent(1); ++i)
      put(fmti(i, 6) + "  " + fmti(data.best(i, 2), 6));
  });
}

// Loads a table in the layout of write_assignment into best. ok becomes true only when the rows
// came in order, each fitted and none was missing.
void read_ass(assigndata& data, const std::string& name, bool& ok) {
  ok = false;
  const int n = data.exppeaks.nexp;
  const int rows = data.best.allocated() ? data.best.extent(1) : n;
  // Read into a table of its own: a file that does not fit leaves best as it was.
  Array2<int> t{"best"};
  ialo2(t, rows, 2, 0, 0);
  int got = 0;
  bool fits = true;
  const bool read = readfile(name, [&](std::string_view line, int i) {
    long long a = 0, b = 0;
    if (i > rows || !readiw(field(line, 1, 6), a) || !readiw(field(line, 9, 6), b)) {
      fits = false;
      return false;
    }
    // Row i names expected peak i and a measured peak of its spectrum, or 0.
    int np = -1;
    if (i <= n) {
      const int s = data.exppeaks.exppeaks(i).specid;
      if (s >= 1 && s <= data.spectra.nspec) np = data.spectra.spectra(s).npeaks;
    }
    // np is still -1 when row i has no expected peak or its spectrum number is out of range, and
    // then even b = 0 is refused. With 50 measured peaks, 0 to 50 pass.
    if (a != i || b < 0 || b > np) {
      fits = false;
      return false;
    }
    t(i, 1) = static_cast<int>(a);
    t(i, 2) = static_cast<int>(b);
    got = i;
    return true;
  });
  // The count got catches a file that ends early: its lines all fit, but the last row read stays
  // below rows.
  if (!read || !fits || got != rows) return;
  data.best = std::move(t);
  ok = true;
}

void write_cohinformation(assigndata& data, const std::string& name) {
  const std::string file = name.empty() ? "score.txt" : name;
  // Only a name given by the caller is put out; the default is used silently.
  if (!name.empty()) putlin(11, " " + name);
  (void)writefile(file, units::mode::write, [&](auto put) {
    for (int i = 1; i <= data.atoms.ncoh; ++i) {
      const atom_class::atom& c = data.atoms.cohs(i);
      put(fmti(i, 6) + " " + aw(c.name, 4) + "  " + fmti(c.res, 4) + " " +
          fmtf(c.scoremean, 7, 2) + " " + fmtf(c.scorevar, 7, 2) + " " +
          fmtf(c.stability, 7, 2) + " " + fmtf(c.avgresets, 7, 2) + " " +
          fmtf(c.clusterval, 7, 2));
    }
  });
}

// Writes one file per spectrum with a line for each of its expected peaks: the name, pexist, the
// scores by dimension if a measured peak is assigned, and a check against the reference shifts.
// The first file that fails ends the loop, so the spectra after it get none.
void write_exppeaks(assigndata& data) {
  Array<atom_class::atom>& cohs = data.atoms.cohs;
  for (int s = 1; s <= data.spectra.nspec; ++s) {
    spec_class::spec& sp = data.spectra.spectra(s);
    const std::string file = sp.name.substr(0, std::min<std::size_t>(100, sp.name.size())) +
                             ".expeaks.asn";
    // The range 1 to 0 is empty, so a spectrum beyond those of exppeaks gets a file without lines.
    int first = 1, last = 0;
    if (s <= data.exppeaks.nspec) allexppeaks_class::get_specpos(data.exppeaks, s, first, last);
    if (!writefile(file, units::mode::write, [&](auto put) {
          for (int k = first; k <= last; ++k) {
            const exppeak_class::exppeak& e = data.exppeaks.exppeaks(k);
            std::string name;
            exppeak_class::get_exppeakname(e, cohs, name, 100);
            std::string line = fmti(k, 5) + " " + std::string(rtrim(name)) + fmtf(e.pexist, 5, 2);
            // One dimension without a coherence, or with one that match_freqc turns down, clears
            // this; it decides between = and ! at the end of the line.
            bool allmatch = true;
            for (int d = 1; d <= e.ndim; ++d)
              if (e.cohs(d) == 0 || !atom_class::match_freqc(cohs(e.cohs(d)))) allmatch = false;
            if (e.asspeak >= 1) {
              line += " (";
              for (int d = 1; d <= e.ndim; ++d) {
                const bool m = e.cohs(d) != 0 && atom_class::match_freqc(cohs(e.cohs(d)));
                line += fmtf(e.dimscore.allocated() ? e.dimscore(d) : 0.0, 7, 2) +
                        (m ? "= " : "! ");
              }
              line += ") " + fmtf(e.score2, 8, 2);
            }
            // The reference check: the measured peaks around the reference position.
            line += "   ";
            // A reference position needs a reference shift in every dimension; a single gap gives
            // ? and no search.
            bool hasref = e.ndim > 0;
            for (int d = 1; d <= e.ndim; ++d)
              if (e.cohs(d) == 0 || !cohs(e.cohs(d)).reffreq.isset) hasref = false;
            if (!hasref) {
              line += "?";
            } else {
              Array2<double> box{"box"};
              ralo2(box, e.ndim, 2, 0, 0);
              for (int d = 1; d <= e.ndim; ++d) {
                const double r = cohs(e.cohs(d)).reffreq.val;
                // The half-width is acc, not tol: a reference of 8.20 with an acc of 0.03 searches
                // 8.17 to 8.23, ends included.
                box(d, 1) = r - sp.acc(d);
                box(d, 2) = r + sp.acc(d);
              }
              Array<int> found{"found"};
              spec_class::search_rangetree(sp, box, found);
              const int nf = found.allocated() ? found.size() : 0;
              // E3 stands for three measured peaks in the box, M for none.
              line += nf > 0 ? "E" + intstr(nf) : std::string("M");
            }
            if (e.asspeak >= 1) {
              // The cap keeps the count to one digit, so 12 is written as A9.
              line += "A" + intstr(std::min(sp.nassexp(e.asspeak), 9)) + "   ";
              if (allmatch) {
                line += "=";
              } else {
                line += "!";
                // On a mismatch, refexp of the measured peak gives the expected peak whose name is
                // added; 0 adds nothing.
                const int r = sp.refexp.allocated() ? sp.refexp(e.asspeak) : 0;
                if (r != 0) {
                  std::string rname;
                  exppeak_class::get_exppeakname(data.exppeaks.exppeaks(r), cohs, rname, 100);
                  line += " " + std::string(rtrim(rname));
                }
              }
            }
            put(line);
          }
        }))
      return;
  }
}

void write_correct(assigndata& data, int g, const std::string& name, int t) {
  const std::string file = name.empty() ? "correct.txt" : name + "_stat_corr.txt";
  (void)writefile(file, units::mode::append, [&](auto put) {
    // The file is opened for appending, so successive calls gather their lines in it. A negative t
    // leaves out the last column.
    std::string line = fmti(g, 4) + fmti(data.nrcorrect, 6) + fmtf(data.pcorrect, 7, 2) +
                       fmtf(data.score, 8, 4);
    if (t >= 0) line += fmti(t, 8);
    put(line);
  });
}

// Reads a table of shifts with fields divided by |, puts out the matches and ends with a line for
// each coherence. It also changes data: the values become reference shifts, which write_exppeaks
// uses if it runs afterwards.
void write_ureprot(assigndata& data, const std::string& name) {
  // Fields 3 to 10 belong to these keys in order. The blank in the first two keeps them from
  // matching ND2 or CA; names are padded to five characters below so that a plain N has that
  // blank.
  static constexpr std::string_view keys[] = {"N ", "C ", "CA", "CB", "CG", "CD", "CE", "ND"};
  Array<atom_class::atom>& cohs = data.atoms.cohs;
  const sequence_class::sequence& seq = data.sequence;
  std::string out;  // the open line of the residue
  bool open = false;
  auto endline = [&] {
    if (open) putlin(11, out);
    out.clear();
    open = false;
  };
  bool stop = false;
  const bool read = readfile(name, [&](std::string_view full, int nline) {
    const std::string_view line = full.substr(0, std::min<std::size_t>(80, full.size()));
    // A blank line ends the table; nothing after it is read.
    if (rtrim(line).empty() || stop) {
      stop = true;
      return false;
    }
    Array<std::string> f{"f"};
    string_class::split(line, '|', f);
    long long rr = 0;
    const std::string_view rf =
        f.size() >= 2 ? std::string_view(f(2)).substr(0, std::min<std::size_t>(3, f(2).size()))
                      : std::string_view();
    if (f.size() < 2 || !readiw(rf, rr)) {
      wrnmsg("Illegal residue number in line " + intstr(nline) + " of table " + strq(name) +
             ".");
      return true;
    }
    // Table numbers are one lower than sequence positions: 4 in the table is position 5.
    const int r = static_cast<int>(rr) + 1;
    endline();
    out = "Res: " + fmti(r, 3) + " ";
    open = true;
    // A residue outside the sequence keeps this empty range, so its values find no coherence and
    // are reported as additional.
    int first = 0, last = -1;
    if (r >= 1 && r <= seq.nres) sequence_class::get_atomsres(seq, r, first, last);
    for (int k = 3; k <= std::min(10, f.size()); ++k) {
      const std::string_view v = ltrim(f(k));
      if (v.empty() || v == "-") continue;
      Array<std::string> vals{"vals"};
      string_class::split(f(k), ';', vals);
      int next = 1;
      const std::string_view key = keys[k - 3];
      for (int c = first; c <= last && next <= vals.size(); ++c) {
        const std::string nm = aw(cohs(c).name, 5);
        if (nm.find(key) == std::string::npos) continue;
        // A value is used up even if it cannot be read, so the later ones still reach their own
        // coherences. With 20.1;18.3 under CG and coherences CG1 and CG2 in that order, CG1 gets
        // 20.1 and CG2 gets 18.3.
        const std::string_view val = ltrim(vals(next++));
        double x = 0.0;
        if (!readnum(val.substr(0, std::min<std::size_t>(6, val.size())), x, 2)) {
          wrnmsg("Illegal shift " + strq(val) + " in line " + intstr(nline) + " of table " +
                 strq(name) + ".");
          continue;
        }
        value_class::init_value(cohs(c).reffreq, x, 0.0);
        out += "|" + nm + fmtf(x, 7, 3);
      }
      if (next == 1) {
        endline();
        putlin(11, " ADDITIONAL: " + std::string(key));
      }
    }
    return true;
  });
  // A residue's line is normally put out when the next row starts, so the last one may still be
  // open here.
  endline();
  if (!read) return;
  for (int i = 1; i <= data.atoms.ncoh; ++i) {
    const atom_class::atom& c = cohs(i);
    // 999.0 fills the column when the coherence has no expected peaks or no reference shift.
    const double x = c.hasexppeaks && c.reffreq.isset ? c.reffreq.val : 999.0;
    const std::string resnum =
        c.res >= 1 && c.res <= seq.nres ? std::string(rtrim(seq.resnum(c.res))) : std::string();
    putlin(11, fmti(i, 6) + " " + fmtf(x, 7, 3) + " " + fmtf(0.0, 6, 3) + " " + aw(c.name, 4) +
                   "  " + resnum);
  }
}

}  // namespace korva::writefiles_class

// The actions analyze, setspinlib, projection, printpeaks and printatominfo of the assigncs
// command, and the coordinate file of analyze.
#include "csassign/analyze.h"

#include <cmath>

#include "base/asntools.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "core/korvadata.h"
#include "csassign/assigncs.h"
#include "csassign/connect.h"
#include "csassign/evaluation.h"
#include "csassign/reports.h"
#include "csassign/score.h"
#include "csassign/writefiles.h"
#include "io/datfil.h"
#include "lang/params.h"
#include "molecule/selpar.h"

namespace korva::assigncs {

namespace {

// Cuts or pads s to exactly w columns, which keeps the later columns of a fixed-width record in
// place: with w = 4, "CA" becomes "CA" and two blanks, and a five-character name loses its last
// character.
std::string field(std::string_view s, std::size_t w) {
  std::string t(s.substr(0, std::min(w, s.size())));
  t.resize(w, ' ');
  return t;
}

}  // namespace

// Scoring runs only when callstatus is above 2. At exactly 2 the call returns before it, with a
// message only if neither shifts nor a reference were given.
void asn_score(bool writeass) {
  if (cmd.callstatus < 2) return errmsg("init has not been called");
  if (cmd.callstatus == 2) {
    if (!data.shiftsgiven && !data.refgiven) errmsg("No assignment for scoring");
    return;
  }
  double score = 0.0;
  score_class::score_ass(data, score);
  output_class::print_outputint(1);
  output_class::add_str2out1("Score");
  output_class::add_real2out1(score, 3);
  output_class::print_outputint(1);
  eval_class::calc_specdeviation(data);
  if (writeass) writefiles_class::write_exppeaks(data);
  // Any higher status is brought back to 3 here; the early returns above leave callstatus as it
  // was.
  cmd.callstatus = 3;
}

// The connection, assignment and clash statistics and the closing search for ambiguous assignments
// run on every call; the flags only add reports between them.
void asn_analyze(bool distribution, bool overlap, bool writeass, bool atominfo, bool peakpaths) {
  eval_class::calc_connectcoh(data, false);
  eval_class::cluster_connection(data);
  eval_class::make_statisticsasspeaks(data, "");
  eval_class::make_clashstatistics(data);
  if (distribution) eval_class::make_distribution(data);
  if (overlap) eval_class::display_resoverlap(data);
  if (writeass) writefiles_class::write_exppeaks(data);
  if (peakpaths) eval_class::print_peakpaths(data);
  if (atominfo) eval_class::print_atominfo(data);
  assigndata_class::find_ambiguous(data);
}

double markbfactor(char mark) {
  switch (mark) {
    case 'T': return 4.0;
    case 'M': return 1.0;
    case 'F': return 0.0;
    // An unrecognised mark gets the same 2.0 that asn_writepdb gives an atom without a coherence,
    // so the two look alike in the coordinate file.
    default: return 2.0;
  }
}

// The widths add up to the fixed PDB columns: 4 + 7 + 2 put the name in columns 14 to 17, the
// residue name ends in 20, the chain letter A is in 22, the residue number ends in 26, the
// coordinates fill 31 to 54, and occupancy and B-factor end in 66. Changing one width shifts
// everything after it.
std::string pdbrecord(int serial, std::string_view name, std::string_view resname,
                      std::string_view resnum, const double* x, double b) {
  std::string r = "ATOM" + fmti(serial, 7) + "  " + field(name, 4) + field(resname, 3) + " A" +
                  field(resnum, 4) + "    ";
  for (int k = 0; k < 3; ++k) r += fmtf(x[k], 8, 3);
  return r + fmtf(1.0, 6, 2) + fmtf(b, 6, 2);
}

void asn_writepdb() {
  using namespace korvadata;
  const Array<int>& cohof = data.atoms.cohidx;
  // Gives the coherence index of atom a, or 0 when the map is not allocated or does not reach a,
  // so callers need no bounds check of their own.
  auto coh = [&](int a) {
    return cohof.allocated() && a >= cohof.lbound() && a <= cohof.ubound() ? cohof(a) : 0;
  };
  const std::string name = "test.pdb";
  chknam(name, fileuse::write);
  const int iu = units::freeunit(60, 99);
  // The test of iu comes first, so openout is not called with unit 0, the sign that no unit from
  // 60 to 99 was free.
  bool ok = iu != 0 && openout(iu, name, units::mode::write);
  if (iu == 0) errmsg("Output file " + strq(name) + " cannot be opened.");
  if (!ok) return (void)wrshared(false);
  int serial = 0;
  // Without coordinates for all na atoms the loop below does not run, and the file is still opened
  // and closed, but without records.
  const bool havexyz = coo.allocated() && coo.ubound(2) >= na;
  for (int a = 1; havexyz && a <= na; ++a) {
    const double x[3] = {coo(1, a), coo(2, a), coo(3, a)};
    // A coordinate of magnitude 1.0e8 or more marks an atom without a position. Such atoms are
    // skipped before the serial number is advanced, so the numbers in the file run without gaps.
    if (std::abs(x[0]) >= 1.0e8 || std::abs(x[1]) >= 1.0e8 || std::abs(x[2]) >= 1.0e8) continue;
    if (iael(a) == 0 && ipseud == 0) continue;
    int c = coh(a);
    // An atom with no coherence of its own takes the one of the atom iaq(a) refers to, if there is
    // one, and so gets that atom's mark.
    if (c == 0 && iaq.allocated() && iaq(a) > 0) c = coh(iaq(a));
    const double b = c != 0 ? markbfactor(data.atoms.cohs(c).evalmark) : 2.0;
    const int r = iar(a);
    (void)units::putline(iu, pdbrecord(++serial, anamo(a), rnam(r), rnum(r), x, b), false);
  }
  ok = closeout(iu, false);
  (void)wrshared(ok);
}

// The residue library is set up on first use, recognised by ntypes being 0. If it still holds no
// residues after that, there is no sequence to attach a group to and the words are not looked at.
void asn_spingroup(const Array<std::string>& words) {
  if (data.reslib.ntypes == 0) reslib_class::init_reslib(data.reslib);
  if (data.reslib.nres == 0) return errmsg("No sequence");
  bool ok = true;
  reslib_class::add_group(data.reslib, words, ok);
}

// Turns each word into one row of dims: for two lists, the words "1+2" and "1+3" give the rows (1,
// 2) and (1, 3). Words beyond the number of lists are ignored, and with no lists dims is left
// untouched and the result is true.
bool projection_dims(const Array<std::string>& lists, const Array<std::string>& words,
                     Array2<int>& dims) {
  const int n = lists.allocated() ? lists.size() : 0;
  const int nw = words.allocated() ? words.size() : 0;
  if (nw < n) {
    errmsg("One dimension word per list is needed for the projection.");
    return false;
  }
  int m = 0;
  for (int i = 1; i <= n; ++i) {
    Array<std::string> pieces{"pieces"};
    string_class::split(words(i), '+', pieces, 1);
    const int np = pieces.allocated() ? pieces.size() : 0;
    // The first word fixes the number of columns. dims is allocated with at least one column even
    // when that word has no pieces, a case the next test then refuses.
    if (i == 1) {
      m = np;
      alo2(dims, n, std::max(m, 1), 0, 0);
    }
    if (np != m || m == 0) {
      errmsg("Every dimension word of the projection needs the same number of dimensions.");
      return false;
    }
    for (int k = 1; k <= m; ++k) {
      // Only the first character of a piece counts, and an empty piece is read as a blank.
      const char c = pieces(k).empty() ? ' ' : pieces(k)[0];
      dims(i, k) = string_class::to_digit(c);
    }
  }
  return true;
}

void asn_projection(std::string_view lists, std::string_view dimensions, double factor) {
  Array<std::string> names{"names"}, words{"words"};
  Array2<int> dims{"dims"};
  string_class::split(lists, ',', names, 200);
  if (!rtrim(lists).empty()) {
    string_class::split(dimensions, ',', words, 200);
    if (!projection_dims(names, words, dims)) return;
  } else {
    // With a blank list argument the dimensions are not parsed either. Releasing names removes
    // whatever split left in it, so the comparison receives neither names nor dims.
    names.release();
  }
  eval_class::compare_listprojection(data, names, dims, factor);
}

void asn_printpeaks(std::string_view lists) {
  Array<std::string> names{"names"};
  const bool given = !rtrim(lists).empty();
  if (given) string_class::split(lists, ',', names, 200);
  Array<bool> sel{"sel"};
  getsel("atoms", 1, sel);
  // A selection that failed to parse has set the error state by now; going on would print peaks
  // for an unusable selection.
  if (haverr()) return;
  eval_class::print_exppeaks(data, sel, given ? &names : nullptr);
}

void analact() {
  if (option("score")) asn_score(option("writeass"));
  asn_analyze(option("distribution"), option("overlap"), option("writeass"), option("atominfo"),
              option("peakpaths"));
  if (option("writepdb")) asn_writepdb();
}

void spinact() {
  Array<std::string> words{"words"};
  string_class::split(getpar("spinlist"), ',', words, 5);
  asn_spingroup(words);
}

void projact() { asn_projection(getpar("lists"), getpar("dimensions"), rparam("factor")); }

void ppkact() { asn_printpeaks(getpar("lists")); }

// The selection is parsed and checked; nothing is printed.
void pinfact() {
  Array<bool> sel{"sel"};
  getsel("atoms", 1, sel);
}

}  // namespace korva::assigncs

/*
 * Classifies atom names by the letters they hold, sorts residue types into numbered spin groups
 * and builds the per-residue view that carries coherence ranges and scores. Names come from
 * korvadata: init_reslib copies the residue types, add_group records groups by name, and
 * make_groupid turns them into numbers. init_sequence copies those numbers into spintype, so it
 * has to run after make_groupid; a later regrouping does not reach a sequence already built.
 * calc_score3res and update_avgscore then derive window means and running averages from score.
 */
#include "csassign/spinlib.h"

#include <algorithm>

#include "base/asntools.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "core/korvadata.h"

namespace korva::atomlib_class {

namespace {

bool has(std::string_view name, char c) { return name.find(c) != std::string_view::npos; }

// The last H of the name stands at position 2 or later (positions from 1).
bool lateh(std::string_view name) {
  const std::size_t p = name.rfind('H');
  return p != std::string_view::npos && p >= 1;
}

bool isbb(std::string_view name) {
  // The table is stepped in threes and the padding cut before comparing. The whole name must
  // match: HA2 is found, HB is not.
  for (std::size_t k = 0; k + 3 <= bbatoms.size(); k += 3)
    if (rtrim(bbatoms.substr(k, 3)) == name) return true;
  return false;
}

}  // namespace

int bbdistance(std::string_view name) {
  name = rtrim(name);
  // The tests run in rising priority, each overwriting the last, so their order matters. HB2
  // starts at 8 and ends at 2, because its only H stands first; HH11 starts at 8 and ends at 7
  // through its second H.
  int c = isbb(name) ? 0 : 8;
  if (has(name, 'B')) c = 2;
  if (has(name, 'G')) c = 3;
  if (has(name, 'D')) c = 4;
  if (has(name, 'E')) c = 5;
  if (has(name, 'Z')) c = 6;
  if (lateh(name)) c = 7;
  return c;
}

int equiv(std::string_view name) {
  name = rtrim(name);
  int c = 9;
  if (name == "H") c = 1;
  if (has(name, 'A')) c = 2;
  if (name.find_first_of("BGDEZ") != std::string_view::npos || lateh(name)) c = 3;
  if (has(name, 'M')) c = 4;
  return c;
}

bool test_equivname(std::string_view name1, std::string_view name2) {
  return equiv(name1) == equiv(name2);
}

}  // namespace korva::atomlib_class

namespace korva::reslib_class {

void init_reslib(reslib& lib) {
  del_reslib(lib);
  // The cleared library stays when there are no residues; its ntypes of 0 makes get_equivid and
  // get_resname turn down every type number.
  if (korvadata::nr == 0) return;
  const int n = korvadata::aanam.allocated() ? korvadata::aanam.size() : 0;
  lib.ntypes = n;
  lib.nres = korvadata::nr;
  salo(lib.names, n, 0);
  ialo(lib.groupid, n, 0);
  for (int k = 1; k <= n; ++k) {
    lib.names(k) = std::string(rtrim(korvadata::aanam(korvadata::aanam.lbound() + k - 1)));
    // Each type starts as a group of its own until make_groupid renumbers them.
    lib.groupid(k) = k;
  }
}

void add_group(reslib& lib, const Array<std::string>& members, bool& ok) {
  const int lo = members.allocated() ? members.lbound() : 1;
  const int hi = members.allocated() ? members.ubound() : 0;
  const int m = hi - lo + 1;
  // The first call makes the table with blank names; there is no earlier group to overlap with.
  if (!lib.groups.allocated()) {
    const int n = korvadata::aanam.allocated() ? korvadata::aanam.size() : 0;
    salo2(lib.groups, n, n, 0, 0);
    lib.groups.fill(std::string());
  } else {
    for (int i = lo; i <= hi; ++i) {
      const std::string_view w = rtrim(members(i));
      for (int g = 1; g <= lib.groups.extent(1); ++g)
        for (int j = 1; j <= lib.groups.extent(2); ++j)
          if (lib.groups(g, j) == w) {
            ok = false;
            output_class::print_err("Overlapping spin groups");
            return;
          }
    }
  }
  // The members are checked before ngroups is raised, so a refused group leaves no partly filled
  // row.
  for (int i = lo; i <= hi; ++i) {
    const std::string_view w = rtrim(members(i));
    if (lib.names.allocated() && string_class::find_index(lib.names, w) > 0) continue;
    ok = false;
    output_class::print_err("Residue not in library " + std::string(w));
    return;
  }
  // The table holds as many groups of as many members as there are residue types; only
  // repeated or empty groups could ask for more.
  if (m > lib.groups.extent(2) || lib.ngroups >= lib.groups.extent(1)) {
    ok = false;
    output_class::print_err(m > lib.groups.extent(2) ? "Too many residues in spin group"
                                                     : "Too many spin groups");
    return;
  }
  ++lib.ngroups;
  for (int i = lo; i <= hi; ++i) lib.groups(lib.ngroups, i - lo + 1) = std::string(rtrim(members(i)));
  output_class::outstr.clear();
  output_class::add_str2out1("group of");
  output_class::add_int2out1(m);
  output_class::add_str2out1("as added to spin library");
  output_class::print_outputint(3);
}

void make_groupid(reslib& lib) {
  // Types outside the added groups are numbered from here. With two groups and five types, type 2
  // in group 1 and type 4 in group 2, the types get 3, 1, 4, 2, 5.
  int next = lib.ngroups + 1;
  // Zero marks a type without a group. If the numbers from init_reslib stayed, ungrouped types
  // would keep them and could share a number with an added group.
  if (lib.groupid.allocated()) lib.groupid.fill(0);
  for (int t = 1; t <= lib.ntypes; ++t) {
    for (int g = 1; g <= lib.ngroups; ++g)
      for (int j = 1; j <= lib.groups.extent(2); ++j)
        if (!lib.groups(g, j).empty() && lib.groups(g, j) == lib.names(t)) lib.groupid(t) = g;
    if (lib.groupid(t) == 0) lib.groupid(t) = next++;
  }
}

int get_equivid(const reslib& lib, int t) {
  const int g = t >= 1 && t <= lib.ntypes ? lib.groupid(t) : 0;
  if (g == 0) output_class::print_err("Unknown spin type");
  return g;
}

const std::string& get_resname(const reslib& lib, int t) {
  // The function returns a reference, so the empty name for an unknown type must outlive the call.
  static const std::string none;
  return t >= 1 && t <= lib.ntypes ? lib.names(t) : none;
}

}  // namespace korva::reslib_class

namespace korva::sequence_class {

void init_sequence(sequence& seq, const reslib_class::reslib& lib) {
  using namespace korvadata;
  del_sequence(seq);
  const int n = nr;
  seq.nres = n;
  ialo(seq.restype, n, 0);
  salo(seq.resnum, n, 0);
  salo(seq.resname, n, 0);
  ialo(seq.spintype, n, 0);
  ialo(seq.firstcoh, n, 0);
  ialo(seq.lastcoh, n, 0);
  ralo(seq.score, n, 0);
  ralo(seq.score3, n, 0);
  ralo(seq.avgscore, n, 0);
  ralo(seq.varscore, n, 0);
  ralo(seq.connsum, n, 0);
  ralo(seq.resconn, n, 0);
  ialo(seq.nsolinpop, n, 0);
  ialo(seq.nrefbb, n, 0);
  ialo(seq.nrefsc, n, 0);
  ialo(seq.evalcount, n, 0);
  alo(seq.evalflag, n, 0);
  for (int r = 1; r <= n; ++r) {
    // The pair 0 and -1 is an empty range: a loop from first to last does nothing until set_atoms
    // is called.
    seq.firstcoh(r) = 0;
    seq.lastcoh(r) = -1;
    const int t = irlib(r);
    seq.restype(r) = t;
    seq.resname(r) = reslib_class::get_resname(lib, t);
    seq.resnum(r) = std::string(rtrim(std::string_view(rnum(r)).substr(0, 5)));
    seq.spintype(r) = t >= 1 && t <= lib.ntypes ? lib.groupid(t) : 0;
    seq.avgscore(r) = 1.0;
    seq.varscore(r) = static_cast<double>(0.2f);
    seq.connsum(r) = 0.0;
  }
  seq.avgon = false;

  constexpr int len = 80;
  output_class::print_outputmes("", 3);
  std::string s = "Sequence:";
  output_class::add_int2str1(s, n, len);
  output_class::add_str2str1(s, "residues", len);
  output_class::print_outputmes(s, 3);
  // The test for 1 lets one line through even for an empty sequence.
  for (int i = 1; i == 1 || i <= n; i += 10) {
    s.clear();
    output_class::add_int2str1(s, i, len);
    for (int r = i; r <= std::min(i + 9, n); ++r) output_class::add_str2str1(s, seq.resname(r), len);
    output_class::print_outputmes(s, 4);
  }
}

const std::string& get_extnr(const sequence& seq, int r) { return seq.resnum(r); }

void set_atoms(sequence& seq, int r, int first, int last) {
  seq.firstcoh(r) = first;
  seq.lastcoh(r) = last;
}

void get_atomsres(const sequence& seq, int r, int& first, int& last) {
  first = seq.firstcoh(r);
  last = first == 0 ? -1 : seq.lastcoh(r);
}

void calc_score3res(sequence& seq) {
  const int n = seq.nres;
  if (n < 1) return;
  Array<double>& s = seq.score;
  Array<double>& w = seq.score3;
  // One residue has no neighbour to average with.
  if (n == 1) {
    w(1) = s(1);
    return;
  }
  // Scores 1, 2 and 6 give 1.5, 3 and 4.
  w(1) = (s(1) + s(2)) * 0.5;
  w(n) = (s(n - 1) + s(n)) * 0.5;
  for (int r = 2; r <= n - 1; ++r) w(r) = (s(r - 1) + s(r) + s(r + 1)) / 3.0;
}

void update_avgscore(sequence& seq) {
  constexpr double wt = static_cast<double>(0.1f);
  for (int r = 1; r <= seq.nres; ++r) {
    double& a = seq.avgscore(r);
    double& v = seq.varscore(r);
    const double s = seq.score(r);
    a = seq.avgon ? wt * s + (1.0 - wt) * a : s;
    // The deviation is taken from the average just updated. With average 1, variance 0.18 and
    // score 2, the average becomes 1.1 and the variance 0.1 * 0.81 + 0.9 * 0.18 = 0.243. In the
    // first call the deviation is 0, so 0.2 falls to 0.18.
    v = wt * (a - s) * (a - s) + (1.0 - wt) * v;
  }
  // Raised after the loop, so that the first call takes the plain score for every residue.
  seq.avgon = true;
}

void print_res(const sequence& seq, int r, std::string& line) {
  // The cut to five characters keeps the padding count below from going negative.
  const std::string nm = seq.resname(r).substr(0, 5);
  line += fmti(r, 3) + ' ' + nm + std::string(5 - nm.size(), ' ');
}

}  // namespace korva::sequence_class

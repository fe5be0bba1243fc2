// The connection, atom, expected-peak, peak-list, clash, distribution and projection
// reports of an assignment.
#include "csassign/reports.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/asntools.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "core/spectradata.h"
#include "csassign/asntools.h"
#include "csassign/connect.h"
#include "csassign/evaluation.h"
#include "csassign/score.h"
#include "io/datfil.h"

namespace korva::eval_class {

using assigndata_class::assigndata;
using atom_class::atom;

namespace {

// The guanidinium protons of arginine take no part in the connection and clash reports.
bool skipname(std::string_view name) {
  const std::string_view n = rtrim(name);
  return n == "HH11" || n == "HH12" || n == "HH21" || n == "HH22";
}

// s padded with blanks (or cut) to w characters.
std::string field(std::string_view s, std::size_t w) {
  std::string t(s.substr(0, std::min(w, s.size())));
  t.resize(w, ' ');
  return t;
}

// s without trailing blanks, followed by t.
void after(std::string& s, std::string_view t) {
  // Blanks at the end of s are lost here, so the gap between two columns has to come from the
  // front of t or from the padding of its number format.
  s.assign(rtrim(s));
  s += t;
}

// The single-precision per cent of a over b, 0 for b = 0.
float pct(int a, int b) {
  // The result is not rounded here. Callers that print whole numbers cast it to int, so 2 of 3
  // gives 66.67 and is shown as 66.
  return b == 0 ? 0.0f : static_cast<float>(a) / static_cast<float>(b) * 100.0f;
}

}  // namespace

// ---- connections ---------------------------------------------------------------------

void calc_connectcoh(assigndata& data, bool three) {
  // Sets connect to the share of a coherence's neighbours that the search finds connected: 3 found
  // of 4 neighbours gives 0.75. The divisor is at least 1, so a coherence without neighbours
  // causes no division by zero. The guanidinium protons are skipped and keep the connect value
  // they had.
  for (int i = 1; i <= data.atoms.ncoh; ++i) {
    atom& c = data.atoms.cohs(i);
    if (skipname(c.name)) continue;
    peaklist_class::peaklist list;
    if (three)
      assigndata_class::find_connneigh3(data, c, list);
    else
      assigndata_class::find_connneigh(data, c, list);
    const float n = static_cast<float>(peaklist_class::get_size2(list));
    const float m = static_cast<float>(std::max(1, peaklist_class::get_size2(c.neighbours)));
    c.connect = static_cast<double>(n / m);
  }
}

// Returns for each coherence the smallest coherence number in its cluster. With four coherences,
// the third inactive, and the joins (2,4) and (1,2), node 4 is hung below 2 and then 2 below 1,
// which gives the labels 1, 1, 0, 1. A join to an inactive coherence draws the whole cluster into
// cluster 0, since 0 is the smallest label.
std::vector<int> cluster_labels(const std::vector<bool>& active,
                                const std::vector<std::pair<int, int>>& joins) {
  // A union-find whose representative is the smallest label; node 0 is the cluster of the
  // inactive coherences.
  const int n = static_cast<int>(active.size());
  std::vector<int> up(static_cast<std::size_t>(n) + 1);
  up[0] = 0;
  for (int i = 1; i <= n; ++i) up[static_cast<std::size_t>(i)] = active[i - 1] ? i : 0;
  auto find = [&](int x) {
    int r = x;
    while (up[static_cast<std::size_t>(r)] != r) r = up[static_cast<std::size_t>(r)];
    // The second walk links each node on the path directly to the root, which keeps later searches
    // short. It stops at a node whose parent already is the root, and so also at the root itself.
    while (up[static_cast<std::size_t>(x)] != r) {
      const int nx = up[static_cast<std::size_t>(x)];
      up[static_cast<std::size_t>(x)] = r;
      x = nx;
    }
    return r;
  };
  for (const auto& [i, j] : joins) {
    const int a = find(i), b = find(j);
    // Hanging the larger root below the smaller keeps the smallest number as representative. When
    // both ends already share a root, the line writes that root onto itself and changes nothing.
    up[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
  }
  std::vector<int> label(static_cast<std::size_t>(n));
  // The entries of up are parents and not necessarily roots after the joins, so each label needs a
  // last find.
  for (int i = 1; i <= n; ++i) label[static_cast<std::size_t>(i - 1)] = find(i);
  return label;
}

// Writes one character per residue, judged by whether the neighbouring residues carry the same
// label. The labels 3 3 3 0 5 give ">-<*.": start, middle and end of a run, a residue without
// label, and a labelled residue that stands alone. minsize must be at least as long as rlabel.
void connection_rows(const Array<int>& rlabel, const Array<int>& minsize, std::string& row1,
                     std::string& row2) {
  static constexpr std::string_view symbol = "><-.*";
  const int nres = rlabel.allocated() ? rlabel.size() : 0;
  row1.assign(static_cast<std::size_t>(nres), ' ');
  row2.assign(static_cast<std::size_t>(nres), ' ');
  for (int r = 1; r <= nres; ++r) {
    const int l = rlabel(r);
    char c = symbol[4];
    if (l != 0) {
      const bool prev = r > 1 && rlabel(r - 1) == l;
      const bool next = r < nres && rlabel(r + 1) == l;
      c = prev && next ? symbol[2] : next ? symbol[0] : prev ? symbol[1] : symbol[3];
    }
    row1[static_cast<std::size_t>(r - 1)] = c;
    // The mark in the second row depends on the smallest cluster of the residue alone, so it can
    // stand below any symbol of the first row.
    if (minsize(r) < 5) row2[static_cast<std::size_t>(r - 1)] = '+';
  }
}

void display_connection(assigndata& data, const Array<int>& rlabel, const Array<int>& minsize) {
  using output_class::print_outputmes;
  print_outputmes("", 1);
  print_outputmes("CONNECTION BETWEEN RESIDUES", 1);
  print_outputmes("Clusters of atoms are built. Two atoms are in the same cluster, if ", 1);
  print_outputmes("they are connected by at least one (path of) peak(s) wich is not degenerated.",
                  1);
  print_outputmes("connected cluster: >--<", 1);
  print_outputmes("Isolated atoms in residue, cluster < 5 atoms (+)", 1);
  Array<std::string> rows{"rows"};
  alo(rows, 2, 0);
  connection_rows(rlabel, minsize, rows(1), rows(2));
  print_outputmes("", 3);
  print_resblocks(data.sequence, rows, 3);
}

// Joins coherences along neighbours with a positive count, labels the clusters, and reduces them
// to one label and one smallest size per residue for the display. It also leaves clsize in each
// coherence, which print_atominfo and make_distribution read without computing it themselves, so
// it has to run before them for their cluster columns to be current.
void cluster_connection(assigndata& data) {
  Array<atom>& cohs = data.atoms.cohs;
  const int n = data.atoms.ncoh, nres = data.sequence.nres;
  std::vector<bool> active(static_cast<std::size_t>(n));
  std::vector<std::pair<int, int>> joins;
  for (int i = 1; i <= n; ++i) active[static_cast<std::size_t>(i - 1)] = cohs(i).hasexppeaks;
  for (int i = 1; i <= n; ++i) {
    atom& c = cohs(i);
    // Only a coherence in state 1 starts joins, but the neighbour it names need not be in state 1.
    if (!c.hasexppeaks || c.state != 1) continue;
    const int m = peaklist_class::get_size2(c.neighbours);
    for (int k = 1; k <= m; ++k)
      if (c.neighcnt.allocated() && c.neighcnt(k) > 0.0)
        joins.emplace_back(i, peaklist_class::see_id(c.neighbours, k));
  }
  const std::vector<int> label = cluster_labels(active, joins);
  // Index 0 counts the coherences of cluster 0, which is why the table has one entry more than
  // there are coherences.
  std::vector<int> count(static_cast<std::size_t>(n) + 1, 0);
  for (int l : label) ++count[static_cast<std::size_t>(l)];
  auto size = [&](int i) { return count[static_cast<std::size_t>(label[i - 1])]; };
  Array<int> minsize{"minsize"}, rlabel{"rlabel"}, rbest{"rbest"};
  alo(minsize, std::max(nres, 0), 0);
  alo(rlabel, std::max(nres, 0), 0);
  alo(rbest, std::max(nres, 0), 0);
  // No cluster can be larger than n, so n is a neutral start for the minimum. A residue without a
  // coherence in state 1 keeps it.
  for (int r = 1; r <= nres; ++r) minsize(r) = n, rlabel(r) = 0, rbest(r) = 0;
  int small5 = 0, small20 = 0, wrong = 0, noref = 0;
  for (int i = 1; i <= n; ++i) {
    atom& c = cohs(i);
    const int s = size(i);
    // A coherence not in state 1 gets size 0, whatever the size of the cluster its label belongs
    // to.
    c.clsize = c.state == 1 ? s : 0;
    const int r = c.res;
    if (r >= 1 && r <= nres) {
      if (c.state == 1) minsize(r) = std::min(minsize(r), s);
      // The label shown for a residue comes from its largest cluster among the coherences with
      // bbclass 0. The comparison is strict, so between clusters of equal size the coherence with
      // the lowest number decides.
      if (c.bbclass == 0 && s > rbest(r)) {
        rbest(r) = s;
        rlabel(r) = label[static_cast<std::size_t>(i - 1)];
      }
    }
    if (c.state != 1) continue;
    // The two classes do not overlap: a cluster of 4 counts as isolated, while clusters of 5 and
    // of 20 both count as small. What is counted is coherences, not clusters.
    if (s < 5) ++small5;
    if (s >= 5 && s <= 20) ++small20;
    if (s <= 20 && c.refmatch >= 0) ++wrong;
    if (s <= 20 && c.refmatch == -2) ++noref;
  }
  display_connection(data, rlabel, minsize);
  auto line = [](std::string_view text, int v) {
    output_class::print_outputmes(std::string(text) + " " + intstr(v), 1);
  };
  line("Isolated atoms in clusters of size < 5:", small5);
  line("Atoms in small clusters of size 5-20:", small20);
  if (data.refgiven && !data.refasshifts) {
    line("wrong in small cluster of <= 20:", wrong);
    line("without reference in small cluster of <= 20:", noref);
  }
}

// ---- atom information ------------------------------------------------------------------

char devindicator(double d) { return d > 3.0 ? '*' : d > 2.0 ? '+' : ' '; }
// Both limits are exclusive: 50 per cent gives a blank, 90 per cent gives '+', and only more than
// 90 gives '*'.
char degenindicator(double p) { return p > 90.0 ? '*' : p > 50.0 ? '+' : ' '; }

// Prints one row per coherence below a legend that numbers the columns. The doubled per cent signs
// in the texts stand for a single one in the output, so new text with a per cent sign has to
// double it too.
void print_atominfo(assigndata& data) {
  using output_class::print_outputmes;
  static constexpr const char* head[] = {
      "",
      "ATOM INFORMATION",
      "Frequency difference between statistics and assigned freq:",
      "1: + more than two times std dev, * more than three times std dev",
      "Chemical shift consolidation:",
      "2: accorging to consolidation not safe",
      "Number of assigned peaks:",
      "3: atom assignment supported by only 1 peak",
      "6: per cent peaks asigned",
      "Degeneracy of peaks:",
      "4: + more than 50%% degenerated, * more than 90%% degenerated",
      "5: isolated cluster of <= 5",
      "7: per cent degenerate peaks of assigned peaks",
      "9: cluster size",
      "Local score: ",
      "10: local score",
      ":                          Ref  Freq       1 2 3 45     6    7    8    9    10"};
  for (const char* h : head) print_outputmes(h, 1);
  for (int i = 1; i <= data.atoms.ncoh; ++i) {
    atom& c = data.atoms.cohs(i);
    // The mark is settled in steps, and a later step overrides an earlier one: '=' or '!' for the
    // match with the reference, '?' if there is no reference shift, and '-' if the coherence has
    // no frequency at all.
    char ind0 = atom_class::match_freqass(c) ? '=' : '!';
    const double ref = c.reffreq.isset ? c.reffreq.val : 999.0;
    if (!c.reffreq.isset) ind0 = '?';
    double f = 999.0;
    char ind1 = ' ';
    // A set frequency takes precedence over the one from assigned peaks. With neither, 999.0 is
    // printed as the sign of a missing value.
    if (c.assfreq.isset)
      f = c.assfreq.val;
    else if (c.state == 1)
      f = c.freq;
    if (!c.assfreq.isset && c.state != 1) {
      ind0 = '-';
    } else {
      // The deviation is measured in standard deviations of the expected shift. An expected 8.0
      // with deviation 0.5 and a frequency of 9.25 give 2.5, which devindicator turns into '+'.
      ind1 = devindicator(std::abs(f - c.expfreq.val) / c.expfreq.dev);
    }
    const char ind2 = c.assfreq.isset && c.assfreq.dev > 0.0 ? '*' : ' ';
    const char ind5 = c.state == 1 && c.clsize <= 5 ? '*' : ' ';
    const char ind3 = c.state == 1 && c.nrfreq == 1 ? '*' : ' ';
    // These two calls must stay ahead of the reads of nass, ndegen and localscore below, which
    // make up the percentages and the last column of the row.
    score_class::update_localscore(data, i);
    score_class::count_asspeaks(data, i);
    // Without expected peaks the assigned share is 0.
    const float p6 = c.nrexppeaks > 0 ? pct(c.nass, c.nrexppeaks) : 0.0f;
    const float p7 = c.nass > 0 ? pct(c.ndegen, c.nass) : 0.0f;
    const char ind4 = degenindicator(p7);
    int nspec = 0;
    if (c.specnr.allocated())
      for (int k = c.specnr.lbound(); k <= c.specnr.ubound(); ++k)
        if (c.specnr(k) != 0) ++nspec;
    // The residue's number and name come from the sequence if the residue lies inside it, and
    // otherwise from the coherence's own copies, so a residue index out of range is not used to
    // index the sequence.
    const std::string& rnum = data.sequence.nres >= c.res && c.res >= 1
                                  ? data.sequence.resnum(c.res)
                                  : c.resnum;
    const std::string& rnam = data.sequence.nres >= c.res && c.res >= 1
                                  ? data.sequence.resname(c.res)
                                  : c.resname;
    std::string line = ":" + fmti(i, 6) + " " + field(c.name, 4) + " " + field(rnum, 5) + " " +
                       field(rnam, 5) + fmtf(ref, 7, 2) + fmtf(f, 7, 2) + " " + ind0 + "  ";
    // The flags follow the order of the heading "1 2 3 45", where the degeneracy and the
    // small-cluster marks stand side by side without a blank.
    line += {' ', ind1, ' ', ind2, ' ', ind3, ' ', ind4, ind5, ' '};
    // The casts cut the percentages, so 99.9 is shown as 99 and 100 appears only when every peak
    // counts.
    line += fmti(static_cast<int>(p6), 5) + fmti(static_cast<int>(p7), 5) + fmti(c.clsize, 7) +
            fmti(nspec, 7) + fmtf(c.localscore, 8, 2);
    print_outputmes(line, 1);
  }
}

// ---- expected-peak listing -------------------------------------------------------------

std::string refmark(bool allref, int found) {
  // Without a full set of reference shifts the number found means nothing, so it is tested first.
  // After that 0 gives "M", 3 gives "E3" and 12 gives "E*", which keeps the mark at two characters
  // or fewer.
  if (!allref) return "?";
  if (found == 0) return "M";
  return found > 9 ? "E*" : "E" + intstr(found);
}

// Lists, spectrum by spectrum, the expected peaks with at least one selected atom. Each line is
// built up from the left: name, probability, reference mark, and for an assigned peak the sharing
// count and the outcome of the comparison with the reference.
void print_exppeaks(assigndata& data, const Array<bool>& atomsel, const Array<std::string>* lists) {
  using output_class::print_outputmes;
  Array<atom>& cohs = data.atoms.cohs;
  print_outputmes("", 3);
  const int n = data.atoms.ncoh;
  // Both partners of a pair that match_givetwin reports are flagged, whichever of them is met
  // first. The reference windows further down then use the partner's shift, so an exchange within
  // a pair does not move the window away from the peaks.
  std::vector<bool> swapped(static_cast<std::size_t>(n) + 1, false);
  for (int i = 1; i <= n; ++i) {
    bool ok = false;
    int tw = 0;
    atom_class::match_givetwin(cohs(i), ok, tw);
    if (ok && tw != 0) swapped[static_cast<std::size_t>(i)] = swapped[static_cast<std::size_t>(tw)] = true;
  }
  // An atom number outside the bounds of the selection counts as not selected instead of being
  // read out of range.
  auto selected = [&](int a) {
    return a >= atomsel.lbound() && a <= atomsel.ubound() && atomsel(a);
  };
  for (int k = 1; k <= data.spectra.nspec && k <= data.exppeaks.nspec; ++k) {
    spec_class::spec& s = data.spectra.spectra(k);
    // A null pointer for lists means every spectrum, an allocated array only the spectra it names,
    // and an array that is given but not allocated means none.
    if (lists && lists->allocated() && string_class::find_index(*lists, s.name) == 0) continue;
    if (lists && !lists->allocated()) continue;
    print_outputmes(s.name, 3);
    int first = 0, last = 0;
    allexppeaks_class::get_specpos(data.exppeaks, k, first, last);
    for (int ie = first; ie <= last; ++ie) {
      exppeak_class::exppeak& e = data.exppeaks.exppeaks(ie);
      bool any = false, allref = true;
      for (int d = 1; d <= e.ndim; ++d) {
        const int x = e.cohs(d);
        // A dimension without coherence rules out a reference position, and the search below
        // relies on this: with allref true, each cohs(d) is nonzero and can be used as an index.
        if (x == 0) {
          allref = false;
          continue;
        }
        any = any || selected(cohs(x).atom_);
        allref = allref && cohs(x).reffreq.isset;
      }
      if (!any) continue;
      std::string line;
      exppeak_class::get_exppeakname(e, cohs, line, 100);
      after(line, fmtf(e.pexist, 5, 2));
      int found = 0;
      if (allref) {
        Array2<double> box{"box"};
        alo2(box, e.ndim, 2, 0, 0);
        for (int d = 1; d <= e.ndim; ++d) {
          const atom& c = cohs(e.cohs(d));
          const atom& r = swapped[static_cast<std::size_t>(c.id)] && c.twin ? *c.twin : c;
          box(d, 1) = r.reffreq.val - s.acc(d);
          box(d, 2) = r.reffreq.val + s.acc(d);
        }
        // All measured peaks in the window are counted here, unlike in set_expformeas, which takes
        // only the closest one. A count above 1 thus shows that the reference position is
        // ambiguous.
        Array<int> hits{"hits"};
        spec_class::search_rangetree(s, box, hits);
        found = hits.allocated() ? hits.size() : 0;
      }
      after(line, "   " + refmark(allref, found));
      if (e.asspeak != 0) {
        // The number is that of the expected peaks placed on the same measured peak. It is capped
        // at 9 to stay one digit wide.
        after(line, "A" + intstr(std::min(9, s.nassexp(e.asspeak))));
        int m = 0;
        exppeak_class::cohs_match(e, cohs, m);
        if (m == e.ndim) {
          after(line, "   =");
        } else {
          if (allref) after(line, "   !");
          // refexp holds the links made by set_expformeas, so that method has to run first for the
          // name to be current. The name printed is that of the expected peak whose reference
          // shifts lead to this measured peak, and 0 means that there is none.
          const int e2 = s.refexp.allocated() ? s.refexp(e.asspeak) : 0;
          if (e2 != 0) {
            std::string other;
            exppeak_class::get_exppeakname(data.exppeaks.exppeaks(e2), cohs, other, 100);
            after(line, "   " + std::string(ltrim(rtrim(other))));
          }
        }
      }
      print_outputmes(line, 3);
    }
  }
}

// ---- peak lists --------------------------------------------------------------------------

std::string peakrowline(const peakrow& w, bool refs, bool match, bool measured) {
  std::string line = field(w.name, 12) + fmti(w.e, 6);
  // The two differences split up the peaks that have no measured counterpart. With 100 expected,
  // 90 with full references and 80 of these with a peak, the columns show 10 and 10.
  // set_expformeas sets refpeak only where reffull holds, so the second one cannot be negative.
  if (refs) after(line, "   " + fmti(w.e - w.r, 5) + "   " + fmti(w.r - w.p, 5));
  after(line, fmti(w.a, 6) + "(" + fmtf(pct(w.a, w.e), 6, 2) + "%%)");
  if (match) after(line, fmti(w.m, 6) + "(" + fmtf(pct(w.m, w.e), 6, 2) + "%%)");
  if (measured) {
    // Two expected peaks may share a measured one, so the ratio can exceed 1: 120 assigned
    // expected peaks on 80 measured peaks give 1.50. The divisor is at least 1 for a list without
    // assigned peaks.
    const float ratio = static_cast<float>(w.a) / static_cast<float>(std::max(1, w.b));
    after(line, "  " + fmti(w.n, 5) + "  " + fmti(w.b, 5) + "(" + fmtf(pct(w.b, w.n), 6, 2) +
                    "%%)" + "  " + fmtf(ratio, 4, 2));
  }
  return std::string(rtrim(line));
}

// Collects the whole table as text first and then sends it either to the output or, if a file name
// is given, to that file. The legend goes to the output in both cases.
void make_statisticsasspeaks(assigndata& data, const std::string& file) {
  using output_class::print_outputmes;
  const bool refs = data.evalref && data.refgiven;
  const bool match = refs && !data.refasshifts;
  output_class::print_outputint(1);
  print_outputmes("PEAKLISTS", 1);
  print_outputmes("#Expected: Total number of expected peaks", 1);
  if (refs) {
    print_outputmes("noRef: Number of expected peaks with missing reference shifts", 1);
    print_outputmes("noPeak: Number of expected peaks for wich no peak can be measured", 1);
  }
  print_outputmes("Assigned: Number of expected peaks that could be assigned", 1);
  if (match) print_outputmes("Match: Number of assigned peaks that fit reference shifts", 1);
  print_outputmes("#Measured: Total number of peaks in peak list", 1);
  print_outputmes("Assigned: Number of measured peaks that could be assigned to expected peaks",
                  1);
  print_outputmes("exp/meas: Ratio of assigned expected and measured peaks", 1);
  const int nspec = std::min(data.spectra.nspec, data.exppeaks.nspec);
  Array2<int> table{"table"};
  if (nspec > 0)
    allexppeaks_class::check_peakassspec(data.exppeaks, table);
  output_class::print_outputint(1);

  std::vector<std::string> lines;
  std::string head = "Lists      #Expected";
  // Both headings hang on the one condition through the comma. The conditions here must stay the
  // same as those in peakrowline, or the headings and the columns drift apart.
  if (refs) after(head, "  noRef"), after(head, "   noPeak");
  after(head, "   Assigned");
  if (match) after(head, "        Match");
  after(head, "    #Measured");
  after(head, " Assigned");
  after(head, "  exp/meas Assigned");
  lines.push_back(head);
  peakrow all;
  all.name = "ALL";
  for (int k = 1; k <= nspec; ++k) {
    spec_class::spec& s = data.spectra.spectra(k);
    int first = 0, last = 0;
    allexppeaks_class::get_specpos(data.exppeaks, k, first, last);
    peakrow w, lr;
    w.name = s.name;
    lr.name = "Longrange";
    for (int ie = first; ie <= last; ++ie) {
      const exppeak_class::exppeak& e = data.exppeaks.exppeaks(ie);
      ++w.e;
      // The flags add up as 0 or 1. They are those left by set_expformeas, which therefore has to
      // run before this table is made with references.
      w.r += e.reffull;
      w.p += e.refpeak;
      // These peaks are counted a second time in the "Longrange" row, which is a part of the row
      // above it. For that reason the row is left out of the sums for "ALL".
      if (e.resspan > 2) {
        ++lr.e;
        lr.r += e.reffull;
        lr.p += e.refpeak;
      }
    }
    w.a = table(k, 1);
    w.m = table(k, 2);
    lr.a = table(k, 3);
    lr.m = table(k, 4);
    w.n = s.npeaks;
    for (int p = 1; p <= s.npeaks; ++p)
      if (s.nassexp(p) != 0) ++w.b;
    lines.push_back(peakrowline(w, refs, match, true));
    // The extra row appears only if at least one of these peaks is assigned, not merely expected.
    if (table(k, 3) != 0) lines.push_back(peakrowline(lr, refs, match, false));
    all.e += w.e, all.a += w.a, all.m += w.m, all.n += w.n, all.b += w.b;
    all.r += w.r, all.p += w.p;
  }
  lines.push_back(peakrowline(all, refs, match, true));
  lines.emplace_back();
  if (file.empty()) {
    for (const std::string& l : lines) print_outputmes(l, 3);
    return;
  }
  chknam(file, fileuse::write);
  const int iu = units::freeunit(60, 99);
  // The unit number is tested first, so without a free unit no opening is tried and ok is false,
  // which also skips the writing and the closing.
  bool ok = iu != 0 && openout(iu, file, units::mode::write);
  if (iu == 0) errmsg("Output file " + strq(file) + " cannot be opened.");
  if (ok) {
    for (const std::string& l : lines) {
      // The file holds the text the output shows.
      std::string t = l;
      // One character of each pair is erased and the search goes on behind the remaining one, so
      // "%%" becomes "%" and four signs become two.
      for (std::size_t q = t.find("%%"); q != std::string::npos; q = t.find("%%", q + 1))
        t.erase(q, 1);
      (void)units::putline(iu, t, false);
    }
    ok = closeout(iu, false);
  }
  (void)wrshared(ok);
}

// The share is taken over at least one peak, so an empty path prints 0.00. With 8 expected peaks
// and 6 assigned it prints 75.00.
std::string pathline(int p, double prob, int n, int a) {
  const float share = static_cast<float>(a) / static_cast<float>(std::max(n, 1)) * 100.0f;
  return "Path " + fmti(p, 3) + " (" + fmtf(prob, 4, 2) + "):" + std::string(10, ' ') +
         fmti(n, 5) + std::string(10, ' ') + fmtf(share, 6, 2);
}

void make_statisticspeakspath(assigndata& data, int k) {
  using output_class::print_outputmes;
  if (k < 1 || k > data.spectra.nspec || k > data.exppeaks.nspec) return;
  print_outputmes(data.spectra.spectra(k).name, 1);
  print_outputmes("Paths     prob        expected peaks    per cent assigned", 1);
  // The transfer path of each expected peak is that of the central expected peak it was
  // built from, while the central list is the one the problem was built from.
  const bool central = spectradata::nexp == data.exppeaks.nexp;
  // If the two lists differ in length, each peak gets path 0. The highest path then stays 0 and
  // only the headings are printed.
  auto path = [&](int e) { return central ? spectradata::expik(e).path : 0; };
  int first = 0, last = 0;
  allexppeaks_class::get_specpos(data.exppeaks, k, first, last);
  int top = 0;
  for (int e = first; e <= last; ++e) top = std::max(top, path(e));
  output_class::print_outputint(std::clamp(top, 1, 9));
  for (int p = 1; p <= top; ++p) {
    int n = 0, a = 0;
    double prob = 0.0;
    for (int ie = first; ie <= last; ++ie) {
      if (path(ie) != p) continue;
      const exppeak_class::exppeak& e = data.exppeaks.exppeaks(ie);
      // The probability shown for a path is that of its first expected peak in the list. It is not
      // an average over the path.
      if (n == 0) prob = e.pexist;
      ++n;
      a += e.asspeak != 0;
    }
    print_outputmes(pathline(p, prob, n, a), 1);
  }
  output_class::print_outputint(1);
}

void print_peakpaths(assigndata& data) {
  for (int k = 1; k <= data.spectra.nspec; ++k) make_statisticspeakspath(data, k);
}

// ---- clashes and distributions ---------------------------------------------------------

double mdc(double x, double c) { return (std::min(std::max(x, -c), c) + c) / (2.0 * c); }

// Maps a value from 0 to 1 onto the bins 1 to n. With 20 bins, 0.5 gives 19 * 0.5 + 1 = 10.5 and
// so bin 10, while bin 20 starts only at 1.0.
int mdb(double u, int n) {
  // A value above 1 (a coherence filling two dimensions of one expected peak) or below 0
  // lands in the end bins.
  const double b = std::trunc((n - 1) * u + 1.0);
  // The negated comparison also catches a value that is not a number, which would pass a plain
  // test for less than 1 and make the cast to int undefined.
  if (!(b >= 1.0)) return 1;
  return b > n ? n : static_cast<int>(b);
}

void make_clashstatistics(assigndata& data) {
  Array<atom>& cohs = data.atoms.cohs;
  const int n = data.atoms.ncoh;
  output_class::print_outputint(1);
  int shared = 0, single = 0;
  peaklist_class::peaklist others;
  for (int i = 1; i <= n; ++i) {
    atom& a = cohs(i);
    // This count comes before the filter below, so it also includes the guanidinium protons and
    // coherences without expected peaks.
    if (a.state == 1 && a.nrfreq == 1) ++single;
    if (!a.hasexppeaks || skipname(a.name)) continue;
    bool shares = false;
    // The inner loop covers all coherences and not just the later ones, because each coherence is
    // counted for itself. It ends at the first partner found, so several partners still count
    // once.
    for (int j = 1; j <= n && !shares; ++j) {
      atom& b = cohs(j);
      // The coherence itself, other elements and its twin are passed over before the costlier
      // comparison of peaks.
      if (j == i || b.element != a.element || b.twinid == i) continue;
      if (!atom_class::match_freqcc(a, b)) continue;
      int na = 0, nb = 0, c = 0;
      peaklist_class::del_allpeaks(others);
      assigndata_class::get_comass(data, a, b, na, nb, c, others);
      // The peaks in common must make up the whole assignment of the smaller partner. Counts of 5
      // and 3 with 3 in common are a clash, with 2 in common they are not. The test for more than
      // 0 keeps out pairs where one side has no peaks.
      shares = c > 0 && c == std::min(na, nb);
    }
    if (shares) ++shared;
  }
  output_class::print_outputmes(
      "Atoms that share complete assignment with other atoms: " + intstr(shared), 1);
  output_class::print_outputmes("Atoms that are just defined by one peak: " + intstr(single), 1);
}

void make_distribution(assigndata& data) {
  // The first index of h is the measure and the second is 0 for a match with the reference and 1
  // for none. Coherences without a reference shift fit neither and are left out below.
  enum { coh, local, cluster, dev };
  Array<int> h[4][2];
  for (auto& row : h)
    for (Array<int>& a : row) {
      alo(a, 20, 0);
      a.fill(0);
    }
  for (int i = 1; i <= data.atoms.ncoh; ++i) {
    const atom& c = data.atoms.cohs(i);
    if (!c.reffreq.isset || !c.hasexppeaks || skipname(c.name)) continue;
    const int m = atom_class::match_freqass(c) ? 0 : 1;
    h[coh][m](mdb(c.connect, 20)) += 1;
    // Sizes are scaled by 10 and limited to 3 before binning. A cluster of 6 gives 0.6, then (0.6
    // + 3) / 6 = 0.6 and bin 12, and clusters of 30 or more share bin 20.
    h[cluster][m](mdb(mdc(c.clsize / 10.0, 3.0), 20)) += 1;
    h[dev][m](mdb(mdc(c.peakscore, 3.0), 20)) += 1;
    h[local][m](mdb(c.localscore, 20)) += 1;
  }
  auto total = [](const Array<int>& a) {
    int t = 0;
    for (int b = 1; b <= 20; ++b) t += a(b);
    return t;
  };
  auto show = [&](const char* title, const Array<int>& a, const std::string& extra = {}) {
    putlin(11, std::string(title) + " " + intstr(total(a)) + extra);
    math_class::plot_hist(a);
  };
  const bool both = !data.refasshifts;
  show("Coh Match", h[coh][0]);
  if (both) show("Coh no Match", h[coh][1]);
  show("Local Match", h[local][0]);
  if (both) show("Local no Match", h[local][1]);
  show("Cluster Match", h[cluster][0]);
  if (both) show("Cluster no Match", h[cluster][1]);
  // The extra number in the title is the bin in which a score of 0 falls: mdc gives 0.5 and mdb
  // bin 10. It shows the reader where the middle of the histogram lies.
  show("Dev Match", h[dev][0], " " + intstr(mdb(mdc(0.0, 3.0), 20)));
  if (both) show("no Match Dev", h[dev][1]);
}

// ---- projections -------------------------------------------------------------------------

std::vector<int> match_levels(std::vector<std::vector<std::pair<int, double>>> cand) {
  // Pairs the least ambiguous peaks first. With the candidates {1 at 0.2, 2 at 0.1} for the first
  // peak and {2 at 0.5} for the second, level 1 gives 2 to the second peak. That leaves the first
  // with only 1, which it takes when the level is repeated, so both are paired. Taking the closest
  // pair first would have left the second peak without a partner. An entry of 0 in the result
  // means no partner.
  const int n = static_cast<int>(cand.size());
  std::vector<int> partner(static_cast<std::size_t>(n), 0);
  std::size_t top = 1;
  for (const auto& c : cand) top = std::max(top, c.size());
  const int S = static_cast<int>(top);
  for (int s = 1; s <= S;) {
    int matched = 0;
    for (int p = 0; p < n; ++p) {
      auto& c = cand[static_cast<std::size_t>(p)];
      if (partner[static_cast<std::size_t>(p)] != 0 || c.empty() ||
          static_cast<int>(c.size()) > s)
        continue;
      std::size_t best = 0;
      for (std::size_t q = 1; q < c.size(); ++q)
        if (c[q].second < c[best].second) best = q;
      const int b = c[best].first;
      partner[static_cast<std::size_t>(p)] = b;
      ++matched;
      // The partner is struck from every list, including those of the peaks still to come in this
      // pass, so it cannot be given out twice and the lists of the others get shorter.
      for (auto& other : cand)
        std::erase_if(other, [b](const std::pair<int, double>& x) { return x.first == b; });
    }
    // A level is repeated while it yields matches, since the removals may have brought more peaks
    // down to it. Each repeat pairs at least one more peak, so the loop ends. The last level needs
    // no repeat, because no list is longer than S and one pass serves each peak that still has
    // candidates.
    if (!(s < S && matched > 0)) ++s;
  }
  return partner;
}

void compare_listprojection(assigndata& data, const Array<std::string>& lists,
                            const Array2<int>& dims, double factor) {
  Array<std::string> names{"names"};
  allspectra_class::get_listspecnames(data.spectra, names);
  const int m = dims.allocated() ? dims.extent(2) : 0;
  std::vector<int> idx;
  std::vector<std::vector<int>> pd;
  for (int k = 1; k <= data.spectra.nspec; ++k) {
    const spec_class::spec& s = data.spectra.spectra(k);
    const int row = lists.allocated() ? string_class::find_index(lists, s.name) : 0;
    if (row == 0) continue;
    idx.push_back(k);
    std::vector<int> r;
    for (int j = 1; j <= m; ++j) {
      const int d = dims(row, j);
      // The caller's dimension is translated through perm of the spectrum. An invalid one becomes
      // 0, which compare_projection reports as an error.
      r.push_back(d >= 1 && d <= s.ndim ? s.perm(d) : 0);
    }
    pd.push_back(r);
  }
  Array<int> listidx{"listidx"};
  Array2<int> projdims{"projdims"};
  const int k = static_cast<int>(idx.size());
  alo(listidx, k, 0);
  // The table has at least one cell, so it is valid even if no list name was found.
  // compare_projection then returns on the empty index list. The lists come in the order of the
  // spectra, not in the order they were named.
  alo2(projdims, std::max(k, 1), std::max(m, 1), 0, 0);
  for (int l = 1; l <= k; ++l) {
    listidx(l) = idx[static_cast<std::size_t>(l - 1)];
    for (int j = 1; j <= m; ++j) projdims(l, j) = pd[static_cast<std::size_t>(l - 1)][j - 1];
  }
  compare_projection(data, listidx, factor, projdims, m);
}

// Projects the peaks of each list onto the m chosen dimensions, pairs the projected peaks of every
// two lists and prints the share of pairs and their differences. The first list has a special
// part: its tolerances serve for all lists, and the overlap of all is counted over its peaks.
void compare_projection(assigndata& data, const Array<int>& listidx, double factor,
                        const Array2<int>& projdims, int m) {
  using output_class::print_outputmes;
  const int k = listidx.allocated() ? listidx.size() : 0;
  print_outputmes("", 1);
  print_outputmes("PROJECTION", 1);
  if (k == 0 || m == 0) return;
  auto sp = [&](int l) -> spec_class::spec& { return data.spectra.spectra(listidx(l)); };
  // All dimensions are checked before any is used, because the tolerances, atom types and
  // projections below use them as indices without a further test.
  for (int l = 1; l <= k; ++l)
    for (int j = 1; j <= m; ++j) {
      const int d = projdims(l, j);
      if (d < 1 || d > sp(l).ndim) {
        errmsg("Projection dimension not in list " + sp(l).name);
        return;
      }
    }
  std::vector<double> tol(static_cast<std::size_t>(m));
  for (int j = 1; j <= m; ++j) tol[static_cast<std::size_t>(j - 1)] = sp(1).tol(projdims(1, j));
  Array2<int> E{"overlap"};
  allexppeaks_class::get_intersectionprojection(data.exppeaks, listidx, projdims,
                                                data.atoms.ncoh, E);
  std::vector<Array2<double>> P;
  std::vector<rangetree_class::knot> trees(static_cast<std::size_t>(k));
  for (int l = 1; l <= k; ++l) {
    spec_class::spec& s = sp(l);
    for (int j = 1; j <= m; ++j)
      if (s.atomtype(projdims(l, j)) != sp(1).atomtype(projdims(1, j))) {
        errmsg("Dimensions for projection must have the same atom type " + s.name);
        break;
      }
    Array<int> d{"dims"};
    alo(d, m, 0);
    for (int j = 1; j <= m; ++j) d(j) = projdims(l, j);
    Array2<double> r{"projection"};
    spec_class::make_projection(s, d, r, &factor);
    const int np = r.allocated() ? r.extent(2) : 0;
    if (np > 0) {
      // The tree gets its own copy of the coordinates with the running numbers as ids. The ids it
      // returns are thus column numbers of r, which is kept in P for the distances.
      Array2<double> copy{"copy"};
      alo2(copy, m, np, 0, 0);
      for (int p = 1; p <= np; ++p)
        for (int j = 1; j <= m; ++j) copy(j, p) = r(j, p);
      Array<int> ids{"ids"};
      alo(ids, np, 0);
      for (int p = 1; p <= np; ++p) ids(p) = p;
      rangetree_class::init_knot(trees[static_cast<std::size_t>(l - 1)], copy, ids, m);
    }
    P.push_back(std::move(r));
  }
  auto npk = [&](int l) {
    const Array2<double>& r = P[static_cast<std::size_t>(l - 1)];
    return r.allocated() ? r.extent(2) : 0;
  };
  print_outputmes("", 1);
  print_outputmes("Lists                     =, %% of exp, >, avg,  stdev", 1);
  const int na = npk(1);
  // Each peak of the first list starts as present everywhere and is struck out by the first list
  // it has no partner in. Only the pairs with a = 1 can do this, and together they cover all other
  // lists.
  std::vector<int> inall(static_cast<std::size_t>(na), 1);
  for (int a = 1; a <= k; ++a)
    for (int b = a + 1; b <= k; ++b) {
      const Array2<double>& pa = P[static_cast<std::size_t>(a - 1)];
      const Array2<double>& pb = P[static_cast<std::size_t>(b - 1)];
      const int n = npk(a);
      std::vector<std::vector<std::pair<int, double>>> cand(static_cast<std::size_t>(n));
      Array2<double> box{"box"};
      alo2(box, m, 2, 0, 0);
      Array<int> found{"found"};
      alo(found, npk(b) + 1, 0);
      for (int p = 1; p <= n && npk(b) > 0; ++p) {
        for (int j = 1; j <= m; ++j) {
          box(j, 1) = pa(j, p) - tol[static_cast<std::size_t>(j - 1)];
          box(j, 2) = pa(j, p) + tol[static_cast<std::size_t>(j - 1)];
        }
        // The first element holds the next free position, and the hits follow from position 2.
        // Left at 2 it means no hit, and at 5 there are three hits in positions 2 to 4. The array
        // therefore has one element more than list b has peaks.
        found(1) = 2;
        rangetree_class::get_range(trees[static_cast<std::size_t>(b - 1)], box, 1, found);
        std::vector<int> ids(found.data() + 1, found.data() + found(1) - 1);
        // With the hits in ascending order, equal distances are settled in favour of the lowest
        // peak number, since match_levels replaces its choice only by a smaller distance.
        std::sort(ids.begin(), ids.end());
        for (int c : ids) {
          double d2 = 0.0;
          for (int j = 1; j <= m; ++j) {
            // Dividing by the tolerance makes dimensions of different scale comparable.
            // Differences of 0.01 at tolerance 0.02 and 0.3 at tolerance 0.4 give 0.5 and 0.75,
            // and so a distance of about 0.90.
            const double t = (pa(j, p) - pb(j, c)) / tol[static_cast<std::size_t>(j - 1)];
            d2 += t * t;
          }
          cand[static_cast<std::size_t>(p - 1)].emplace_back(c, std::sqrt(d2));
        }
      }
      const std::vector<int> partner = match_levels(std::move(cand));
      int nm = 0;
      for (int p = 1; p <= n; ++p) {
        if (partner[static_cast<std::size_t>(p - 1)] != 0)
          ++nm;
        else if (a == 1)
          inall[static_cast<std::size_t>(p - 1)] = 0;
      }
      std::string line(rtrim(field(sp(a).name, 10)));
      line += "  - " + std::string(rtrim(field(sp(b).name, 10)));
      if (line.size() < 24) line.resize(24, ' ');
      // The colon is put in column 24 whatever the length of the names, so the numbers of all
      // pairs start in the same column.
      line[23] = ':';
      line.resize(24);
      const int e = E(a, b);
      line += " " + intstr(nm) + " " +
              intstr(e == 0 ? 0 : static_cast<int>(static_cast<float>(nm) / e * 100.0f)) + "%%";
      if (nm > 0) {
        line += " (";
        for (int j = 1; j <= m; ++j) {
          int pos = 0, neg = 0;
          double sum = 0.0, sq = 0.0;
          for (int p = 1; p <= n; ++p) {
            const int q = partner[static_cast<std::size_t>(p - 1)];
            if (q == 0) continue;
            const double d = pa(j, p) - pb(j, q);
            // Differences of exactly 0 count to neither side. For 0.02, -0.01 and 0, the share of
            // positive ones is 1 of 2, or 50 per cent, and the average is 0.01 / 2 = 0.005.
            pos += d > 0.0;
            neg += d < 0.0;
            sum += d;
            sq += d * d;
          }
          // With every difference exactly 0 the mean and the spread are 0.
          const int t = pos + neg;
          line += " " + intstr(static_cast<int>(static_cast<float>(pos) / std::max(t, 1) * 100.0f)) +
                  "%%,";
          output_class::add_real2str1(line, t > 0 ? sum / t : 0.0, 3, 1, 250);
          line += ",";
          output_class::add_real2str1(line, t > 0 ? std::sqrt(sq / t) : 0.0, 3, 1, 250);
          if (j < m) line += " |";
        }
        line += " )";
      }
      print_outputmes(line.substr(0, 250), 1);
    }
  int all = 0;
  for (int v : inall) all += v;
  // The diagonal element of the first list is the base for the percentage over all lists, while
  // each pair above used its own element.
  const int e11 = E.allocated() ? E(1, 1) : 0;
  print_outputmes("Peak overlap of all: " + intstr(all) + "  " +
                      intstr(e11 == 0 ? 0 : static_cast<int>(static_cast<float>(all) / e11 * 100.0f)) +
                      "%%",
                  1);
  // The early returns all lie before the trees are built, so this is the one place that has to
  // release them.
  for (auto& t : trees) rangetree_class::del_rangetree(t);
}

}  // namespace korva::eval_class

// Evaluation reports that no command reaches.
#include "csassign/evalops.h"

#include <algorithm>
#include <string>

#include "base/asntools.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "base/timers.h"
#include "csassign/assigncs.h"
#include "csassign/evaluation.h"
#include "csassign/writefiles.h"

namespace korva::eval_class {

void eval_asspeaks(assigndata_class::assigndata& data) {
  using namespace output_class;
  print_outputmes("", 3);
  const int n = data.exppeaks.nexp;
  int ass = 0;
  for (int e = 1; e <= n; ++e) ass += data.exppeaks.exppeaks(e).state == 1 ? 1 : 0;
  // The share of expected peaks with state 1, for example 150 of 200 gives 75; an empty list gives
  // 0 instead of a division by zero. The match percentage is printed as stored, not computed here.
  const float pct = n > 0 ? static_cast<float>(ass) / static_cast<float>(n) * 100.0f : 0.0f;
  add_str2out1("PEAKS: ASS");
  add_real2out1(static_cast<double>(pct));
  add_str2out1("MATCH");
  add_real2out1(data.exppeaks.pctmatch);
  print_outputint(3);
  print_outputmes("", 1);
}

// Groups the coherences with bbclass 0 by fixweight and prints, for each of the five groups, its
// size and the percentage that match the reference.
void eval_converge(assigndata_class::assigndata& data) {
  if (!data.evalref || !data.refasshifts) return;
  int nc[5] = {}, gc[5] = {};
  for (int i = 1; i <= data.atoms.ncoh; ++i) {
    const atom_class::atom& c = data.atoms.cohs(i);
    if (c.bbclass != 0) continue;
    const double w = c.fixweight;
    // The limits are float values widened to double. A weight of exactly 0.2 in double lies just
    // below 0.2f and falls into group 3, while one held as float reaches group 2.
    const int k = w >= static_cast<double>(0.9f)   ? 0
                  : w >= static_cast<double>(0.7f) ? 1
                  : w >= static_cast<double>(0.2f) ? 2
                  : w >= static_cast<double>(0.1f) ? 3
                                                   : 4;
    ++nc[k];
    if (atom_class::match_freqc(c)) ++gc[k];
  }
  for (int k = 0; k < 5; ++k) {
    // An empty group divides by 1 and prints 0.000; 6 matches of 8 print 75.000.
    const float pct = static_cast<float>(gc[k]) / static_cast<float>(std::max(nc[k], 1)) * 100.0f;
    putstr(1, fmti(k + 1, 1) + fmti(nc[k], 6) + fmtf(static_cast<double>(pct), 8, 3));
  }
}

void print_unassignedatoms(assigndata_class::assigndata& data) {
  using namespace output_class;
  print_outputmes("", 1);
  print_outputmes("UNASSIGNED ATOMS", 1);
  const sequence_class::sequence& seq = data.sequence;
  for (int i = 1; i <= data.atoms.ncoh; ++i) {
    const atom_class::atom& c = data.atoms.cohs(i);
    // Coherences without a reference shift are left out, since only atoms known to have a shift
    // count as unassigned here.
    if (!c.reffreq.isset || c.state == 1) continue;
    // Guards the sequence lookups; a coherence outside the sequence is listed by name alone.
    if (c.res >= 1 && c.res <= seq.nres) {
      add_str2out1(seq.resname(c.res));
      add_str2out1(seq.resnum(c.res));
    }
    add_str2out1(c.name);
    print_outputint(3);
  }
}

}  // namespace korva::eval_class

namespace korva::assigncs {

void asn_writecplot() {
  // The grading runs before the file is written, the same order as in asn_eval and asn_runevolopt.
  eval_class::eval_assignment(data, nullptr, false, true);
  // gengap is 0 until the evolutionary search has been set up.
  writefiles_class::write_correct(data, cmd.gengap > 0 ? cmd.j / cmd.gengap : 0,
                                  std::string(rtrim(cmd.filenam)),
                                  iwall() - cmd.starttime);
}

}  // namespace korva::assigncs

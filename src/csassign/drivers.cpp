// The optimisation drivers, the evaluation action and the consensus shifts of the assigncs
// command.
#include "csassign/drivers.h"

#include <algorithm>
#include <string>

#include "base/asntools.h"
#include "base/counts.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/timers.h"
#include "core/korvadata.h"
#include "csassign/assign.h"
#include "csassign/assigncs.h"
#include "csassign/evaluation.h"
#include "csassign/fromfreq.h"
#include "csassign/score.h"
#include "csassign/writefiles.h"
#include "lang/params.h"
#include "molecule/selpar.h"

namespace korva::assigncs {

namespace {

// The central shift list from the coherences' frequencies, written as the output name
// followed by ".prot" (as the write action writes it).
void writeprot() { asn_write(true, false, false, cmd.filenam); }

// The line of a new best solution: "j stage: s avgScore a Score x max m".
void bestline(int jj, int st, double score) {
  using namespace output_class;
  add_int2out1(jj);
  add_str2out1("stage:");
  add_int2out1(st);
  add_str2out1("avgScore");
  add_real2out1(cmd.as_avg);
  add_str2out1("Score");
  add_real2out1(score);
  add_str2out1("max");
  add_real2out1(cmd.maxscore);
  print_outputint(2);
}

}  // namespace

void parentwindow(int j, int g, int p, int& lower, int& upper) {
  const int w = ((j - 1) % p) / g;
  lower = w * g + 1;
  upper = std::min((w + 1) * g, p);
}

int childslot(int j, int g, int p) { return ((j - 1 + g) % p) + 1; }

bool generationstart(int j, int g) { return j % g == 1; }

int evalgeneration(std::string_view name, int g) {
  return g > 0 ? string_class::toint(name) / g : 0;
}

void run_localopt(int iterations) {
  assign_class::assign a;
  assign_class::init_assign(a, data);
  if (!haverr()) {
    assign_class::reset_allpeakass(a);
    assign_class::run(a, iterations);
  }
  // The score goes into the problem, from which save_assignment takes it.
  if (!haverr()) score_class::score_all(data, data.score);
  assign_class::del_assign(a);
}

void run_evolopt(int iterations, double temp) {
  assign_class::assign a;
  assign_class::init_assignevol(a, data, temp);
  if (!haverr()) {
    assign_class::reset_allpeakass(a);
    assign_class::run(a, iterations);
  }
  // The score goes into the problem, from which save_assignment takes it.
  if (!haverr()) score_class::score_all(data, data.score);
  assign_class::del_assign(a);
}

void asn_localopt() {
  using namespace output_class;
  print_outputmes("", 2);
  putlin(2, "Perform " + intp(cmd.localit) + " local iterations");
  for (int k = 1; k <= cmd.gengap; ++k) {
    run_localopt(cmd.localit);
    if (haverr()) return;
    double score = 0.0, avg = 0.0;
    assigndata_class::save_assignment(data, k, score, avg);
    add_str2out1("Init score");
    add_int2out1(k);
    add_str2out1(":");
    add_real2out1(score);
    print_outputint(3);
  }
  cmd.stage = 0;
  cmd.callstatus = 3;
}

void asn_runevolopt(int st, double temp, int nrparents, int iterations, bool writebest) {
  const int g = cmd.gengap, p = cmd.population;
  for (int n = 1; n <= g; ++n) {
    const int jj = cmd.j;
    int lower = 0, upper = 0;
    parentwindow(jj, g, p, lower, upper);
    if (generationstart(jj, g)) {
      score_class::score_population(data, lower, upper);
      if (data.algo == 1) {
        allexppeaks_class::eval_solinpop(data.exppeaks);
        allexppeaks_class::count_solinpopperres(data.exppeaks, data.sequence.nsolinpop);
        allexppeaks_class::reset_solinpop(data.exppeaks);
      }
      if (st != cmd.stage) eval_class::cluster_freqass(data, st);
    }
    assigndata_class::select_activeass(data, nrparents, lower, upper, 2.0);
    run_evolopt(iterations, temp);
    if (haverr()) return;
    double score = 0.0;
    assigndata_class::save_assignment(data, childslot(jj, g, p), score, cmd.as_avg);
    if (score > cmd.maxscore) {
      cmd.maxscore = score;
      assigndata_class::save_best(data);
      if (writebest) {
        writeprot();
        if (haverr()) return;
      }
      if (data.refgiven && data.evalref) {
        eval_class::eval_assignment(data, nullptr, false, true);
        writefiles_class::write_correct(data, jj / g, std::string(rtrim(cmd.filenam)),
                                        iwall() - cmd.starttime);
        if (haverr()) return;
      }
      bestline(jj, st, score);
    }
    cmd.j = jj + 1;
  }
  if (data.algo == 3) eval_class::test_newpexist(data);
  cmd.stage = st;
}

void asn_save() { assigndata_class::save_best(data); }

void asn_load() {
  if (!data.best.allocated()) return errmsg("no assignment loaded");
  assign_class::assign a;
  assign_class::init_assign(a, data);
  if (!haverr()) assign_class::rebuild_assignment(a);
  assign_class::del_assign(a);
}

void asn_setipa() { assigndata_class::set_ipa(data); }

void asn_eval(const Array<bool>& selection, bool display, bool writeplot, bool consol,
              std::string_view label) {
  data.evalref = true;
  data.nevalatom = 0;
  const Array<bool>& refused = data.atoms.refused;
  for (int i = 1; i <= korvadata::na; ++i) {
    if (i > selection.ubound() || !selection(i)) continue;
    if (!korvadata::shiftr.allocated() || i > korvadata::shiftr.ubound(1)) continue;
    if (unkppm(korvadata::shiftr(i, 1))) continue;
    if (refused.allocated() && i <= refused.ubound() && refused(i)) continue;
    ++data.nevalatom;
  }
  eval_class::eval_assignment(data, &selection, consol, display, label);
  if (writeplot) writefiles_class::write_correct(data, evalgeneration(cmd.filenam, cmd.gengap));
}

void asn_freqfromcluster() {
  // The window is set when evolopt scores the parents; before that the population holds
  // no window to cluster over.
  if (data.winlo < 1) return errmsg("evolopt has to be performed for freqfromcluster");
  for (int k = 1; k <= data.atoms.ncoh; ++k) data.atoms.cohs(k).freq = 999.0;
  eval_class::cluster_popfreq(data);
  writeprot();
}

void localact() {
  cmd.localit = iparam("localit");
  asn_localopt();
}

void evolact() {
  // Each parent is a slot number and a candidate in the work lists (about 64 bytes), and
  // every generation weighs it for every expected peak.
  const double per = static_cast<double>(cmd.gengap) * std::max(data.exppeaks.nexp, 1);
  if (!cntok("nrParents", getpar("nrParents"), iparam("nrParents"), 64.0, per)) return;
  asn_runevolopt(iparam("stage"), rparam("temp"), iparam("nrParents"), iparam("localit"),
                 iparam("writebest") == 1);
}

void newact() {}

void evalact() {
  Array<bool> mask{"mask"};
  getsel("atoms", 1, mask);
  if (haverr()) return;
  const std::string label(rtrim(getpar("label")));
  asn_eval(mask, option("display"), option("writeplot"), option("consol"),
           label.substr(0, std::min<std::size_t>(label.size(), 20)));
}

}  // namespace korva::assigncs

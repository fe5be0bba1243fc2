// The assigncs command: dispatch, call status, init, initdata and clean.
#include "csassign/assigncs.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "base/asntools.h"
#include "base/counts.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/timers.h"
#include "core/korvadata.h"
#include "csassign/analyze.h"
#include "csassign/asntools.h"
#include "csassign/drivers.h"
#include "csassign/fromfreq.h"
#include "csassign/refeval.h"
#include "csassign/score.h"
#include "csassign/writefiles.h"
#include "io/write.h"
#include "lang/acttab.h"
#include "lang/params.h"

namespace korva::assigncs {

namespace {

// The call status an action needs: the refusal, or nullptr when it may run.
const char* refusal(std::string_view a) {
  // The test is for exactly 1: once initdata has raised the status to 2, a second initdata is
  // refused until init has set the status back to 1.
  if (a == "initdata") return cmd.callstatus != 1 ? "init has not been called" : nullptr;
  // Exactly 2 is needed here as well. After freqassign or a successful read assign the status is
  // 3, so localopt is refused until init and then initdata have been run again.
  if (a == "localopt") return cmd.callstatus != 2 ? "initdata has not been called" : nullptr;
  // Status 3 is all that is tested, and asn_freqass and asn_loadfile set it too, so a solution
  // from either of them admits evolopt without a localopt.
  if (a == "evolopt")
    return cmd.callstatus != 3 ? "localopt has to be performed for initialization" : nullptr;
  if (a == "save" || a == "loadsaved") return cmd.callstatus < 3 ? "no assignment saved" : nullptr;
  if (a == "assignlist") return cmd.callstatus < 3 ? "no assignment" : nullptr;
  // The word read alone passes in every status, because readact does nothing without the option
  // assign. The option is looked up among the parsed parameters, so asscs has to parse them before
  // it asks for a refusal.
  if ((a == "read" && option("assign")) || a == "freqassign" || a == "projection")
    return cmd.callstatus < 2 ? "init has not been called" : nullptr;
  // Without a problem object there is nothing to work on; from init on they run on what the
  // problem holds, empty as it may be.
  if (a == "eval" || a == "analyze" || a == "freqfromcluster" || a == "permutation" ||
      a == "printpeaks" || a == "write" || a == "readtable" || a == "setspinlib")
    return cmd.callstatus == 0 ? "init has not been called" : nullptr;
  // Actions not named above run in any status; init and clean depend on this, since they must work
  // at status 0.
  return nullptr;
}

// The init action: the parameters of the last parse.
void initact() {
  // The output name, algo, gengap, population and scoretable go straight into cmd before asn_init
  // runs. asn_init carries these over by name when it replaces the command state; an option stored
  // here but missing from its list would be lost.
  cmd.filenam = std::string(rtrim(getpar("outname"))).substr(0, maxfil);
  cmd.algo = iparam("algo");
  const int seed = iparam("seed");
  Array<double> acc{"acc"};
  alo(acc, 4, 0);
  acc(1) = rparam("accH");
  acc(2) = rparam("accN");
  acc(3) = rparam("accC");
  acc(4) = rparam("accP");
  // Two solutions a generation, each with at least its score: the doubling must stay an int.
  if (!cntok("population", getpar("population"), 2.0 * iparam("population"), 8.0))
    return asn_clean();
  // With the default of 50, gengap is 50 and population 100. build halves the population again
  // when it passes the option's value to its own size check.
  cmd.gengap = iparam("population");
  cmd.population = 2 * cmd.gengap;
  cmd.scoretable = iparam("scoretable") == 1;
  Array<std::string> groups{"groups"}, weights{"weights"};
  string_class::split(getpar("specgroup"), ',', groups, 5);
  string_class::split(getpar("specgroupweight"), ',', weights, 5);
  asn_init(seed, acc, groups, weights, option("eval"), rparam("sw"), rparam("swf"),
           rparam("swp"));
  // asn_init replaces the whole problem record, so typeweight can be stored only afterwards, and
  // only when status 1 tells that the options were accepted. After a refusal the status is 0 and
  // the problem is already deleted.
  if (cmd.callstatus == 1) data.typeweight = iparam("typeweight");
}

void initdataact() {
  const int shifts = iparam("shifts");  // 1 fix, 2 statistic, 3 ignore
  asn_initdata(shifts == 1 ? "fix" : shifts == 2 ? "statistic" : "ignore",
               rparam("optionalpeaks"), option("freqonly"));
}

}  // namespace

bool read_groups(const Array<std::string>& groups, const Array<std::string>& weights,
                 int& ngroup, Array<int>& specgroup, Array<double>& groupweight) {
  // An unallocated list counts as no words, so either argument may be an empty array.
  const int g = groups.allocated() ? groups.size() : 0;
  const int w = weights.allocated() ? weights.size() : 0;
  specgroup.release();
  groupweight.release();
  int count = 1;
  // A single word is not examined at all, which lets the default NONE pass without an error.
  // Without a list of weights there is then one group, and specgroup stays unallocated.
  if (g > 1) {
    alo(specgroup, g, 0);
    count = 0;
    for (int i = 1; i <= g; ++i) {
      long long v = 0;
      // The largest group number later sizes groupweight, so the upper limit also bounds that
      // allocation.
      if (!readint(groups(i), v) || v < 1 || v > 99999) {
        errmsg("Illegal value " + strq(groups(i)) + " for parameter \"specgroup\".");
        return false;
      }
      specgroup(i) = static_cast<int>(v);
      // The group count is the largest number, not how many different ones occur: the words 1,3
      // give a count of 3, so a list of weights must then have three entries although no word
      // names group 2.
      count = std::max(count, specgroup(i));
    }
  } else if (w > 1) {
    alo(specgroup, w, 0);
    for (int i = 1; i <= w; ++i) specgroup(i) = i;
    count = w;
  }
  if (w > 1) {
    alo(groupweight, w, 0);
    for (int i = 1; i <= w; ++i) {
      if (!readnum(weights(i), groupweight(i))) {
        errmsg("Illegal value " + strq(weights(i)) + " for parameter \"specgroupweight\".");
        return false;
      }
    }
    // The two can differ only when the groups were given as words; where the groups were numbered
    // from the weights, count is already w. For the groups 1,1,2 the count is 2, so the weights
    // 1.0,0.5 fit and three weights are refused.
    if (w != count) {
      errmsg("The number of group weights, " + intp(w) +
             ", does not match the number of groups, " + intp(count) + ".");
      return false;
    }
    ngroup = w;
  } else {
    alo(groupweight, std::max(count, 1), 0);
    for (int i = 1; i <= groupweight.size(); ++i) groupweight(i) = 1.0;
    ngroup = count;
  }
  return true;
}

void asn_clean() {
  // Status 0 holds no problem: every way to it deletes the problem.
  assigndata_class::del_assigndata(data);
  cmd.callstatus = 0;
}

void asn_init(int seed, const Array<double>& acc, const Array<std::string>& groups,
              const Array<std::string>& weights, bool eval, double sw, double swf, double swp) {
  // The options are checked before anything changes.
  bool ok = true;
  // Both weights are tested before leaving, so one call reports both errors. The comparison is
  // written so that a NaN is refused too. A value of 0 cannot be allowed because scorenormof would
  // take the logarithm of 2 * 0.5 = 1 and divide by zero.
  for (const auto& [name, v] : {std::pair{"swf", swf}, std::pair{"swp", swp}}) {
    if (v > 0.0) continue;
    errmsg("Illegal value " + strq(numstr(v, 6)) + " for parameter " + strq(name) +
           ": it must be above 0.");
    ok = false;
  }
  int ngroup = 1;
  Array<int> specgroup{"specgroup"};
  Array<double> groupweight{"groupweight"};
  if (ok) ok = read_groups(groups, weights, ngroup, specgroup, groupweight);
  // Within this function only locals have changed so far. The old problem is dropped here, so a
  // refused init does not leave it in use under the new options.
  if (!ok) return asn_clean();
  const std::string bar(60, '_');
  for (const std::string& line : {bar, std::string(), std::string("CHEMICAL SHIFT ASSIGNMENT"),
                                  bar, std::string()})
    output_class::print_outputmes(line, 1);
  // A fresh command state, but for the call status, the stage of the last evolopt (which
  // only localopt sets back) and the options init has just read.
  cmd = cmdstate{.callstatus = cmd.callstatus,
                 .stage = cmd.stage,
                 .scoretable = cmd.scoretable,
                 .algo = cmd.algo,
                 .gengap = cmd.gengap,
                 .population = cmd.population,
                 .filenam = std::move(cmd.filenam)};
  // Has to follow the fresh command state, which would set it back to 0.
  cmd.starttime = iwall();
  // The record is replaced as a whole, which is why evalref, the groups and their weights are
  // stored after this call and not before it.
  assigndata_class::init_assigndata(data, acc, cmd.algo, sw, swf, swp);
  putlin(2, "SEED: " + intp(seed));
  math_class::set_randseed(seed);
  data.evalref = eval;
  data.nspecgroups = ngroup;
  // The locals are not used again, so their storage is moved. specgroup arrives unallocated when
  // neither list had more than one word.
  data.specgroup = std::move(specgroup);
  data.groupweight = std::move(groupweight);
  assigndata_class::reset_korvashift();
  // Set last, when the record is in place. An init over a problem at status 3 also ends at 1: its
  // solution went with the old record, and initdata is due next.
  cmd.callstatus = 1;
}

void asn_initdata(std::string_view shifts, double optionalpeaks, bool freqonly) {
  assigndata_class::buildopts opts;
  // Any word other than fix or statistic gives 0, for which build copies no shifts.
  opts.shifts = shifts == "fix" ? 1 : shifts == "statistic" ? 2 : 0;
  opts.optionalpeaks = optionalpeaks;
  opts.freqonly = freqonly;
  opts.population = cmd.population;
  // The score model divides by the group weights and sums: groups that do not fit the
  // spectra refuse the problem instead.
  bool groupsok = true;
  // The callback captures groupsok by reference, which works because build calls it before
  // returning. The check has to wait until then, since the spectra are set up inside build.
  opts.init_score = [&groupsok](assigndata_class::assigndata& d) {
    groupsok = score_class::check_groups(d);
    if (groupsok) score_class::init_score(d);
  };
  opts.set_expformeas = eval_class::set_expformeas;
  // The return value of build is the new call status: 2 when the problem is complete, 1 when
  // reference shifts are lacking, 0 when build has deleted the problem.
  cmd.callstatus = assigndata_class::build(data, opts);
  // Refused groups do not stop build, which goes on without the score model and still returns 2.
  // The verdict is therefore applied here, and it takes the status down to 0.
  if (cmd.callstatus == 2 && !groupsok) asn_clean();
}

void asn_freqass() {
  if (!data.shiftsgiven && !data.refgiven) errmsg("No frequencies for atoms loaded");
  if (!data.shiftsgiven && data.refgiven) data.refasshifts = true;
  if (data.refasshifts) allatoms_class::copy_shiftstoassfreq(data.atoms);
  assign_class::assign a;
  assign_class::init_assign(a, data);
  // A search record without a problem pointer cannot be used, so the action ends before placing
  // anything and the status stays as it was.
  if (!a.data) return;
  assign_class::assign_fromfreq(a);
  assign_class::del_assign(a);
  // Stored before the status rises to 3, because that status admits the actions that need a saved
  // solution.
  assigndata_class::save_best(data);
  output_class::print_outputmes("assigned from frequencies", 1);
  cmd.callstatus = 3;
}

void asn_write(bool prot, bool ass, bool info, const std::string& outname) {
  const std::string name = outname.empty() ? cmd.filenam : outname;
  // In this order, up to the first file that cannot be written.
  if (ass) writefiles_class::write_assignment(data, name + ".txt");
  if (haverr()) return;
  if (info) writefiles_class::write_cohinformation(data, name + "_info.txt");
  if (haverr()) return;
  if (prot) {
    allatoms_class::copy_shiftstoppm(data.atoms);
    Array<std::string> w{"w"};
    salo(w, 1, 0);
    w(1) = name + ".prot";
    writef(w, 1, "3.96");
  }
}

void asn_loadfile() {
  const std::string name = cmd.filenam + ".txt";
  bool ok = false;
  chknam(name);
  std::error_code ec;
  // Looked up before the read so that a missing file can be told from an unfitting one; the
  // message about an incompatible list is given only for the second. The error_code form does not
  // throw, and a failed lookup counts as missing.
  const bool missing = !std::filesystem::exists(name, ec);
  writefiles_class::read_ass(data, name, ok);
  // A missing or unfitting file changes nothing: best, the assignment and the status stay.
  if (!ok) {
    if (!missing) errmsg("assignment and list incompatible");
    return;
  }
  assign_class::assign a;
  assign_class::init_assign(a, data);
  if (!a.data) return;
  assign_class::rebuild_assignment(a);
  assign_class::del_assign(a);
  output_class::print_outputmes("assignment from file " + name, 1);
  cmd.callstatus = 3;
}

void asn_permutation(std::string_view residue, const Array<std::string>& names, int attribute) {
  // The name is cut to 5 characters first and then loses its trailing blanks. The sequence names
  // are trimmed as well, so padding does not affect the comparison.
  const std::string_view res = rtrim(residue.substr(0, std::min<std::size_t>(5, residue.size())));
  int restype = 0;
  // The type 0 doubles as the mark for not found, so the loop runs on until a matching residue
  // yields a nonzero type.
  for (int i = 1; i <= data.sequence.nres && restype == 0; ++i)
    if (rtrim(data.sequence.resname(i)) == res) restype = data.sequence.restype(i);
  if (restype == 0) return errmsg("Residue " + strq(res) + " not in sequence.");
  if (names.allocated() && names.size() > assign_class::maxpermute)
    return errmsg("More than 8 atoms to permute.");
  assign_class::assign a;
  assign_class::init_assign(a, data);
  if (!a.data) return;
  assign_class::permute_atoms(a, restype, names, attribute);
  assign_class::del_assign(a);
}

namespace {

void writeact() {
  asn_write(option("prot"), option("ass"), option("info"),
            std::string(rtrim(getpar("outname"))).substr(0, maxfil));
}

void readact() {
  if (option("assign")) asn_loadfile();
}

void tableact() {
  const std::string file(std::string(rtrim(getpar("file"))).substr(0, maxfil));
  writefiles_class::write_ureprot(data, file);
}

void permact() {
  Array<std::string> names{"names"};
  string_class::split(getpar("atoms"), ',', names, 5);
  asn_permutation(getpar("residue"), names, iparam("attribute"));
}

// Each action with its own parameters (nullptr: it takes none and further words are not
// examined) and its routine; score and simulatelists have none and do nothing. The parameter
// prefix stays that of the command.
constexpr action<void (*)()> actions[] = {
    {"init",
     "seed=@i=1 outname=*=asn population=0<@i=50 accH=0<@r=0.03 accN=0<@r=0.4 accC=0<@r=0.4 "
     "accP=0<@r=0.4 sw=@r=1.0 swf=@r=1.0 swp=@r=1.0 scoretable=on|off=on "
     "algo=@i=0 specgroup=*=NONE specgroupweight=*= typeweight=@i=0 test eval",
     initact},
    {"initdata", "shifts=fix|statistic|ignore=ignore optionalpeaks=@r=0.0 freqonly", initdataact},
    {"score"},
    {"localopt", "localit=0<@i=15000", localact},
    {"evolopt", "localit=0<@i=15000 temp=@r stage=@i=0 nrParents=0<@i=30 writebest=on|off=on",
     evolact},
    {"save", nullptr, asn_save},
    {"loadsaved", nullptr, asn_load},
    {"clean", nullptr, asn_clean},
    {"write", "outname=*= prot ass info peakass", writeact},
    {"read", "assign", readact},
    {"freqassign", nullptr, asn_freqass},
    {"newopt", "localit=0<@i=15000 temp=@r stage=@r=0.0 nrParents=0<@i=30 writebest=on|off=on",
     newact},
    {"setspinlib", "spinlist=*", spinact},
    {"assignlist", nullptr, asn_setipa},
    {"printpeaks", "atoms=*= lists=*=", ppkact},
    {"projection", "lists=*= dimensions=*= factor=@r=1.0", projact},
    {"permutation", "residue=*= atoms=*= attribute=frequency|neighbour peaks", permact},
    {"freqfromcluster", nullptr, asn_freqfromcluster},
    {"analyze", "quality=@i=0 writeass writepdb distribution atominfo overlap peakpaths score",
     analact},
    {"eval", "atoms=*=** label=*= consol display writeplot writefinal", evalact},
    {"printatominfo", "atoms=*= ", pinfact},
    {"simulatelists"},
    {"readtable", "file=*= ", tableact},
};
constexpr acttab tab{"action=init **", actions, false};

}  // namespace

const actlist& asnact = tab;

void asscs(std::string_view, const Array<std::string>& in, int nin) {
  score_class::lowwarned = false;
  // A working copy, because the caller's array is const while actsel and params are handed the
  // words together with the count n.
  Array<std::string> words = in;
  int n = nin;
  const int k = actsel("assigncs", tab, words, n);
  if (k == 0) return;
  const action<void (*)()>& act = tab[k];
  // Entries without a routine end here, before their parameters are parsed or the status is
  // tested, so score draws no refusal even at status 0.
  if (!act.run) return;
  if (act.spec) {
    // Parsing comes before the refusal test, which asks for the option assign of read. A parameter
    // error is therefore reported ahead of a status error.
    params(words, n, act.spec);
    if (haverr()) return;
  }
  if (const char* why = refusal(act.name)) return errmsg(why);
  // The routines take no arguments; those with parameters fetch them by name from the parse just
  // made.
  act.run();
}

}  // namespace korva::assigncs

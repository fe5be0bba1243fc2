// The assigncs command: the one chemical-shift assignment problem of the run with the call
// status that orders its actions (init, initdata, localopt, evolopt), the dispatch of the
// action words, and the actions that set the problem up (init, initdata) and delete it
// (clean, the reset of the data store).
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"
#include "csassign/assigndata.h"

namespace korva {
class actlist;
}

namespace korva::assigncs {

// The module state, alive for the whole run: the problem, and the command state around it.
// Each is reset by assigning a fresh value: the problem by its constructor and destructor,
// the command state by init, which keeps only the call status, the stage and the options it
// has just read (see asn_init).
inline constinit assigndata_class::assigndata data;  // the problem

struct cmdstate {
  int callstatus = 0;  // 0 no problem, 1 init, 2 initdata, 3 an assignment
  int stage = 0;       // stage of the last evolopt, set to 0 by localopt only
  // The options of the last init.
  bool scoretable = true;
  int algo = 0;
  int gengap = 0;       // new solutions per evolopt, half the population
  int population = 0;   // solution slots: 2 gengap
  std::string filenam;  // the output name, at most 200 characters
  // The running values of the search, started afresh by init.
  int starttime = 0;        // wall-clock seconds taken by init
  int j = 1;                // running number of the next evolutionary solution
  double maxscore = -999.0;  // best score stored by evolopt
  double as_avg = 0.0;      // mean population score, read by csavg
  int localit = 0;          // local iterations of the last localopt
};
inline constinit cmdstate cmd;

// The actions of the command.
extern const actlist& asnact;

// The command: words(1..n) are the statement's parameter words.
void asscs(std::string_view command, const Array<std::string>& words, int n);
// Deletes the problem and sets the status to 0 (the action clean and the reset of the data
// store).
void asn_clean();
// The init action: seed the accuracies H, N, C, P, the words of the spectrum groups and
// their weights, eval and the score weights. Status 1, or 0 after a refused option (swf or
// swp not above 0, a group word that is no number, group counts that differ), which changes
// nothing else but deletes the problem.
void asn_init(int seed, const Array<double>& acc, const Array<std::string>& groups,
              const Array<std::string>& weights, bool eval, double sw, double swf, double swp);
// The initdata action: shifts "fix", "statistic" or "ignore". Status 2; 1 after "no
// reference shifts given"; 0 after a failure, with the problem deleted.
void asn_initdata(std::string_view shifts, double optionalpeaks, bool freqonly);

// freqassign: the expected peaks placed from the given frequencies (the reference shifts
// when no others were given), stored as the best solution; status 3.
void asn_freqass();
// write: the assignment list file, the atom information file and the shift list under
// outname (the output name when blank) followed by ".txt", "_info.txt" and ".prot".
void asn_write(bool prot, bool ass, bool info, const std::string& outname);
// read assign: the assignment list file of the output name replayed; status 3. A missing or
// unfitting file is an error that leaves the assignment and the status as they were.
void asn_loadfile();
// permutation: the residue type of the first residue named residue (an error when none is),
// its atoms names, the criterion 1 frequency or 2 neighbour.
void asn_permutation(std::string_view residue, const Array<std::string>& names, int attribute);

// The spectrum groups of the init options specgroup and specgroupweight, each a list of
// words of 5 characters read as integers and as real numbers: g words of groups, w of
// weights. g > 1 gives specgroup one entry per word and ngroup its largest entry; else w > 1
// gives specgroup = 1, 2, ..., w. w > 1 gives one weight per word and must equal the group
// count; else every group weighs 1.0. False after an error: a word that is no number, or
// counts that differ.
bool read_groups(const Array<std::string>& groups, const Array<std::string>& weights,
                 int& ngroup, Array<int>& specgroup, Array<double>& groupweight);

}  // namespace korva::assigncs

// The statement interpreter. The main program calls vantel in a loop; each call returns
// the next statement that the language does not run itself (an application command, or a
// word that may name a macro), split into a command word and at most `maximum` words.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

constexpr int maxpar = 50;  // parameter words of a statement

// status in: 0 first call and after an application command, 1 the word returned last names
// no application command, 2 as 1 without an error when no macro is found.
void vantel(int& status, std::string& command, Array<std::string>& words, int& count, int maximum,
            std::string_view extension, std::string_view libdir, std::string_view initmac,
            std::string_view helpfile);

// Process group and standard input.
// Starts MPI and learns this process's number (fatal "Cannot initialize MPI."); the main
// program calls it first, so every message knows which process prints. A process that no
// launcher started (no mpirun) is a group of one and leaves MPI alone.
void inigrp(int& argc, char**& argv);
// Broadcasts a text of exactly len characters, blank-padded, from process 0; false on failure.
bool bcasttext(std::string& s, int len);
// The interpreter's first call: the process number and count, the variable "nproc".
void inimpi();
// Processes of the group (1 for a lone process).
int nprocs();
// Process 0 of a parallel loop: receives the one-integer request of tag tag from any other
// process into req, sleeping while none has come, and gives the sender.
int waitreq(int& req, int tag);
// Prompts and reads one line on process 0 and shares it with all processes.
void getlin(std::string& line);
// The collective steps of the statement loop. Before each, all processes agree on its kind
// and number; when they differ (one process left a macro after an error while the others
// went on, say) the group stops with a fatal error that names the step of every process,
// instead of waiting for ever in mismatched collectives.
enum class grpstep { line = 1, sync, flag, redir, loop, loopend, stop };
void agree(grpstep k);
// The end of a parallel loop, after its agreed step, on every process: the settings of the
// data store that the process of the loop's last iteration holds (last) are given to every
// process; a process that ran iterations (ran) and ended with other values marks them, and
// process 0 warns once for each setting so marked, by the name of its variable.
void endset(bool ran, bool last);
// The synchronize statement: all processes meet.
void cmdsyc();
// Shares process 0's flag with all processes, a step of kind k.
bool bcastflag(bool flag, grpstep k = grpstep::flag);
// Shares process 0's text (at most 1000 characters) with all processes.
void bcastline(std::string& text);
// Whether this process prints (process 0, inside a parallel loop, or at debug level).
bool prints();
// Whether the whole group runs the statement together: outside parallel loops and outside
// branches taken on irank or master. Then process 0 alone writes and removes files and the
// outcome is shared (bcastflag); otherwise every process that runs the statement acts for
// itself and takes no step of the group, since the others may never come to it.
bool together();
// The least of v over the group when the whole group runs the statement together (a step
// of kind flag), else v: a bound that every process then applies alike; rank is the process
// that holds it (the first of them on a tie), else this process, or -1 for a lone process.
double grpminloc(double v, int& rank);

}  // namespace korva

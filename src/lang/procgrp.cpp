// The process group: start-up, the process number, the input-line broadcast, the
// synchronize statement and the end of the run. All MPI calls of the system live in src/lang,
// and none of them waits on a core: every collective and every message of a parallel loop is
// started non-blocking and completed by waitfor, which sleeps, so that a group with more
// processes than free cores is not starved by its own idle members.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mpi.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/limits.h"
#include "base/msg.h"
#include "base/ossvc.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "lang/grpwait.h"
#include "lang/hooks.h"
#include "lang/vantel.h"
#include "lang/vanteldata.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {

namespace {

int grpsize = 1;     // processes of the group
int nstep = 0;       // collective steps of the statement loop taken so far
bool mpion = false;  // started by a launcher: MPI is initialised and the group is MPI's

const char* stepname(grpstep k) {
  switch (k) {
    case grpstep::line: return "the next input line";
    case grpstep::sync: return "synchronize";
    case grpstep::flag: return "a shared outcome";
    case grpstep::redir: return "an output redirection";
    case grpstep::loop: return "the start of a parallel loop";
    case grpstep::loopend: return "the end of a parallel loop";
    case grpstep::stop: return "the end of the run";
  }
  return "an unknown step";
}

// "process 3", "processes 0 and 2", "processes 0 to 5, 7 and 9".
std::string proclist(const std::vector<int>& r) {
  std::vector<std::string> runs;
  for (std::size_t i = 0; i < r.size();) {
    std::size_t j = i;
    while (j + 1 < r.size() && r[j + 1] == r[j] + 1) ++j;
    runs.push_back(j > i + 1 ? std::to_string(r[i]) + " to " + std::to_string(r[j])
                             : std::to_string(r[i]));
    if (j == i + 1) runs.push_back(std::to_string(r[j]));
    i = j + 1;
  }
  std::string t = r.size() == 1 ? "process " : "processes ";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (i > 0) t += i + 1 == runs.size() ? " and " : ", ";
    t += runs[i];
  }
  return t;
}

// The processes disagree on the step they are at: every process learns what every other
// one is doing, and the group stops with a message that says so.
[[noreturn]] void outofstep(grpstep k) {
  std::vector<int> all(2 * static_cast<std::size_t>(grpsize));
  int mine[2] = {static_cast<int>(k), nstep};
  MPI_Allgather(mine, 2, MPI_INT, all.data(), 2, MPI_INT, MPI_COMM_WORLD);
  // Groups of processes at the same step, in the order of their first process.
  std::vector<std::pair<int, int>> steps;
  std::vector<std::vector<int>> procs;
  for (int p = 0; p < grpsize; ++p) {
    std::pair<int, int> st{all[2 * p], all[2 * p + 1]};
    std::size_t g = 0;
    while (g < steps.size() && steps[g] != st) ++g;
    if (g == steps.size()) {
      steps.push_back(st);
      procs.emplace_back();
    }
    procs[g].push_back(p);
  }
  std::string t = "The processes are out of step:";
  for (std::size_t g = 0; g < steps.size(); ++g) {
    bool samekind = false;
    for (std::size_t h = 0; h < steps.size(); ++h)
      samekind = samekind || (h != g && steps[h].first == steps[g].first);
    t += g == 0 ? " " : ", ";
    t += stepname(static_cast<grpstep>(steps[g].first));
    if (samekind) t += " (step " + std::to_string(steps[g].second) + ")";
    t += " on " + proclist(procs[g]);
  }
  fatmsg(t + ".");
}

// A value with its process, as MPI_DOUBLE_INT lays it out for MPI_MINLOC.
struct dblint {
  double v;
  int r;
};

// A process started by mpirun (or another launcher of MPI processes) finds its place in the
// group in the environment.
bool launched() {
  for (const char* v : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK", "PMI_SIZE"})
    if (std::getenv(v)) return true;
  return false;
}

// Process 0's broadcast of n items of type t, waited for without a core.
bool bcast(void* buf, int n, MPI_Datatype t) {
  MPI_Request rq;
  if (MPI_Ibcast(buf, n, t, 0, MPI_COMM_WORLD, &rq) != MPI_SUCCESS) return false;
  return waitfor(rq, MPI_STATUS_IGNORE);
}

// Each control group's limit is divided among the processes of the host that are in the
// group: the processes of the host exchange the keys of their groups' folders, and each
// counts, for every group of its own, the processes whose groups hold its key. When the
// exchange fails, every process of the host counts as being in each group.
void hostgroups(MPI_Comm host, int nhost) {
  const Array<std::uint64_t> key = cgkeys();
  int nk = key.size();
  std::vector<int> nks(nhost), at(nhost);
  MPI_Request rq;
  if (MPI_Iallgather(&nk, 1, MPI_INT, nks.data(), 1, MPI_INT, host, &rq) != MPI_SUCCESS ||
      !waitfor(rq, MPI_STATUS_IGNORE))
    return;
  int total = 0;
  for (int p = 0; p < nhost; ++p) {
    at[p] = total;
    total += nks[p];
  }
  std::vector<std::uint64_t> mine(nk), all(std::max(total, 1));
  for (int k = 1; k <= nk; ++k) mine[k - 1] = key(k);
  if (MPI_Iallgatherv(mine.data(), nk, MPI_UINT64_T, all.data(), nks.data(), at.data(),
                      MPI_UINT64_T, host, &rq) != MPI_SUCCESS ||
      !waitfor(rq, MPI_STATUS_IGNORE))
    return;
  Array<int> n{"cgshare"};
  alo(n, nk, 0);
  for (int k = 1; k <= nk; ++k) {
    n(k) = 0;
    for (int p = 0; p < nhost; ++p) {
      const auto b = all.begin() + at[p], e = b + nks[p];
      if (std::find(b, e, key(k)) != e) ++n(k);
    }
  }
  cgshare(n);
}

}  // namespace

bool waitfor(MPI_Request& rq, MPI_Status* st) {
  int done = 0;
  for (int i = 0; i < 200 && !done; ++i)
    if (MPI_Test(&rq, &done, st) != MPI_SUCCESS) return false;
  if (done) return true;
  // Each sleep is at most a 32nd of the time waited so far (from 20 us to 50 ms): a wait
  // ends at most about 3 % later than its request completes, and a long one (a worker
  // waiting for the next input line, or for the others' iterations) wakes only 20 times a
  // second.
  const auto t0 = std::chrono::steady_clock::now();
  long ns = 20000;
  while (!done) {
    const timespec t{0, ns};
    nanosleep(&t, nullptr);
    const long waited = static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                              std::chrono::steady_clock::now() - t0)
                                              .count());
    ns = std::clamp(waited / 32, 20000L, 50000000L);
    if (MPI_Test(&rq, &done, st) != MPI_SUCCESS) return false;
  }
  return true;
}

void sendwait(const void* buf, int n, MPI_Datatype t, int dest, int tag) {
  MPI_Request rq;
  if (MPI_Issend(buf, n, t, dest, tag, MPI_COMM_WORLD, &rq) == MPI_SUCCESS)
    waitfor(rq, MPI_STATUS_IGNORE);
}

void recvwait(void* buf, int n, MPI_Datatype t, int src, int tag, MPI_Status& st) {
  MPI_Request rq;
  st.MPI_SOURCE = MPI_PROC_NULL;  // what a failed receive gives: sends to it do nothing
  st.MPI_TAG = MPI_ANY_TAG;
  if (MPI_Irecv(buf, n, t, src, tag, MPI_COMM_WORLD, &rq) == MPI_SUCCESS) waitfor(rq, &st);
}

void inigrp(int& argc, char**& argv) {
  // A lone process is a group of one of its own: MPI's start-up (a good part of a second
  // for a singleton) buys it nothing.
  if (!launched()) {
    vardata::irank = 0;
    grpsize = 1;
    return;
  }
  mpion = true;
  if (MPI_Init(&argc, &argv) != MPI_SUCCESS) fatmsg("Cannot initialize MPI.");
  MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &grpsize);
  // Known before the first message, so that only process 0 prints a start-up warning.
  vardata::irank = rank;
  // The processes of the group on this host share its memory, and those of them in one
  // control group share the group's limit.
  MPI_Comm host;
  if (MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, rank, MPI_INFO_NULL, &host) ==
      MPI_SUCCESS) {
    int nhost = 1;
    MPI_Comm_size(host, &nhost);
    memshare(nhost);
    hostgroups(host, nhost);
    MPI_Comm_free(&host);
  }
  // The bound of the shared size checks: the least memory of the group, and the process
  // that has it, so that every process refuses a table alike where one of them could not
  // hold it.
  dblint m{memsize(), rank};
  MPI_Request mq;
  if (MPI_Iallreduce(MPI_IN_PLACE, &m, 1, MPI_DOUBLE_INT, MPI_MINLOC, MPI_COMM_WORLD, &mq) ==
      MPI_SUCCESS)
    waitfor(mq, MPI_STATUS_IGNORE);
  setgrpmem(m.v, grpsize > 1 ? m.r : -1);
  MPI_Request rq;
  if (MPI_Ibarrier(MPI_COMM_WORLD, &rq) == MPI_SUCCESS) waitfor(rq, MPI_STATUS_IGNORE);
}

bool bcasttext(std::string& s, int len) {
  std::string buf = s.substr(0, len);
  buf.resize(len, ' ');
  if (!mpion) {
    s.assign(rtrim(buf));
    return true;
  }
  if (!bcast(buf.data(), len, MPI_CHAR)) return false;
  s.assign(rtrim(buf));
  return true;
}

bool prints() {
  return msgdata::icrank == 0 || msgdata::iploop != 0 || msgdata::infos == 5;
}

void inimpi() {
  int rank = 0, size = 1;
  vardata::npid = static_cast<int>(::getpid());
  if (mpion) {
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &size);
  }
  vardata::irank = rank;
  grpsize = size;
  int count = std::max(1, size - 1);
  setvar("nproc", intstr(count), 0);
  if (mpion) bcast(&vardata::npid, 1, MPI_INT);
}

int nprocs() { return grpsize; }

int waitreq(int& req, int tag) {
  MPI_Status st;
  recvwait(&req, 1, MPI_INT, MPI_ANY_SOURCE, tag, st);
  return st.MPI_SOURCE;
}

void agree(grpstep k) {
  ++nstep;
#ifdef KORVA_NOSTEPCHECK
  // Only for measuring what the agreement costs (bench/steps.sh): the steps that use it as
  // their barrier get a plain one.
  if (grpsize > 1 && (k == grpstep::sync || k == grpstep::loopend || k == grpstep::stop))
    MPI_Barrier(MPI_COMM_WORLD);
  return;
#endif
  if (grpsize == 1) return;
  // One reduction gives the least and the greatest kind and number over all processes. The
  // processes done with a parallel loop wait in it for the last iterations without holding
  // a core. It is the non-blocking reduction at every step: MPI matches no blocking
  // collective with a non-blocking one, so a process out of step would otherwise hang
  // instead of being named.
  int v[4] = {static_cast<int>(k), -static_cast<int>(k), nstep, -nstep};
  MPI_Request rq;
  MPI_Iallreduce(MPI_IN_PLACE, v, 4, MPI_INT, MPI_MIN, MPI_COMM_WORLD, &rq);
  waitfor(rq, MPI_STATUS_IGNORE);
  if (v[0] != -v[1] || v[2] != -v[3]) outofstep(k);
}

void getlin(std::string& line) {
  // The line travels as one block: its length, then 1000 characters.
  static char buf[sizeof(int) + vardata::maxval];
  agree(grpstep::line);
  int len = 0;
  char* text = buf + sizeof(int);
  if (vardata::irank == 0) {
    std::string_view p = rtrim(vanteldata::prompt);
    std::fwrite(p.data(), 1, p.size(), stdout);
    std::fputc(' ', stdout);
    std::fflush(stdout);
    int c;
    bool any = false;
    while ((c = std::getchar()) != EOF) {
      any = true;
      if (c == '\n') break;
      if (len < vardata::maxval) text[len++] = static_cast<char>(c);
    }
    if (!any) fatmsg("Cannot read line from standard input.");
    if (len > 0 && text[len - 1] == '\r') --len;
    std::memcpy(buf, &len, sizeof(int));
  }
  // The other processes wait here for as long as process 0 waits for its input.
  if (mpion) bcast(buf, static_cast<int>(sizeof buf), MPI_CHAR);
  std::memcpy(&len, buf, sizeof(int));
  line.assign(text, static_cast<std::size_t>(len));
}

void endset(bool ran, bool last) {
  if (!mpion || !sthook.put) return;
  // Which process ran the last iteration: exactly one did.
  auto reduce = [](void* v, int n, MPI_Datatype t, MPI_Op op) {
    MPI_Request rq;
    MPI_Iallreduce(MPI_IN_PLACE, v, n, t, op, MPI_COMM_WORLD, &rq);
    waitfor(rq, MPI_STATUS_IGNORE);
  };
  auto bcastfrom = [](void* v, int n, MPI_Datatype t, int root) {
    MPI_Request rq;
    MPI_Ibcast(v, n, t, root, MPI_COMM_WORLD, &rq);
    waitfor(rq, MPI_STATUS_IGNORE);
  };
  int root = last ? vardata::irank : -1;
  reduce(&root, 1, MPI_INT, MPI_MAX);
  if (root < 0) return;
  std::vector<double> b;
  if (vardata::irank == root) sthook.put(b);
  int n = static_cast<int>(b.size());
  bcastfrom(&n, 1, MPI_INT, root);
  b.resize(static_cast<std::size_t>(n));
  bcastfrom(b.data(), n, MPI_DOUBLE, root);
  std::vector<int> d(b.size(), 0);
  if (ran && vardata::irank != root) sthook.dif(b, d);
  reduce(d.data(), n, MPI_INT, MPI_MAX);
  if (vardata::irank != root) sthook.get(b);
  if (vardata::irank == 0)
    for (const std::string& v : sthook.names(b, d))
      wrnmsg("The processes of the parallel loop ended with different values of " + strq(v) +
             ": each now holds the value of the last iteration.");
}

// The agreement's reduction meets every process: it is the barrier.
void cmdsyc() { agree(grpstep::sync); }

bool bcastflag(bool flag, grpstep k) {
  agree(k);
  int v = flag ? 1 : 0;
  if (mpion) bcast(&v, 1, MPI_INT);
  return v != 0;
}

double grpminloc(double v, int& rank) {
  rank = mpion ? vardata::irank : -1;
  if (!mpion || !together()) return v;
  agree(grpstep::flag);
  dblint x{v, rank};
  MPI_Request rq;
  if (MPI_Iallreduce(MPI_IN_PLACE, &x, 1, MPI_DOUBLE_INT, MPI_MINLOC, MPI_COMM_WORLD, &rq) ==
      MPI_SUCCESS)
    waitfor(rq, MPI_STATUS_IGNORE);
  rank = x.r;
  return x.v;
}

// It follows the shared outcome of the same statement, which was the agreed step.
void bcastline(std::string& text) {
  if (!mpion) {
    if (text.size() > static_cast<std::size_t>(maxval)) text.resize(maxval);
    return;
  }
  int len = static_cast<int>(std::min<std::size_t>(text.size(), maxval));
  bcast(&len, 1, MPI_INT);
  text.resize(static_cast<std::size_t>(len));
  if (len > 0) bcast(text.data(), len, MPI_CHAR);
}

void stopit(int code) {
  flushout();
  int init = 0, fin = 0;
  MPI_Initialized(&init);
  MPI_Finalized(&fin);
  closefiles();
  if (code == 0) {
    if (init && !fin) {
      agree(grpstep::stop);
      MPI_Finalize();
    }
    std::exit(0);
  }
  if (init && !fin) {
    // A process that printed nothing gives the printing process a moment to write the
    // message of the same fatal error before the whole group is taken down.
    if (!prints()) ::usleep(200000);
    MPI_Abort(MPI_COMM_WORLD, code);
  }
  std::_Exit(code);
}

void uexit(int code) {
  closefiles();
  flushout();
  std::_Exit(code);
}

}  // namespace korva

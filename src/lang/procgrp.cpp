// The process group: start-up, the process number, the input-line broadcast, the
// synchronize statement and the end of the run. All MPI calls of the system live in src/lang.
#include <cstdio>
#include <cstdlib>
#include <mpi.h>
#include <string>
#include <unistd.h>

#include "base/msg.h"
#include "base/text.h"
#include "base/units.h"
#include "lang/vantel.h"
#include "lang/vanteldata.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {

namespace {

// A singleton run need not probe transports it will never use; the user's settings win.
void singletondefaults() {
  if (std::getenv("OMPI_COMM_WORLD_SIZE") || std::getenv("PMIX_RANK")) return;
  setenv("OMPI_MCA_pml", "ob1", 0);
  setenv("OMPI_MCA_ess_singleton_isolated", "1", 0);
  setenv("OMPI_MCA_btl", "self,vader", 0);
}

}  // namespace

void inigrp(int& argc, char**& argv) {
  singletondefaults();
  if (MPI_Init(&argc, &argv) != MPI_SUCCESS) fatmsg("Cannot initialize MPI.");
  MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  // Known before the first message, so that only process 0 prints a start-up warning.
  vardata::irank = rank;
  MPI_Barrier(MPI_COMM_WORLD);
}

bool bcasttext(std::string& s, int len) {
  std::string buf = s.substr(0, len);
  buf.resize(len, ' ');
  if (MPI_Bcast(buf.data(), len, MPI_CHAR, 0, MPI_COMM_WORLD) != MPI_SUCCESS) return false;
  s.assign(rtrim(buf));
  return true;
}

bool prints() {
  return msgdata::icrank == 0 || msgdata::iploop != 0 || msgdata::infos == 5;
}

void inimpi() {
  int rank = 0, size = 1;
  vardata::npid = static_cast<int>(::getpid());
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &size);
  vardata::irank = rank;
  int count = std::max(1, size - 1);
  setvar("nproc", intstr(count), 0);
  MPI_Bcast(&vardata::npid, 1, MPI_INT, 0, MPI_COMM_WORLD);
}

void getlin(std::string& line) {
  // The line travels as a fixed block of 1000 characters plus its length.
  static char buf[vardata::maxval + 1];
  int len = 0;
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
      if (len < vardata::maxval) buf[len++] = static_cast<char>(c);
    }
    if (!any) fatmsg("Cannot read line from standard input.");
    if (len > 0 && buf[len - 1] == '\r') --len;
  }
  MPI_Bcast(&len, 1, MPI_INT, 0, MPI_COMM_WORLD);
  MPI_Bcast(buf, vardata::maxval, MPI_CHAR, 0, MPI_COMM_WORLD);
  line.assign(buf, static_cast<std::size_t>(len));
}

void cmdsyc() { MPI_Barrier(MPI_COMM_WORLD); }

bool bcastflag(bool flag) {
  int v = flag ? 1 : 0;
  MPI_Bcast(&v, 1, MPI_INT, 0, MPI_COMM_WORLD);
  return v != 0;
}

void stopit(int code) {
  flushout();
  int init = 0, fin = 0;
  MPI_Initialized(&init);
  MPI_Finalized(&fin);
  units::closeall();
  if (code == 0) {
    if (init && !fin) {
      MPI_Barrier(MPI_COMM_WORLD);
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
  flushout();
  units::closeall();
  std::_Exit(code);
}

}  // namespace korva

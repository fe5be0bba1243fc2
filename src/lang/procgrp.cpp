// The process group: ending the run. All MPI calls of the system live in src/lang.
#include <cstdlib>
#include <mpi.h>
#include <unistd.h>

#include "base/msg.h"
#include "base/units.h"
#include "lang/vantel.h"

namespace korva {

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

#include <cstdio>
#include <string>
#include <unistd.h>

#include "base/text.h"
#include "lang/vantel.h"
#include "lang/vanteldata.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {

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

}  // namespace korva

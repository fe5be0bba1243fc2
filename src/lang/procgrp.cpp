// The process group: ending the run. All MPI calls of the system live in src/lang.
#include <cstdlib>
#include <mpi.h>

#include "lang/msg.h"
#include "lang/units.h"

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
  if (init && !fin) MPI_Abort(MPI_COMM_WORLD, code);
  std::_Exit(code);
}

void uexit(int code) {
  flushout();
  units::closeall();
  std::_Exit(code);
}

}  // namespace korva

// The main program: starts the process group, reads the environment on process 0, starts
// the interpreter and runs the statement loop over the application commands.
#include <cstdlib>
#include <cstring>
#include <mpi.h>

#include "base/msg.h"
#include "base/text.h"
#include "core/commands.h"
#include "core/korvadata_molecule.h"
#include "lang/hooks.h"
#include "lang/vantel.h"

using namespace korva;

namespace {

// A singleton run need not probe transports it will never use; the user's settings win.
void singletondefaults() {
  if (std::getenv("OMPI_COMM_WORLD_SIZE") || std::getenv("PMIX_RANK")) return;
  setenv("OMPI_MCA_pml", "ob1", 0);
  setenv("OMPI_MCA_ess_singleton_isolated", "1", 0);
  setenv("OMPI_MCA_btl", "self,vader", 0);
}

// Broadcasts a text of exactly len characters, blank-padded, from process 0.
bool bcasttext(std::string& s, int len) {
  std::string buf = s.substr(0, len);
  buf.resize(len, ' ');
  if (MPI_Bcast(buf.data(), len, MPI_CHAR, 0, MPI_COMM_WORLD) != MPI_SUCCESS) return false;
  s.assign(rtrim(buf));
  return true;
}

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  singletondefaults();
  if (MPI_Init(&argc, &argv) != MPI_SUCCESS) fatmsg("Cannot initialize MPI.");
  MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Barrier(MPI_COMM_WORLD);
  std::string initmac;
  if (rank == 0) {
    korvadata::im = 0;
    korvadata::libdir = env("KORVALIB").substr(0, 200);
    if (rtrim(korvadata::libdir).empty()) korvadata::libdir = "LIBDIR";
    initmac = env("KORVAINIT").substr(0, 1000);
    std::string lib(rtrim(korvadata::libdir));
    if (rtrim(initmac).empty())
      initmac = lib + "/macro/init";
    else if (initmac.find('/') == std::string::npos)
      initmac = lib + "/macro/" + std::string(rtrim(initmac));
  }
  if (!bcasttext(korvadata::libdir, 200)) fatmsg("Cannot broadcast KORVALIB.");
  if (!bcasttext(initmac, 1000)) fatmsg("Cannot broadcast KORVAINIT.");
  std::string help = std::string(rtrim(korvadata::libdir)) + "/help/korva";

  std::string command;
  Array<std::string> words{"words"};
  salo(words, maxpar, 0);
  int count = 0;
  int status = 0;
  vantel(status, command, words, count, maxpar, ".kor", korvadata::libdir, initmac, help);
  inivar();
  const std::string bar(67, '_');
  putlin(12, bar + "@/");
  putlin(12, std::string("KORVA ") + version + " (" + buildtag + ")");
  putlin(12, bar + "@/");
  for (;;) {
    vantel(status, command, words, count, maxpar, ".kor", korvadata::libdir, initmac, help);
    if (!appcmd(command, words, count)) status = 1;
    if (command == "quit") stopit(0);
  }
}

// The main program: starts the process group, reads the environment on process 0, starts
// the interpreter and runs the statement loop over the application commands.
#include <cstdlib>

#include "base/limits.h"
#include "base/msg.h"
#include "base/ossvc.h"
#include "analysis/register.h"
#include "base/text.h"
#include "calc/register.h"
#include "core/register.h"
#include "csassign/register.h"
#include "distances/register.h"
#include "grid/register.h"
#include "core/korvadata_molecule.h"
#include "core/libdir.h"
#include "io/register.h"
#include "lang/hooks.h"
#include "lang/stmttab.h"
#include "lang/vantel.h"
#include "lang/vardata.h"
#include "molecule/register.h"
#include "nmr/register.h"
#include "noeassign/register.h"
#include "orient/register.h"
#include "plot/register.h"

using namespace korva;

namespace {

// An unset variable and an empty one look the same to the caller, so both lead to the defaults in
// main.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  // Comes first because the test of irank below needs the process number.
  inigrp(argc, argv);
  regcore();
  regmol();
  regio();
  regcalc();
  regdist();
  regori();
  regana();
  regnmr();
  regnoe();
  reggrid();
  regcsa();
  regplot();
  std::string initmac;
  // Process 0 alone reads the environment; the broadcasts below give the others the same paths,
  // even if their environments differ.
  if (vardata::irank == 0) {
    korvadata::im = 0;
    korvadata::libdir = env("KORVALIB").substr(0, maxfil);
    if (rtrim(korvadata::libdir).empty()) korvadata::libdir = deflib(exedir()).substr(0, maxfil);
    initmac = env("KORVAINIT").substr(0, maxval);
    std::string lib(rtrim(korvadata::libdir));
    // A name without "/" is looked up in the library: with the library /lib, the value my becomes
    // /lib/macro/my, while ./my is taken as it stands.
    if (rtrim(initmac).empty())
      initmac = lib + "/macro/init";
    else if (initmac.find('/') == std::string::npos)
      initmac = lib + "/macro/" + std::string(rtrim(initmac));
  }
  // Outside the branch above, since each process has to take part in the broadcast.
  if (!bcasttext(korvadata::libdir, maxfil)) fatmsg("Cannot broadcast KORVALIB.");
  if (!bcasttext(initmac, maxval)) fatmsg("Cannot broadcast KORVAINIT.");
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
    // An unknown command does not end the loop; status carries the failure into the next call of
    // vantel.
    if (!runcmd(command, words, count)) status = 1;
    // The loop has no other exit, so stopit has to end the program.
    if (command == "quit") stopit(0);
  }
}

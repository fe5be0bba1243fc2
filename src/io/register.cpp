#include "io/register.h"

#include <string_view>

#include "core/register.h"
#include "io/acofile.h"
#include "io/angfile.h"
#include "io/ccofile.h"
#include "io/dcofile.h"
#include "io/getcor.h"
#include "io/getseq.h"
#include "io/nef.h"
#include "io/pcsfile.h"
#include "io/peaks.h"
#include "io/prot.h"
#include "io/putlib.h"
#include "io/putpik.h"
#include "io/rdcfile.h"
#include "io/read.h"
#include "io/readers.h"
#include "io/write.h"
#include "io/xplstm.h"
#include "io/writers.h"
#include "lang/stmttab.h"
#include "molecule/build.h"
#include "molecule/iniseq.h"

namespace korva {

namespace {

void cmdread(std::string_view, const Array<std::string>& words, int n) { readf(words, n); }
void cmdrein(std::string_view, const Array<std::string>& words, int n) { reinit(words, n); }
void cmdwrite(std::string_view, const Array<std::string>& words, int n) {
  Array<std::string> w = words;  // the parser consumes the words
  writef(w, n, version);
}

}  // namespace

void regio() {
  addcmd({"read", cmdread});
  addcmd({"reinitialize", cmdrein});
  addcmd({"write", cmdwrite});
  rdhook.getseq = getseq;
  rdhook.extseq = extseq;
  rdhook.getcor = getcor;
  rdhook.getpro = getpro;
  rdhook.build = build;
  rdhook.iniseq = iniseq;
  rdhook.getdco = getdco;
  wrhook.putdco = putdco;
  wrhook.putlib = putlib;
  wrhook.putseq = putseq;
  wrhook.putpro = putpro;
  wrhook.putstar = true;
  rdhook.getxpl = getxpl;
  rdhook.getnef = getnef;
  wrhook.putnef = putnef;
  rdhook.getaco = getaco;
  wrhook.putaco = putaco;
  rdhook.getang = getang;
  wrhook.putang = putang;
  rdhook.getrdc = getrdc;
  wrhook.putrdc = putrdc;
  rdhook.getcco = getcco;
  wrhook.putcco = putcco;
  rdhook.getpcs = getpcs;
  wrhook.putpcs = putpcs;
  rdhook.getpik = getpik;
  wrhook.putpik = putpik;
  wrhook.putass = putass;
}

}  // namespace korva

// The commands that analyse the bundle of structures (structures) and the slots of lower
// layers that call into this folder.
#include "analysis/register.h"

#include "analysis/rmsd.h"
#include "analysis/sselem.h"
#include "analysis/struct.h"
#include "core/korvadata.h"
#include "core/sysfun.h"
#include "io/writers.h"
#include "lang/stmttab.h"

namespace korva {

namespace {

// The HELIX, TURN and SHEET records of the selected structures, a bond counting when present
// in nstruct of them.
void ssrecs(int iu, int nstruct) {
  using namespace korvadata;
  pdb_sec_struct::use_ss_data(nstruct, nr, rnam, rnum, iu, na, nsstr, "file");
}

}  // namespace

void regana() {
  addcmd({"structures", structs, stmtflag::seq, stract});
  sfhook.armsd = armsd;
  wrhook.ssrecs = ssrecs;
}

}  // namespace korva

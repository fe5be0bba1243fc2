// The target function's routines in the hooks of the data store and the system functions.
#include "calc/register.h"

#include "calc/fcn.h"
#include "calc/md.h"
#include "calc/minim.h"
#include "calc/ranstr.h"
#include "calc/setlev.h"
#include "calc/vdwatm.h"
#include "core/korvadata_terms.h"
#include "core/sysfun.h"
#include "lang/stmttab.h"

namespace korva {

void regcalc() {
  tmhook.vdwatm = vdwatm;
  tmhook.setlev = setlev;
  sfhook.inifcn = inifcn;
  sfhook.fcn = fcn;
  sfhook.gettfr = gettfr;
  addcmd({"gradient", chkgrd, stmtflag::seq, {}, grdspec});
  addcmd({"md", mdcmd, stmtflag::seq, {}, mdspec, mdmore});
  addcmd({"minimize", minim, stmtflag::seq, {}, minspec});
  addcmd({"randomize", ranstr, stmtflag::seq, {}, ranspec});
}

}  // namespace korva

// The registration of every folder's commands and slots, in the order the main program makes
// it (the folders' own registration routines), for the main program and the tests that need
// the whole application.
#pragma once

#include "analysis/register.h"
#include "calc/register.h"
#include "core/register.h"
#include "csassign/register.h"
#include "distances/register.h"
#include "grid/register.h"
#include "io/register.h"
#include "molecule/register.h"
#include "nmr/register.h"
#include "noeassign/register.h"
#include "orient/register.h"
#include "plot/register.h"

namespace korva {

inline void regall() {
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
}

}  // namespace korva

// The statement table with every application command registered, as the main program has it.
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

namespace korva::testsupport {

inline void regapp() {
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
}

}  // namespace korva::testsupport

// The restraint classes: resizing, the empty distance restraint, copying one entry, and the
// emptying of all classes, each over the class's field list.
#include "core/korvadata_restraints.h"

#include "core/korvadata.h"
#include "core/korvadata_fields.h"

namespace korva {

using namespace korvadata;

void alodco(int n, int spare) { fields::resize(dcofields, n, spare); }
void aloaco(int n, int spare) { fields::resize(acofields, n, spare); }
void alocco(int n, int spare) { fields::resize(ccofields, n, spare); }
void alocsa(int n, int spare) { fields::resize(csafields, n, spare); }
void alordc(int n, int spare) { fields::resize(rdcfields, n, spare); }
void alopcs(int n, int spare) { fields::resize(pcsfields, n, spare); }

void inidco(int i) { fields::init(dcofields, i); }

void copdco(int i, int j) { fields::copy(dcofields, i, j); }
void copaco(int i, int j) { fields::copy(acofields, i, j); }
void copcco(int i, int j) { fields::copy(ccofields, i, j); }
void copcsa(int i, int j) { fields::copy(csafields, i, j); }
void coprdc(int i, int j) { fields::copy(rdcfields, i, j); }
void coppcs(int i, int j) { fields::copy(pcsfields, i, j); }

void delrst() {
  fields::reset(dcofields, acofields, ccofields);
  // The CSA restraint arrays are emptied by their module when it is present; the count
  // always.
  if (dshook.alocsa) dshook.alocsa();
  fields::resetcounts(csafields);
  fields::reset(rdcfields, pcsfields, csatfields, rtenfields, ptenfields, symfields, gyrfields,
                acsfields);
}

}  // namespace korva

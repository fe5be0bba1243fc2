// Named selections.
#include "core/selectdata.h"

#include "base/msg.h"
#include "base/text.h"
#include "core/korvadata_molecule.h"

namespace korva {

namespace {

// The counts and tables are references, so a change through a slclass reaches the globals in
// selectdata; len is a copy of na or nd taken when slof is called.
struct slclass {
  int& n;
  Array<std::string>& nam;
  Array2<bool>& mask;
  int len;  // mask length: na or nd
};

slclass slof(int mode) {
  using namespace selectdata;
  if (mode == 1) return {nasl, aslnam, asl, korvadata::na};
  if (mode == 2) return {ndsl, dslnam, dsl, korvadata::nd};
  fatmsg("Illegal selection save mode.");
}

std::string slname(std::string_view name) {
  return std::string(rtrim(name.substr(0, selectdata::lensln)));
}

// Sizes the tables of a class exactly to its count.
void slsize(slclass& c) {
  // savsel writes only the new column after this call and delsel none, so both rely on the kept
  // names and masks surviving the resize.
  salo(c.nam, c.n, 0);
  lalo2(c.mask, c.len, c.n, 0, 0);
}

}  // namespace

void savsel(std::string_view name, const Array<bool>& mask, int mode) {
  slclass c = slof(mode);
  const std::string nm = slname(name);
  int k = 0;
  for (int i = 1; i <= c.n && k == 0; ++i)
    if (c.nam(i) == nm) k = i;
  if (k == 0) {
    ++c.n;
    slsize(c);
    k = c.n;
    c.nam(k) = nm;
  }
  for (int a = 1; a <= c.len; ++a) c.mask(a, k) = mask(a);
}

void delsel(std::string_view pattern, int mode) {
  using namespace selectdata;
  if (slinit || mode == 0) {
    // The counts go to zero before slof and slsize run, because slsize takes its size from them.
    // This branch ignores the pattern.
    nasl = ndsl = 0;
    slinit = false;
    for (int m = 1; m <= 2; ++m) {
      slclass c = slof(m);
      slsize(c);
    }
    return;
  }
  slclass c = slof(mode);
  int kept = 0;
  for (int i = 1; i <= c.n; ++i) {
    if (match(c.nam(i), pattern)) continue;
    ++kept;
    // Kept selections move down in place. With three names and the second matching, column 3 is
    // copied to 2 and the count becomes 2. As kept never exceeds i, no column is overwritten
    // before it is read.
    if (kept == i) continue;
    c.nam(kept) = c.nam(i);
    for (int a = 1; a <= c.len; ++a) c.mask(a, kept) = c.mask(a, i);
  }
  c.n = kept;
  slsize(c);
}

}  // namespace korva

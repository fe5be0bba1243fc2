// The reset of the molecular data.
#include "core/korvadata.h"

namespace korva {

void dstroy() {
  delmol();
  deltrm();
  delrst();
  delpik();
  // After the molecule's arrays: the bundle is sized for the na and nd set by the caller.
  delstr();
  if (dshook.griini) dshook.griini();
  spectradata::del_exppeakdata();
  if (dshook.asncln) dshook.asncln();
  korvadata::im = 0;
}

}  // namespace korva

/*
 * Drives a reader line by line through its callback. The callback fills entry k + 1, for which
 * room is made beforehand; k advances only on add, so the slot of a dropped line is used again.
 * The mark is cleared before each call, so it is up to the callback to call marker().
 */
#include "io/rstread.h"

#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "io/datfil.h"

namespace korva {

void rstline::marker(int min) {
  mark = false;
  if (nw <= min) return;
  const std::string u = upper_case(w(nw));
  mark = u == "&" || u == "AND";
  if (mark) --nw;
}

bool rstrd(int iu, int& n, int maxw, void (*alo)(int, int), Array<int>& cnt,
           const std::function<rstres(rstline& l, int k)>& each) {
  rstline l;
  salo(l.w, maxw, 0);
  int k = n;
  while (rdlin(iu, l.line, l.nline)) {
    if (l.line.empty()) continue;
    split(l.line, l.w, l.nw, maxw, lenwrd);
    l.mark = false;
    alo(k + 1, 1000);
    switch (each(l, k + 1)) {
      case rstres::add:
        grpadd(cnt, ++k, l.mark, l.g);
        break;
      case rstres::drop:
        grpdrop(l.mark, l.g);
        break;
      case rstres::other:
        break;
      case rstres::fail:
        cantrd(l.nline, l.line);
        // The loop counts in k and leaves n alone, so n is still the old length here.
        alo(n, 0);
        return false;
    }
  }
  n = k;
  alo(n, 0);
  return true;
}

bool refuse(int mode, std::string_view msg) {
  if (mode == 0) {
    errmsg(msg);
    return true;
  }
  if (mode == 1)
    wrnmsg(msg);
  else
    dropmsg();
  return false;
}

}  // namespace korva

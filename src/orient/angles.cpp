// The angles command.
#include "orient/angles.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/selectdata.h"
#include "eval/func.h"
#include "lang/acttab.h"
#include "lang/params.h"
#include "molecule/gener.h"
#include "molecule/geom.h"
#include "molecule/selpar.h"
#include "molecule/tree.h"
#include "orient/flip.h"
#include "orient/rama.h"
#include "orient/rstgrp.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr double degrad = 57.29577951308232;  // degrees per radian

using handler = void (*)(const Array<bool>& mask);

int countsel(const Array<bool>& mask) {
  int k = 0;
  for (int i = 1; i <= nd; ++i) k += mask(i) ? 1 : 0;
  return k;
}

// Shared by select and count: with sel false the stored selection dsel keeps its old contents,
// while the save option, the listing and the total work the same for both.
void selcnt(bool sel, const Array<bool>& mask) {
  if (sel)
    for (int i = 1; i <= nd; ++i) dsel(i) = mask(i);
  const std::string save(rtrim(getpar("save")));
  if (!save.empty()) savsel(save, mask, 2);
  if (inflev() >= 4) {
    // The angles of residue r sit at positions ifird(r) to ifird(r + 1) - 1 of idord, so the
    // listing follows residue order rather than angle numbers. A name in parentheses is an angle
    // numbered above ndfree, that is, a fixed one; residues without a selected angle print no
    // line.
    for (int r = 1; r <= nr; ++r) {
      std::string names;
      for (int p = ifird(r); p < ifird(r + 1); ++p) {
        const int i = idord(p);
        if (!mask(i)) continue;
        const std::string nm(rtrim(dnam(i)));
        names += i <= ndfree ? " " + nm : " (" + nm + ")";
      }
      if (!names.empty()) putlin(4, strn(rnam(r), -5) + strn(rnum(r), 5) + ":" + strp(names));
    }
  }
  putlin(2, intp(countsel(mask)) + " out of " + plural(nd, "angle") + " selected.");
}

// Rebuilds the tree with the rotatable set of each residue-order position and carries the
// mask over to the new numbering.
bool retree(Array<bool>& mask, bool fre) {
  // Angle numbers change when the tree is rebuilt, but the residue-order position p does not, so
  // both arrays are indexed by p. If position 3 held angle 7 before and holds angle 5 afterwards,
  // the mark moves from mask(7) to mask(5). After an error in tree the mask is not carried over,
  // and the caller must stop.
  Array<bool> rot{"rot"}, selp{"selp"};
  lalo(rot, nd, 0);
  lalo(selp, nd, 0);
  for (int p = 1; p <= nd; ++p) {
    const int i = idord(p);
    selp(p) = mask(i);
    // Freeing adds the selected angles to those already rotatable; fixing takes them away from
    // that set. Unselected angles keep their state either way.
    rot(p) = fre ? i <= ndfree || mask(i) : i <= ndfree && !mask(i);
  }
  tree(rot);
  if (haverr()) return false;
  gener();
  for (int p = 1; p <= nd; ++p) mask(idord(p)) = selp(p);
  return true;
}

void treemsg(int k, bool fre) {
  putlin(2, plural(k, "angle") + (fre ? " made rotatable." : " fixed."));
  if (inflev() >= 4)
    putlin(4, intp(ndfree) + " free and " + intp(nd - ndfree) + " fixed angles.");
}

void cistrans(const Array<bool>& mask, bool cs) {
  int k = 0;
  for (int i = 1; i <= nd; ++i) {
    // Selected angles with other names are passed over and not counted, so the number reported can
    // be smaller than the selection.
    if (!mask(i) || rtrim(dnam(i)) != "OMEGA") continue;
    cis(idr(i)) = cs;
    ++k;
  }
  putlin(2, plural(k, "OMEGA angle") + (cs ? " set cis." : " set trans."));
}

void set(Array<bool>& mask) {
  // Counted once for all the messages below; retree renumbers the mask but keeps the number of
  // marks. The options are independent and run in the order written, so with both free and fixed
  // given the angles end up fixed.
  const int k = countsel(mask);
  if (k == 0) {
    putlin(2, "No angles selected.");
    return;
  }
  const std::string text(rtrim(getpar("value")));
  if (!text.empty()) {
    if (i0styp > 1) {
      errmsg("Cannot set angles in rigid structure.");
      return;
    }
    Array<double> deg{"deg"};
    ralo(deg, nd, 0);
    // The expression works in degrees while dval is in radians. The results stay in deg until
    // setfun has succeeded, so a failing expression leaves dval untouched.
    for (int i = 1; i <= nd; ++i) deg(i) = dval(i) * degrad;
    if (!setfun(text, "value", deg, mask, nd)) return;
    bool fixed = false;
    for (int i = 1; i <= nd; ++i) {
      if (!mask(i)) continue;
      dval(i) = deg(i) / degrad;
      fixed = fixed || i > ndfree;
    }
    // Free angles are numbered 1 to ndfree. Once a value above that range has been changed, gencor
    // has to run before gener.
    if (fixed) gencor(1);
    gener();
    putlin(2, "Value of " + plural(k, "angle") + " set.");
  }
  if (option("free")) {
    if (!retree(mask, true)) return;
    treemsg(k, true);
  }
  if (option("fixed")) {
    if (!retree(mask, false)) return;
    treemsg(k, false);
  }
  if (option("cis")) cistrans(mask, true);
  if (option("trans")) cistrans(mask, false);
  if (option("rigid")) {
    gencor(0);
    gener();
    putlin(2, plural(k, "rigid unit") + " taken from current coordinates (not library).");
  }
}

// The ruler of structure numbers over the marks: 1 in w1 columns, 5 in four, then every
// fifth in five, up to the last selected structure.
std::string ruler(int w1) {
  // With w1 = 2 the numbers 1, 5 and 10 end in columns 2, 6 and 11, so structure k ends in column
  // k + 1. That is where its mark falls, after the one blank that split prints before the marks.
  std::string s = fmti(1, w1);
  for (int k = 5; k <= nsstr; k += 5) s += fmti(k, k == 5 ? 4 : 5);
  return s;
}

bool moveheavy(int i) {
  // The scan starts after atom ida(3, i) and ends at lda(i), cut off at na; an empty range gives
  // false.
  const int last = std::min(lda(i), na);
  for (int a = ida(3, i) + 1; a <= last; ++a)
    if (iael(a) > 1) return true;
  return false;
}

void split(const Array<bool>& mask) {
  if (nsstr < 1) {
    errmsg("No structures selected.");
    return;
  }
  const int minimum = iparam("structures");
  const double factor = rparam("decrease");
  const bool all = option("all");
  putlin(2, "Split angles:    mean1  mean2    dev   #" + ruler(2));
  Array<double> val{"val"};
  Array<int> group{"group"};
  ralo(val, nsstr, 0);
  ialo(group, nsstr, 0);
  // The marks cover every selected structure.
  std::string marks;
  int nrep = 0;
  for (int i = 1; i <= ndfree; ++i) {
    if (!mask(i) || (!all && !moveheavy(i))) continue;
    // Each structure's angles form a block of nd values behind the current ones: with nd = 100,
    // angle 7 of structure 3 is dval(307).
    for (int k = 1; k <= nsstr; ++k) val(k) = dval(i + nd * isstr(k));
    double mean, dev, mean1, mean2, dev2;
    angave(val.data(), nsstr, mean, dev, mean1, mean2, dev2, group.data(), false);
    marks.assign(static_cast<std::size_t>(nsstr), ' ');
    int n2 = 0;
    for (int k = 1; k <= nsstr; ++k)
      if (group(k) == 2) {
        ++n2;
        marks[static_cast<std::size_t>(k - 1)] = '+';
      }
    // An angle is reported only if its second group has enough members and splitting shrinks the
    // deviation by more than the factor. With the default 4.0, dev = 60 and dev2 = 10 degrees
    // pass, since 60 > 40. The negated comparison also drops a deviation that is not a number.
    if (n2 < minimum || !(dev > dev2 * factor)) continue;
    ++nrep;
    putlin(2, strn(ddescr(i), lendsc) + fmtf(mean1 * degrad, 8, 1) + fmtf(mean2 * degrad, 7, 1) +
                  fmtf(dev2 * degrad, 7, 1) + fmti(n2, 4) + " " + marks);
  }
  putlin(2, plural(nrep, "split dihedral angle distribution") + ".");
}

void select(const Array<bool>& mask) { selcnt(true, mask); }
void count(const Array<bool>& mask) { selcnt(false, mask); }

// set widens its selection in its own copy.
void setc(const Array<bool>& mask) {
  Array<bool> m = mask;
  set(m);
}

void delc(const Array<bool>& mask) {
  putlin(2, intp(delaco(mask)) + " angle restraints deleted.");
}

// Every action reads the angle mask from "selection" before its own parameters. The default
// "list" names no action: without one the command reports an illegal value.
constexpr action<handler> actions[] = {
    {"select", "save=*=", select},
    {"count", "save=*=", count},
    {"set", "value=*= free fixed rigid cis trans", setc},
    {"delete", "", delc},
    {"flip", "", flip},
    {"ramachandran", "", rama},
    {"split", "structures=@i=1 decrease=@r=4.0 all", split},
};
constexpr acttab tab{"action=list **", actions};

}  // namespace

int delaco(const Array<bool>& mask) {
  Array<bool> gone{"delaco_gone"};
  lalo(gone, naco, 0);
  for (int k = 1; k <= naco; ++k) {
    const int d = iacod(k);
    // The range test comes first because it guards the index into mask; a restraint whose angle
    // number lies outside 1 to nd is kept.
    gone(k) = d >= 1 && d <= nd && mask(d);
  }
  // delgrp returns how many restraints remain, and naco must take that value before anything else
  // loops over them. With 10 restraints and 7 kept, the result is 3.
  const int kept = delgrp(inaco, naco, gone, copaco);
  const int del = naco - kept;
  naco = kept;
  return del;
}

const actlist& angact = tab;

void angles(std::string_view, const Array<std::string>& in, int nin) {
  Array<std::string> words = in;
  int n = nin;
  const int k = actsel("angles", tab, words, n);
  if (k == 0) return;
  params(words, n, "selection=*= **");
  if (haverr()) return;
  Array<bool> mask{"mask"};
  getsel("selection", 2, mask);
  if (haverr()) return;
  // The action's own parameters are read only after the selection has been evaluated, and the
  // handler runs only if no step has raised an error.
  params(words, n, tab[k].spec);
  if (!haverr()) tab[k].run(mask);
}

}  // namespace korva

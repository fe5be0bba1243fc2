/*
 * Keeps a table of named, typed values in parallel arrays, where one index addresses the same
 * entry in each. The typed setters all go through setres, which overwrites an entry of the same
 * name or appends one, growing the arrays when they are full. A blank name empties the table
 * instead. result looks a name up again and hands back the type and the matching value.
 */
#include "eval/results.h"

#include <algorithm>

#include "base/array.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/text.h"
#include "lang/vars.h"

namespace korva {

namespace {

constexpr std::size_t maxrnm = maxnam;    // characters of a result name
constexpr std::size_t maxrtx = maxval;  // characters of a text result

// The six arrays share one capacity, the extent of each.
int rescap() { return resultdata::rnam.allocated() ? resultdata::rnam.size() : 0; }

void resalo(int cap) {
  using namespace resultdata;
  salo(rnam, cap, 0);
  ialo(irtyp, cap, 0);
  ialo(ires, cap, 0);
  ralo(rres, cap, 0);
  alo(cres, cap, 0);
  salo(sres, cap, 0);
}

template <class T>
void unalloc(Array<T>& a) {
  // The array is replaced by a newly built one that keeps only its name.
  a = Array<T>(a.name());
}

}  // namespace

void setres(std::string_view name, int ivalue, double rvalue, cplx cvalue, std::string_view svalue,
            int type) {
  using namespace resultdata;
  std::string_view nm = rtrim(name.substr(0, std::min(name.size(), maxrnm)));
  if (nm.empty()) {
    inires();
    return;
  }
  // Tested after the blank name, so clearing the table works with whatever type is passed.
  if (type < 1 || type > 4) fatmsg("Illegal type of result value.");
  int i = rnam.allocated() ? ivar(nm, rnam, nres) : 0;
  if (i == 0) {
    i = ++nres;
    int c = rescap();
    // The first entry allocates a capacity of 1, and after that it doubles: a third entry at
    // capacity 2 asks for 4.
    if (c == 0) resalo(i);
    else if (i > c) resalo(std::max(i, 2 * c));
  }
  rnam(i) = nm;
  // Only the array belonging to the type is written. An entry that changes type leaves its old
  // value in the other array, so irtyp decides which one counts.
  switch (type) {
    case 1: ires(i) = ivalue; break;
    case 2: rres(i) = rvalue; break;
    case 3: cres(i) = cvalue; break;
    default: sres(i) = rtrim(svalue.substr(0, std::min(svalue.size(), maxrtx))); break;
  }
  irtyp(i) = type;
}

void iresul(std::string_view name, int value) { setres(name, value, 0.0, cplx(), {}, 1); }
void rresul(std::string_view name, double value) { setres(name, 0, value, cplx(), {}, 2); }
void cresul(std::string_view name, cplx value) { setres(name, 0, 0.0, value, {}, 3); }
void sresul(std::string_view name, std::string_view value) { setres(name, 0, 0.0, cplx(), value, 4); }

void inires() {
  using namespace resultdata;
  nres = 0;
  if (rnam.allocated()) {
    unalloc(rnam);
    unalloc(irtyp);
    unalloc(ires);
    unalloc(rres);
    unalloc(cres);
    unalloc(sres);
  }
}

void result(std::string_view name, int& ivalue, double& rvalue, cplx& cvalue, std::string& svalue,
            int& type) {
  using namespace resultdata;
  // Set first, so that each early return reports a missing name. Only the output of the stored
  // type is assigned; the others keep the caller's values.
  type = 0;
  if (nres == 0 || !rnam.allocated()) return;
  int i = ivar(name, rnam, nres);
  if (i == 0) return;
  type = irtyp(i);
  switch (type) {
    case 1: ivalue = ires(i); break;
    case 2: rvalue = rres(i); break;
    case 3: cvalue = cres(i); break;
    case 4: svalue = sres(i); break;
  }
}

}  // namespace korva

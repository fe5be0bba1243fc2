// Evaluation of the restraints and the steric repulsion of the current structure into lists
// of violated terms: the distance-type terms of the interaction list (upper and lower limits
// with their ambiguous groups as r^-6 sums, caps on upper-limit violations, steric pairs) in
// one of the five forms of "tf_type", then the other restraint classes.
#pragma once

#include <type_traits>

#include "core/korvadata_settings.h"

namespace korva {

// The evaluations of the dipolar couplings and the shift anisotropy, which lie with the
// orientation restraints above; each sets its class's count of violated restraints (jrdc,
// jcsa) and its lists. An empty slot leaves its count at 0, so the class adds nothing. The
// other classes are evaluated here (violoth.h).
struct classterms {
  void (*rdc)() = nullptr;  // residual dipolar couplings
  void (*csa)() = nullptr;  // chemical shift anisotropy
};
inline constinit classterms clterm;

// The skin of the steric entries near an overlap (A): while no atom has moved by it since a
// full pass over the steric entries of a list, only those that were nearer than their bound
// plus twice the skin are evaluated again.
inline constexpr double vdwskin = 0.2;
// Evaluates the current structure: dsq (squared distance per list entry, of the steric pairs
// those that overlap; at a group summed over r^-6 its effective squared distance, with the
// first pair's own in dsq0), the violated groups and steric pairs iviol(1..jvdw) with the
// form quantities viol, sviol, qviol, tviol, and the other classes. With jaswap > 0 only
// the groups of that swap pair are evaluated, without cap and steric pairs. The arrays keep
// their room from call to call (jvdw counts what is valid). Fatal "Illegal target function
// mode N." for a tf_type outside 1..5.
void violat();
// Term of entry i (1..jvdw) of the distance-type violation list in the current form, the
// restraint weight included but not the class weights wupl, wlol, wvdw.
double dterm(int i);
// Calls f(std::integral_constant<int, M>{}) with M the current form tf_type (modetf; any
// value outside 1..4 as 5, violat having refused those outside 1..5), so that a loop over
// the violation list chooses its form once, not per entry.
template <class F>
decltype(auto) byform(F&& f) {
  switch (korvadata::modetf) {
    case 1: return f(std::integral_constant<int, 1>{});
    case 2: return f(std::integral_constant<int, 2>{});
    case 3: return f(std::integral_constant<int, 3>{});
    case 4: return f(std::integral_constant<int, 4>{});
    default: return f(std::integral_constant<int, 5>{});
  }
}
// The sums of those terms over the upper limits (u: entries 1..jupl), the lower limits (l:
// ..jlol) and the steric pairs (v: ..jvdw).
void dsums(double& u, double& l, double& v);

}  // namespace korva

// The system variables: command-language variables that mirror the settings of the data
// store. inivar gives every setting its default and creates each variable from its setting;
// expsys reads every assignment to one of them into its setting and rewrites the text in
// normal form; getset takes settings handed over by another process, variables included.
#include <algorithm>
#include <climits>

#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/gridset.h"
#include "core/korvadata_fields.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "core/korvadata_terms.h"
#include "lang/hooks.h"
#include "lang/values.h"

namespace korva {

namespace {

enum class kind { integer, real, cutoff, uplvals, tolppm, tolpik, gridi, gridr };

struct sysvar {
  const char* name;
  kind k;
  int* ifield = nullptr;
  double* rfield = nullptr;
  int slot = 0;  // slot of korvadata::cut; grid settings: 1..5 soft, 6 gridtime, 7 gridpoints
  int lo = INT_MIN, hi = INT_MAX;  // accepted integers
  bool even = false;               // only even integers
};

constexpr sysvar ivr(const char* n, int* f, int lo = INT_MIN, int hi = INT_MAX) {
  return {n, kind::integer, f, nullptr, 0, lo, hi};
}
constexpr sysvar rvr(const char* n, double* f) { return {n, kind::real, nullptr, f}; }
constexpr sysvar cvr(const char* n, int slot) { return {n, kind::cutoff, nullptr, nullptr, slot}; }
constexpr sysvar lvr(const char* n, kind k) { return {n, k}; }
constexpr sysvar gvr(const char* n, int slot) {
  return {n, slot == 0 ? kind::gridi : kind::gridr, nullptr, nullptr, slot};
}

// The field of a grid-search setting, through the grid search's registration.
double* grreal(int slot) {
  if (slot <= 5) return &(*grset.soft)(slot);
  return slot == 6 ? grset.gritim : grset.gripts;
}

// In the order of creation.
constexpr sysvar table[] = {
    rvr("weight_upl", &korvadata::wupl),
    rvr("weight_lol", &korvadata::wlol),
    rvr("weight_vdw", &korvadata::wvdw),
    rvr("weight_aco", &korvadata::waco),
    rvr("weight_cco", &korvadata::wcco),
    rvr("weight_rdc", &korvadata::wrdc),
    rvr("weight_csa", &korvadata::wcsa),
    rvr("weight_pcs", &korvadata::wpcs),
    rvr("weight_ide", &korvadata::wide),
    rvr("weight_sym", &korvadata::wsyd),
    rvr("weight_gyr", &korvadata::wgyr),
    rvr("weight_acs", &korvadata::wacs),
    ivr("aco_type", &korvadata::nactyp),
    rvr("corr14", &korvadata::corr14),
    ivr("level", &korvadata::level),
    // The target function knows the forms 1 to 5 only.
    ivr("tf_type", &korvadata::modetf, 1, 5),
    // Steric violations are negative: an odd power would make overlaps lower the target.
    {"vdw_power", kind::integer, &korvadata::nvpowr, nullptr, 0, 2, INT_MAX, true},
    rvr("tf_asymptote", &korvadata::tfasym),
    rvr("tf_offset", &korvadata::tfoffs),
    rvr("viocap", &korvadata::viocap),
    ivr("usesvd", &korvadata::irsvd),
    cvr("cut_upl", 1),
    cvr("cut_lol", 2),
    cvr("cut_vdw", 3),
    cvr("cut_aco", 4),
    cvr("cut_cco", 5),
    cvr("cut_rdc", 6),
    cvr("cut_pcs", 7),
    cvr("cut_ide", 8),
    cvr("cut_sym", 9),
    cvr("cut_gyr", 10),
    cvr("cut_acs", 11),
    cvr("cut_csa", 12),
    rvr("cut_tflocal", &korvadata::cutloc),
    ivr("seed", &korvadata::iseed),
    lvr("upl_values", kind::uplvals),
    ivr("swap", &korvadata::iswap),
    ivr("expand", &korvadata::iexpnd),
    ivr("pseudo", &korvadata::ipseud),
    lvr("tolerance", kind::tolppm),
    lvr("tolpeak", kind::tolpik),
    gvr("nstep", 0),
    gvr("soft_upl", 1),
    gvr("soft_lol", 2),
    gvr("soft_vdw", 3),
    gvr("soft_aco", 4),
    gvr("soft_cco", 5),
    gvr("gridtime", 6),
    gvr("gridpoints", 7),
};

// Every assignment asks for its name: a bisection over the names in sorted order.
const sysvar* find(std::string_view name) {
  constexpr std::size_t nt = sizeof table / sizeof table[0];
  static const sysvar* sorted[nt];
  static bool ready = false;
  if (!ready) {
    for (std::size_t i = 0; i < nt; ++i) sorted[i] = &table[i];
    std::sort(sorted, sorted + nt, [](const sysvar* a, const sysvar* b) {
      return std::string_view(a->name) < std::string_view(b->name);
    });
    ready = true;
  }
  auto it = std::lower_bound(sorted, sorted + nt, name, [](const sysvar* a, std::string_view n) {
    return std::string_view(a->name) < n;
  });
  return it != sorted + nt && std::string_view((*it)->name) == name ? *it : nullptr;
}

}  // namespace

void expsys(std::string_view name, std::string& text) {
  std::string_view nm = rtrim(name);
  const sysvar* v = find(nm);
  if (v == nullptr) return;
  const bool grid = v->k == kind::gridi || v->k == kind::gridr;
  if (grid && grset.ngstep == nullptr) return;
  aloset();
  std::string given(rtrim(text));
  bool ok = false;
  switch (v->k) {
    case kind::integer: {
      int x = *v->ifield;
      ok = expi(text, x) && x >= v->lo && x <= v->hi && (!v->even || x % 2 == 0);
      if (ok) *v->ifield = x;
      break;
    }
    case kind::real:
      ok = expr(text, *v->rfield);
      break;
    case kind::cutoff:
      ok = expr(text, korvadata::cut(v->slot));
      break;
    case kind::uplvals: {
      static Array<double> work{"uplwork"};
      int n = 0;
      ok = exprm(text, work, n);
      if (ok) {
        korvadata::nuv = n;
        ralo(korvadata::uplval, n, 0);
        for (int i = 1; i <= n; ++i) korvadata::uplval(i) = work(i);
      }
      break;
    }
    case kind::tolppm:
    case kind::tolpik: {
      int n = korvadata::ntol;
      ok = exprm(text, v->k == kind::tolppm ? korvadata::tolppm : korvadata::tolpik, n);
      break;
    }
    // No range is tested here: the grid search decides what its settings admit.
    case kind::gridi:
      ok = expi(text, *grset.ngstep);
      break;
    case kind::gridr:
      ok = expr(text, *grreal(v->slot));
      break;
  }
  if (!ok) return errmsg("Illegal value " + strq(given) + " for the variable " + strq(nm) + ".");
  // The steric pair limits depend on corr14.
  if (v->rfield == &korvadata::corr14 && korvadata::nr > 0) {
    if (tmhook.vdwatm) tmhook.vdwatm();
    if (tmhook.setlev) tmhook.setlev();
  }
}

namespace {

// Creates or rewrites the variable v from its setting.
void mkvar(const sysvar& v) {
  using namespace korvadata;
  switch (v.k) {
    case kind::integer:
      impi(v.name, *v.ifield);
      break;
    case kind::real:
      impr(v.name, *v.rfield);
      break;
    case kind::cutoff:
      impr(v.name, cut(v.slot));
      break;
    case kind::uplvals:
      imprm(v.name, uplval, nuv);
      break;
    case kind::tolppm:
      imprm(v.name, tolppm, ntol);
      break;
    case kind::tolpik:
      imprm(v.name, tolpik, ntol);
      break;
    // The fields keep their defaults exactly: some are single-precision values that the
    // 6-digit texts do not give back.
    case kind::gridi:
      if (grset.ngstep) impi(v.name, *grset.ngstep);
      break;
    case kind::gridr:
      if (grset.ngstep) {
        double* f = grreal(v.slot);
        const double def = *f;
        impr(v.name, def);
        *f = def;
      }
      break;
  }
}

// The variable that mirrors element k of the setting at address f (a field of setfields).
const sysvar* mirror(const void* f, int k) {
  using namespace korvadata;
  for (const sysvar& v : table) {
    switch (v.k) {
      case kind::integer:
        if (v.ifield == f) return &v;
        break;
      case kind::real:
        if (v.rfield == f) return &v;
        break;
      case kind::cutoff:
        if (f == &cut && v.slot == k) return &v;
        break;
      case kind::uplvals:
        if (f == &uplval || f == &nuv) return &v;
        break;
      case kind::tolppm:
        if (f == &tolppm) return &v;
        break;
      case kind::tolpik:
        if (f == &tolpik) return &v;
        break;
      case kind::gridi:
      case kind::gridr:
        break;
    }
  }
  return nullptr;
}

// The variables of the numbers of b that d marks, each once, in the order of the table.
std::vector<const sysvar*> marked(const std::vector<double>& b, const std::vector<int>& d) {
  std::vector<bool> on(std::size(table), false);
  std::size_t p = 0;
  fields::each(korvadata::setfields, [&](const auto& f) {
    const int n = static_cast<int>(b[p]);
    for (int k = 1; k <= n; ++k)
      if (d[p + k]) {
        if (const sysvar* v = mirror(f.addr(), k)) on[v - table] = true;
      }
    p += n + 1;
  });
  // The grid search's settings, one number each, behind the list's.
  for (int s = 0; s < grnset() && p + 1 < b.size(); ++s, p += 2)
    if (d[p + 1])
      for (const sysvar& v : table)
        if ((v.k == kind::gridi || v.k == kind::gridr) && v.slot == s) on[&v - table] = true;
  std::vector<const sysvar*> vs;
  for (std::size_t i = 0; i < std::size(table); ++i)
    if (on[i]) vs.push_back(&table[i]);
  return vs;
}

}  // namespace

void inivar() {
  defset();
  for (const sysvar& v : table) mkvar(v);
  korvadata::nr = 0;
  korvadata::nsstr = 0;
  if (grset.nfd) *grset.nfd = 0;
}

// The variables of the changed settings are rewritten through the ordinary route (so that a
// changed corr14 rebuilds the steric lists, as its assignment does); the settings are then
// taken from b once more, exactly as handed over.
void getset(const std::vector<double>& b) {
  std::vector<int> d;
  difset(b, d);
  takset(b);
  for (const sysvar* v : marked(b, d)) mkvar(*v);
  takset(b);
}

std::vector<std::string> setnames(const std::vector<double>& b, const std::vector<int>& d) {
  std::vector<std::string> names;
  for (const sysvar* v : marked(b, d)) names.emplace_back(v->name);
  return names;
}

}  // namespace korva

// The system variables: command-language variables that mirror the settings of the data
// store. inivar creates them with their defaults; expsys reads every assignment to one of
// them into its setting and rewrites the text in normal form.
#include <algorithm>
#include <climits>

#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "lang/hooks.h"
#include "lang/values.h"

namespace korva {

namespace {

enum class kind { integer, real, cutoff, uplvals, tolppm, tolpik };

struct sysvar {
  const char* name;
  kind k;
  int* ifield = nullptr;
  double* rfield = nullptr;
  int slot = 0;  // slot of korvadata::cut
  int idef = 0;
  double rdef = 0;
  int lo = INT_MIN, hi = INT_MAX;  // accepted integers
};

constexpr sysvar ivr(const char* n, int* f, int d, int lo = INT_MIN, int hi = INT_MAX) {
  return {n, kind::integer, f, nullptr, 0, d, 0, lo, hi};
}
constexpr sysvar rvr(const char* n, double* f, double d) {
  return {n, kind::real, nullptr, f, 0, 0, d};
}
constexpr sysvar cvr(const char* n, int slot, double d) {
  return {n, kind::cutoff, nullptr, nullptr, slot, 0, d};
}
constexpr sysvar lvr(const char* n, kind k) { return {n, k}; }

// In the order of creation.
constexpr sysvar table[] = {
    rvr("weight_upl", &korvadata::wupl, 1.0),
    rvr("weight_lol", &korvadata::wlol, 1.0),
    rvr("weight_vdw", &korvadata::wvdw, 2.0),
    rvr("weight_aco", &korvadata::waco, 5.0),
    rvr("weight_cco", &korvadata::wcco, 0.05),
    rvr("weight_rdc", &korvadata::wrdc, 0.01),
    rvr("weight_csa", &korvadata::wcsa, 0.0001),
    rvr("weight_pcs", &korvadata::wpcs, 0.01),
    rvr("weight_ide", &korvadata::wide, 0.1),
    rvr("weight_sym", &korvadata::wsyd, 0.0025),
    rvr("weight_gyr", &korvadata::wgyr, 1.0),
    rvr("weight_acs", &korvadata::wacs, 1.0),
    ivr("aco_type", &korvadata::nactyp, 1),
    rvr("corr14", &korvadata::corr14, 0.1),
    ivr("level", &korvadata::level, 0),
    // The target function knows the forms 1 to 5 only.
    ivr("tf_type", &korvadata::modetf, 2, 1, 5),
    ivr("vdw_power", &korvadata::nvpowr, 2),
    rvr("tf_asymptote", &korvadata::tfasym, 1.0),
    rvr("tf_offset", &korvadata::tfoffs, 5.0),
    rvr("viocap", &korvadata::viocap, 1.0e20),
    ivr("usesvd", &korvadata::irsvd, 0),
    cvr("cut_upl", 1, 0.2),
    cvr("cut_lol", 2, 0.2),
    cvr("cut_vdw", 3, 0.2),
    cvr("cut_aco", 4, 5.0),
    cvr("cut_cco", 5, 0.5),
    cvr("cut_rdc", 6, 5.0),
    cvr("cut_pcs", 7, 0.5),
    cvr("cut_ide", 8, 30.0),
    cvr("cut_sym", 9, 0.5),
    cvr("cut_gyr", 10, 0.5),
    cvr("cut_acs", 11, 0.5),
    cvr("cut_csa", 12, 5.0),
    rvr("cut_tflocal", &korvadata::cutloc, 0.2),
    ivr("seed", &korvadata::iseed, 3771),
    lvr("upl_values", kind::uplvals),
    ivr("swap", &korvadata::iswap, 0),
    ivr("expand", &korvadata::iexpnd, 1),
    ivr("pseudo", &korvadata::ipseud, 0),
    lvr("tolerance", kind::tolppm),
    lvr("tolpeak", kind::tolpik),
};

// Default of the tolerance lists: slots 1 to 4, the others 0.
constexpr double toldef[] = {0.02, 0.02, 0.4, 0.4};

// The fixed-size settings exist before any of them is read or set.
void alofix() {
  using namespace korvadata;
  auto fix = [](Array<double>& a, int n) {
    if (a.allocated() && a.size() == n) return;
    ralo(a, n, 0);
    a.fill(0.0);
  };
  fix(cut, ncut);
  fix(tolppm, ntol);
  fix(tolpik, ntol);
}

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
  alofix();
  std::string given(rtrim(text));
  bool ok = false;
  switch (v->k) {
    case kind::integer: {
      int x = *v->ifield;
      ok = expi(text, x) && x >= v->lo && x <= v->hi;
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
  }
  if (!ok) errmsg("Illegal value " + strq(given) + " for the variable " + strq(nm) + ".");
}

void inivar() {
  using namespace korvadata;
  alofix();
  for (const sysvar& v : table) {
    switch (v.k) {
      case kind::integer:
        *v.ifield = v.idef;
        impi(v.name, *v.ifield);
        break;
      case kind::real:
        *v.rfield = v.rdef;
        impr(v.name, *v.rfield);
        break;
      case kind::cutoff:
        cut(v.slot) = v.rdef;
        impr(v.name, cut(v.slot));
        break;
      case kind::uplvals:
        ralo(uplval, 2, 0);
        uplval(1) = 2.4;
        uplval(2) = 5.5;
        nuv = 2;
        imprm(v.name, uplval, nuv);
        break;
      case kind::tolppm:
      case kind::tolpik: {
        Array<double>& t = v.k == kind::tolppm ? tolppm : tolpik;
        t.fill(0.0);
        for (int i = 1; i <= 4; ++i) t(i) = toldef[i - 1];
        imprm(v.name, t, 4);
        break;
      }
    }
  }
  nr = 0;
}

}  // namespace korva

// The syntax statement: a macro parses its own arguments against a parameter string,
// and every entry becomes a local variable holding its value.
#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "lang/builtins.h"
#include "lang/params.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {

void cmdsyn(const words_t& w, int n) {
  using namespace vardata;
  if (iunit <= iuint) {
    errmsg("The \"syntax\" command is allowed only in macros.");
    return;
  }
  std::string spec;
  for (int i = 1; i <= n; ++i) {
    std::string t(rtrim(w(i)));
    for (std::size_t p; (p = t.find(' ')) != std::string::npos;) t.replace(p, 1, "@_");
    if (i > 1) spec += ' ';
    spec += t;
  }
  if (spec.size() > maxval) {
    errmsg("Syntax statement too long.");
    return;
  }
  // The innermost "nparam" and the argument variables after it, as many as exist.
  int ip = ivar("nparam", var, nvar);
  if (ip == 0) {
    errmsg("Missing variable \"nparam\".");
    return;
  }
  long long np = 0;
  if (!readint(std::string_view(vardef(ip)).substr(0, 20), np) || np < 0) {
    errmsg("Illegal value " + strq(vardef(ip)) + " for the variable \"nparam\".");
    return;
  }
  np = std::min<long long>(np, nvar - ip);
  Array<std::string> args{"args"};
  salo(args, static_cast<int>(np) + 1, 0);
  int na = static_cast<int>(np);
  for (int i = 1; i <= na; ++i) args(i) = vardef(ip + i);
  params(args, na, spec);
  if (haverr()) return;
  for (int i = 1; i <= na; ++i) vardef(ip + i) = args(i);
  vardef(ip) = intstr(na);
  // The entries take over the unused argument variables, then new variables follow.
  int next = ip + na + 1;
  for (int k = 1; k <= paramdata::nopt; ++k) {
    std::string v = k <= paramdata::npar ? paramdata::pval[k] : (paramdata::havep[k] ? "1" : "0");
    int pos;
    if (next <= ip + np) {
      pos = next++;
    } else {
      alovar(++nvar, 20);
      pos = nvar;
    }
    var(pos) = paramdata::pnam[k];
    vardef(pos) = v;
    varset(pos);
  }
}

}  // namespace korva

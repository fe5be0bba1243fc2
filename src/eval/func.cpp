/*
 * Applies one text expression to whole arrays: the text is prepared once by mevcmp and then run by
 * mevrun over successive chunks of at most maxvec elements, all in one shared static work area.
 * The forms with a list of names take variables and results in separate arrays, while the
 * one-variable forms overwrite the array they read. The masked forms first gather the selected
 * elements at the front, evaluate only those, and then repeat the same swaps to put every element
 * back in its place.
 */
#include "eval/func.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/msg.h"
#include "base/printarg.h"
#include "eval/vector.h"

namespace korva {

namespace {

// The one set of work areas of the vector evaluator for these entry points.
vecwork& work() {
  static const std::unique_ptr<vecwork> w = std::make_unique<vecwork>();
  return *w;
}

// The text over elements 1 to n in chunks of maxvec elements, each asking for type req;
// returns the type the last chunk delivered (0 or minus a position when one failed), or req
// when n is 0 or less.
int chunks(std::string_view text, const vecvars& vv, int n, const vecres& res, int req) {
  // Without elements the text is not looked at, so even a malformed one counts as delivered, for
  // example when a mask selects nothing.
  if (n <= 0) return req;
  if (req > 3) return 0;
  vecwork& w = work();
  vecuse use(w);
  if (!use.ok()) return 0;
  int type = 0;
  if (!mevcmp(text, vv, w, type)) return type;
  // For n = 2 maxvec + 5 there are three runs, at offsets 0, maxvec and 2 maxvec, the last with 5
  // elements.
  for (int start = 1; start <= n; start += maxvec) {
    // mevrun replaces type by what it delivered, so the request must be set anew for each chunk.
    type = req;
    mevrun(w, std::min(n - start + 1, maxvec), start - 1, res, type);
    if (type < 1 || type > 3) break;
  }
  return type;
}

// An array handed over for elements 1 to n must have them (the checked build stops on an
// overrun, naming the array).
template <class T>
T* elems(Array<T>& a, int n) {
  if (n <= 0) return nullptr;
  (void)a(n);
  return &a(1);
}

vecvars named(const Array<std::string>& names, int nnames, const int* ivalues,
              const double* rvalues, const cplx* cvalues, const Array<int>& types, int ldim) {
  vecvars vv;
  vv.names = &names;
  vv.nnames = nnames;
  vv.types = nnames > 0 ? &types(1) : nullptr;
  if (nnames > 0) (void)types(nnames);
  vv.ivalues = ivalues;
  vv.rvalues = rvalues;
  vv.cvalues = cvalues;
  vv.ldim = ldim;
  return vv;
}

// The single variable of the one-variable forms; its values are x itself.
vecvars single(std::string_view name, const int& type, int* ix, double* rx, int n) {
  vecvars vv;
  vv.one = name;
  vv.nnames = 1;
  // Only the address is kept, so the caller's type variable must live until the evaluation ends.
  vv.types = &type;
  vv.ivalues = ix;
  vv.rvalues = rx;
  vv.ldim = std::max(n, 1);
  return vv;
}

// Moves the selected elements to positions 1..nsel by swapping each unselected one there with the
// next selected one behind nsel. For a b c d e with b, d and e selected, nsel is 3 and the swaps
// 1-4 and 3-5 give d b e a c. The swaps depend on sel alone and touch no position twice, so a
// second call with the same sel restores the order.
template <class T>
void sepv(Array<T>& values, const Array<bool>& sel, int n, int& nsel) {
  nsel = 0;
  for (int i = 1; i <= n; ++i) nsel += sel(i);
  int j = nsel;
  for (int i = 1; i <= nsel; ++i) {
    if (sel(i)) continue;
    // This search ends within n: there are as many selected elements behind nsel as unselected
    // ones up to it.
    do ++j;
    while (!sel(j));
    std::swap(values(i), values(j));
  }
}

// The typed entry points: the result array of the requested type, err 0 when delivered.
void typedmeva(std::string_view text, const Array<std::string>& names, int nnames,
               const int* ivalues, const double* rvalues, const cplx* cvalues,
               const Array<int>& types, int ldim, int n, const vecres& res, int want, int& err) {
  vecvars vv = named(names, nnames, ivalues, rvalues, cvalues, types, ldim);
  err = chunks(text, vv, n, res, want) == want ? 0 : -1;
}

}  // namespace

void imeva(std::string_view text, const Array<std::string>& names, int nnames,
           const int* ivalues, const double* rvalues, const cplx* cvalues,
           const Array<int>& types, int ldim, int n, int* iresults, int& err) {
  typedmeva(text, names, nnames, ivalues, rvalues, cvalues, types, ldim, n,
            vecres{iresults, nullptr, nullptr}, 1, err);
}

void rmeva(std::string_view text, const Array<std::string>& names, int nnames,
           const int* ivalues, const double* rvalues, const cplx* cvalues,
           const Array<int>& types, int ldim, int n, double* rresults, int& err) {
  typedmeva(text, names, nnames, ivalues, rvalues, cvalues, types, ldim, n,
            vecres{nullptr, rresults, nullptr}, 2, err);
}

void cmeva(std::string_view text, const Array<std::string>& names, int nnames,
           const int* ivalues, const double* rvalues, const cplx* cvalues,
           const Array<int>& types, int ldim, int n, cplx* cresults, int& err) {
  typedmeva(text, names, nnames, ivalues, rvalues, cvalues, types, ldim, n,
            vecres{nullptr, nullptr, cresults}, 3, err);
}

void meva(std::string_view text, const Array<std::string>& names, int nnames,
          const int* ivalues, const double* rvalues, const cplx* cvalues,
          const Array<int>& types, int ldim, int n, int* iresults, double* rresults,
          cplx* cresults, int& type) {
  vecres res{iresults, rresults, cresults};
  vecvars vv = named(names, nnames, ivalues, rvalues, cvalues, types, ldim);
  // On entry type is the request, where 0 accepts whichever type results, so all three result
  // arrays are passed on.
  type = chunks(text, vv, n, res, type);
}

void funci(std::string_view text, std::string_view name, Array<int>& x, int n, int& err) {
  const int type = 1;
  int* p = elems(x, n);
  vecres res;
  // The results go into the array that supplies the variable, so a failure in a later chunk can
  // leave earlier elements already replaced.
  res.ires = p;
  err = chunks(text, single(name, type, p, nullptr, n), n, res, 1) == 1 ? 0 : -1;
}

void funcr(std::string_view text, std::string_view name, Array<double>& x, int n, int& err) {
  const int type = 2;
  double* p = elems(x, n);
  vecres res;
  res.rres = p;
  err = chunks(text, single(name, type, nullptr, p, n), n, res, 2) == 2 ? 0 : -1;
}

void funcim(std::string_view text, std::string_view name, Array<int>& values,
            const Array<bool>& sel, int n, int& err) {
  int nsel = 0;
  sepi(values, sel, n, nsel);
  funci(text, name, values, nsel, err);
  // Runs after a failed evaluation too, since otherwise the selected and unselected values would
  // stay exchanged.
  sepi(values, sel, n, nsel);
}

void funcrm(std::string_view text, std::string_view name, Array<double>& values,
            const Array<bool>& sel, int n, int& err) {
  int nsel = 0;
  sepr(values, sel, n, nsel);
  funcr(text, name, values, nsel, err);
  sepr(values, sel, n, nsel);
}

void illfun(std::string_view text) { errmsg("Illegal function " + strq(text) + "."); }

namespace {

bool setok(std::string_view text, int err) {
  if (err == 0) return true;
  illfun(text);
  return false;
}

}  // namespace

bool setfun(std::string_view text, std::string_view name, Array<int>& values,
            const Array<bool>& sel, int n) {
  int err = 0;
  funcim(text, name, values, sel, n, err);
  return setok(text, err);
}

bool setfun(std::string_view text, std::string_view name, Array<double>& values,
            const Array<bool>& sel, int n) {
  int err = 0;
  funcrm(text, name, values, sel, n, err);
  return setok(text, err);
}

void sepi(Array<int>& values, const Array<bool>& sel, int n, int& nsel) {
  sepv(values, sel, n, nsel);
}
void sepr(Array<double>& values, const Array<bool>& sel, int n, int& nsel) {
  sepv(values, sel, n, nsel);
}

int jchar(std::string_view text) {
  // The cast keeps bytes above 127 positive where char is signed: 0xE9 gives 233, not -23. An
  // empty text counts as a blank.
  return text.empty() ? ' ' : static_cast<unsigned char>(text[0]);
}

}  // namespace korva

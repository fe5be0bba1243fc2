// The vector evaluator: one expression of the language evaluated element by element for up
// to maxvec elements at once, the element-wise twin of eva. Operands are vectors: vector
// variables supplied by the caller give one value per element; constants, variables of the
// language and intrinsic functions without arguments give one value that every element
// shares. There are no text values (a list variable's text serves only its element
// selector v(k)). Prints nothing.
//
// Value arrays of vector variables are stored by columns: element e (from 1) of vector
// variable j is row offset + e of column j, that is values[(offset + e - 1) + (j - 1) * ldim]
// of a pointer to element (1, 1) with column length ldim (an Array2 x is passed as x.data()
// with x.extent(1)). A variable's values stand in the array of its type; the other two are
// not read for it and may be null. Result arrays are pointers to their element 1; elements
// offset + 1 to offset + count of the array of the delivered type are written, and only when
// the evaluation succeeds. A result array may be a column of the value arrays: all values of
// an element are read before its result is written.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"
#include "eval/eval.h"
#include "eval/reduce.h"
#include "eval/tokens.h"

namespace korva {

constexpr int maxvec = 500;  // elements of one call of the vector evaluator

// The vector variables of an evaluation. Names compare as ivar compares them (the last equal
// name counts); types(j) is 1 integer, 2 real or 3 complex.
struct vecvars {
  const Array<std::string>* names = nullptr;  // names(1..nnames); or null and one name:
  std::string_view one;                       //   a single variable of that name
  int nnames = 0;
  const int* types = nullptr;  // types[j - 1] for variable j
  const int* ivalues = nullptr;
  const double* rvalues = nullptr;
  const cplx* cvalues = nullptr;
  int ldim = 0;
};

// Where the results of an evaluation go (pointers to element 1; null for a type not wanted).
struct vecres {
  int* ires = nullptr;
  double* rres = nullptr;
  cplx* cres = nullptr;
};

// The working storage of the vector evaluator: the compiled expression (token string,
// operand table, the sequence of reductions) and the operand work areas of maxopd slots by
// maxvec elements of every type. Large: keep one and reuse it. An evaluation must not start
// on a vecwork that is in use (a system function starting a vector evaluation from inside
// one); such a call fails.
struct vecwork {
  vecwork();
  vecwork(const vecwork&) = delete;
  vecwork& operator=(const vecwork&) = delete;

  tokstr ts;
  opntab ot;  // slot types, origins and the single values (intrinsic-function calls)
  Array<int> args{"args"};
  Array2<int> iw{"iwork"};
  Array2<double> rw{"rwork"};
  Array2<cplx> cw{"cwork"};
  // The current values of every slot: the column of its type, either the slot's own work
  // column or the caller's values of a vector variable.
  const int* ip[maxopd + 1] = {};
  const double* rp[maxopd + 1] = {};
  const cplx* cp[maxopd + 1] = {};
  int ty[maxopd + 1] = {};  // current type of every slot
  // Constants as the splitter found them (the single values serve intrinsic calls later).
  int ctype[maxopd + 1] = {};
  int cival[maxopd + 1] = {};
  double crval[maxopd + 1] = {};
  // The reductions in the order they apply: the order depends on the token string only,
  // so it is found once per text and replayed for every chunk of elements.
  Array<redstep> prog{"prog"};
  int nstep = 0;
  bool nored = false;  // after the last step no reduction applies: the evaluation fails
  vecvars vv;
  // List-element cache: for each index met in one list-element operation (stamped), the
  // element that first had it.
  Array<unsigned> lstamp{"lstamp"};
  Array<int> lfirst{"lfirst"};
  unsigned stamp = 0;
  std::string scr, scr2;
  bool busy = false;
};

// Marks a vecwork in use for the lifetime of the guard; ok() is false when it was in use
// already, and the evaluation must then fail.
class vecuse {
 public:
  explicit vecuse(vecwork& w) : w_(w), ok_(!w.busy) { w.busy = true; }
  ~vecuse() {
    if (ok_) w_.busy = false;
  }
  vecuse(const vecuse&) = delete;
  vecuse& operator=(const vecuse&) = delete;
  bool ok() const { return ok_; }

 private:
  vecwork& w_;
  bool ok_;
};

// mevaw: the expression text for count elements (1 to maxvec) after offset elements; names,
// nnames, types (types(j) for names(j)) and the value arrays with their leading dimension
// ldim describe the vector variables. type in: the requested type 1, 2 or 3 (0 or less: the
// expression's own numeric type); out: the delivered type, 0 on failure, or minus the
// 1-based position of the token at which splitting failed.
void mevaw(std::string_view text, const Array<std::string>& names, int nnames,
           const int* ivalues, const double* rvalues, const cplx* cvalues,
           const Array<int>& types, int ldim, int count, int* iresults, double* rresults,
           cplx* cresults, int& type, vecwork& work, int offset);

// The two halves of mevaw, for callers that evaluate one text over many chunks. mevcmp
// splits the text and finds its reductions; false when that fails, with type the failure
// code (0, or minus the position). mevrun evaluates the compiled text for count elements
// (1 to maxvec) after offset, resolving the variables of the language and the intrinsic
// functions without arguments anew (rand gives every chunk a new number); type as for mevaw.
// The text and the vector variables must stay unchanged from mevcmp to the last mevrun, and
// the caller holds a vecuse on work around both (mevaw does so itself).
bool mevcmp(std::string_view text, const vecvars& vv, vecwork& work, int& type);
void mevrun(vecwork& work, int count, int offset, const vecres& res, int& type);

}  // namespace korva

// Number ranges of parameters, read with the expression evaluator.
#include "lang/ranges.h"

#include "base/text.h"
#include "eval/eval.h"

namespace korva {

namespace {

// Splits the trimmed text at the first ".." or, for integers without one, at a minus, then
// evaluates each side and checks the result against the bounds passed in. A side left empty keeps
// its bound, and "*" keeps both.
template <class T, class Eval>
void range(std::string_view text, T& lo, T& hi, bool& err, bool dash, Eval ev) {
  err = false;
  std::string_view t = rtrim(ltrim(text));
  if (t == "*") return;
  T lo0 = lo, hi0 = hi;
  std::size_t k = t.find("..");
  std::size_t sl = 2;
  if (k == std::string_view::npos && dash) {
    k = t.find('-');
    sl = 1;
    // A leading minus is a sign: -3 is a single value, while 3-7 splits at index 1.
    if (k == 0) k = std::string_view::npos;
  }
  int e = 0;
  if (k == std::string_view::npos) {
    lo = hi = ev(t, e);
  } else {
    if (t.size() <= 2) {
      err = true;
      return;
    }
    if (k >= 1) lo = ev(t.substr(0, k), e);
    if (e == 0 && k + sl < t.size()) hi = ev(t.substr(k + sl), e);
  }
  // By now lo and hi are overwritten, even when err is set.
  err = e != 0 || lo < lo0 || lo > hi0 || hi < lo || hi > hi0;
}

}  // namespace

void rangei(std::string_view text, int& lo, int& hi, bool& err) {
  range(text, lo, hi, err, true, [](std::string_view s, int& e) { return ieva(s, e); });
}

void ranger(std::string_view text, double& lo, double& hi, bool& err) {
  range(text, lo, hi, err, false, [](std::string_view s, int& e) { return reva(s, e); });
}

}  // namespace korva

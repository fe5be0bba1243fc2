// The scalar expression evaluator. Type codes: 1 integer (32-bit), 2 real (64-bit),
// 3 complex (two 32-bit reals), 4 text (up to 1000 characters), 0 no value.
// The evaluator prints nothing; callers report a failure.
#pragma once

#include <complex>
#include <string>
#include <string_view>

namespace korva {

using cplx = std::complex<float>;

// type in: the requested type (0 any); out: the delivered type, 0 on failure, or minus the
// position of the token at which splitting failed. Only the output of the delivered type
// is written (a text also sets ivalue to its length).
void eva(std::string_view text, int& ivalue, double& rvalue, cplx& cvalue, std::string& tvalue,
         int& type);
int ieva(std::string_view text, int& err);
double reva(std::string_view text, int& err);
cplx ceva(std::string_view text, int& err);
void seva(std::string_view text, std::string& value, int& err);
bool leva(std::string_view text, int& err);
// The stored text of a variable read as a constant; type 0 when it has no value.
void varval(std::string_view text, int& ivalue, double& rvalue, cplx& cvalue, std::string& tvalue,
            int& type);

}  // namespace korva

// Named results that commands leave for the statements after them.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"
#include "eval/eval.h"

namespace korva {

namespace resultdata {
inline constinit Array<std::string> rnam{"rnam"};
inline constinit Array<int> irtyp{"irtyp"};
inline constinit Array<int> ires{"ires"};
inline constinit Array<double> rres{"rres"};
inline constinit Array<cplx> cres{"cres"};
inline constinit Array<std::string> sres{"sres"};
inline constinit int nres = 0;
}  // namespace resultdata

void setres(std::string_view name, int ivalue, double rvalue, cplx cvalue, std::string_view svalue,
            int type);
void iresul(std::string_view name, int value);
void rresul(std::string_view name, double value);
void cresul(std::string_view name, cplx value);
void sresul(std::string_view name, std::string_view value);
void inires();
// type 0 when the name is not stored; otherwise its type and the value of that type.
void result(std::string_view name, int& ivalue, double& rvalue, cplx& cvalue, std::string& svalue,
            int& type);

}  // namespace korva

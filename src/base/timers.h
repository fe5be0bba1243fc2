// Clocks: elapsed wall-clock and CPU time since the first call, and the local date and time.
#pragma once

#include <string>

namespace korva {

int iwall();        // whole seconds of local civil time since the first call
double timnow();    // CPU seconds of this process since the first call
std::string uxtime();  // hh:mm:ss
std::string uxdate();  // dd-mm-yyyy

}  // namespace korva

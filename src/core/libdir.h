// The library directory that a blank KORVALIB stands for.
#pragma once

#include <string>
#include <string_view>

namespace korva {

// For a program in exedir: the installed library directory beside it (<prefix>/bin/korva
// finds <prefix>/share/korva) when that directory exists and its name fits the 200
// characters of the library directory, else the directory fixed when Korva was built
// (this repository's data/ unless the build chose another). An empty exedir skips the
// installed one.
std::string deflib(std::string_view exedir);

}  // namespace korva

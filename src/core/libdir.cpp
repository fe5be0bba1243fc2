#include "core/libdir.h"

#include <filesystem>

#include "base/limits.h"
#include "base/ossvc.h"

// Both are set by the build: the library directory of the build, and the installed one
// relative to the installed program's directory.
#if !defined(KORVA_LIBDIR) || !defined(KORVA_LIBREL)
#error "the build defines KORVA_LIBDIR and KORVA_LIBREL"
#endif

namespace korva {

std::string deflib(std::string_view exedir) {
  if (!exedir.empty()) {
    std::filesystem::path p = std::filesystem::path(exedir) / KORVA_LIBREL;
    std::string inst = p.lexically_normal().string();
    while (inst.size() > 1 && inst.back() == '/') inst.pop_back();
    if (inst.size() <= static_cast<std::size_t>(maxfil) && dexist(inst)) return inst;
  }
  return KORVA_LIBDIR;
}

}  // namespace korva

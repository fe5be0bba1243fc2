#include "io/datfil.h"

#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"

namespace korva {

bool rdlin(int iu, std::string& line, int& nline, std::size_t cap, bool nocomm) {
  if (!units::getline(iu, line)) return false;
  ++nline;
  if (line.size() > cap) line.resize(cap);
  notabs(line);
  if (!nocomm) uncomm(line);
  line.resize(rtrim(line).size());
  return true;
}

void uncomm(std::string& line) {
  std::size_t p = line.find('#');
  if (p != std::string::npos) line.resize(p);
}

void cantrd(int nline, std::string_view line, std::string_view detail) {
  errmsg("Cannot read line " + intp(nline) + strp(detail) + ":@/" + strp(line));
}

}  // namespace korva

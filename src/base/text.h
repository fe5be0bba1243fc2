// Small routines on texts shared by the whole system. Texts are std::string values held
// without trailing blanks; fixed lengths are applied by the callers where text enters.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"
#include "base/limits.h"

namespace korva {

// Words of a line (runs of characters above blank), each cut to len characters, stored in
// words(1..n); the scan stops at max words. words must hold at least max elements.
void split(std::string_view line, Array<std::string>& words, int& n, int max,
           std::size_t len = maxval);
// Element k of a text whose elements are separated by sep outside single quotes.
std::string elemnt(int k, std::string_view text, char sep);
void notabs(std::string& text);
// mode 0: every blank removed; other modes: leading blanks removed, runs reduced to one.
void squeze(std::string& text, int mode);
void appext(std::string& name, std::string_view ext);
// Safe mode only: a file name must be a plain name here or lie under the library directory,
// and the file it resolves to (symbolic links followed) must lie there too; a file that is
// written, created or removed must lie here and not under the library directory. A refused
// name is fatal.
enum class fileuse { read, write };
void chknam(std::string_view name, fileuse use = fileuse::read);
void locase(std::string& text);
void upcase(std::string& text);
std::string upper_case(std::string_view text);
int indexr(std::string_view text, std::string_view sub);
std::string join(const Array<std::string>& words, int n);
std::string intstr(int value);
std::string numstr(double value, int ndig);
bool match(std::string_view text, std::string_view pattern);
void cat(std::string& text, char newc, int n, char c);

// Text without trailing blanks and control characters (blank-padded equality is equality
// of the trimmed texts).
std::string_view rtrim(std::string_view s);
std::string_view ltrim(std::string_view s);

}  // namespace korva

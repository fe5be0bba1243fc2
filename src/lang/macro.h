// Macro levels, subroutines and user-defined commands.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

// Macro levels.
// The file of a macro word ("" when none): a word with "/" or "]" is a file name, otherwise
// the directories of the variable "path" are searched.
std::string macfind(std::string_view word);
// Starts the macro file (name with extension) as a new level with the given words.
void macstart(const std::string& file, const Array<std::string>& words, int count);
// Opens a new input level with the words as its parameters; false when none is left.
bool macbeg(const Array<std::string>& words, int count);
// Leaves the current level, or all levels; at the interactive level the run ends.
void macend(bool all);
// The end of a level's text: reports what is left open, then leaves the level.
void maceot();

// Starts the initialisation macro (a macro call without words), when its file exists.
void macinit();
// Stores one line of the open subroutine or command definition.
void loadln(std::string_view line);
// Index of the newest subroutine or user-defined command of that name, 0 when none.
int isubr(std::string_view name);
// Starts subroutine entry k as a new level with the statement's words.
void substart(int k, std::string_view command, const Array<std::string>& words, int count);

}  // namespace korva

// The application commands of the data store's folder in the statement table.
#pragma once

namespace korva {

constexpr const char* version = "3.97";
constexpr const char* buildtag = "linux-intel-openmpi";

// Adds the application commands; the main program calls it once at start-up.
void regcore();

}  // namespace korva

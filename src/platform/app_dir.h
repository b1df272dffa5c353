#pragma once
// The executable's folder, the base of the default paths.

#include <string>

// The folder of the running executable with native separators (needs a QCoreApplication).
std::string ApplicationDirectory();

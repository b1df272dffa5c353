#pragma once
// The executable's folder, the base of the default paths.

#include <string>

// The folder of the running executable with native separators (needs a QCoreApplication).
std::string ApplicationDirectory();

// The folder of the user's projects: "Projects" in appDir when it is there or
// can be made there, else "Projects" in the user's data folder (for a program
// installed where its user cannot write). create: make the folder chosen.
std::string ProjectsDirectory(const std::string& appDir, bool create);

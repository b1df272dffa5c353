#pragma once
// The program's version text for the about box.

#include <string>

// "%d.%d.%d build %d" from the project version (major, minor, patch, build).
std::string GetVersionText();

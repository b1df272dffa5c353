#pragma once
// The source file an exception report names.

#include <string>

// The path when a file is there; otherwise only the file's name. The class
// library's classes derive their source from a class file in the build or
// install folder, where no source lies: a full path there names nothing the
// user can open, the bare name at least says which source it is.
std::string ReportedSourceName(const std::string& path);

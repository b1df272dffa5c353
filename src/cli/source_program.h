#pragma once
// The class a source file defines and the folder its package hangs from, as the compiler places them.

#include <string>

// Where a program given as a source file is found.
struct SourceProgram {
    std::string root;       // the folder that holds the package's folders (the file's own folder without a package)
    std::string className;  // slash form, for the linker: "app/Main"
};

// The package named by a source text ("app.util"), or empty for the default package.
std::string PackageOfSourceText(const std::string& text);

// The source's package root and class. When the file's folders do not spell
// its package, the file's own folder and bare name are kept.
SourceProgram ProgramOfSource(const std::string& sourcePath);

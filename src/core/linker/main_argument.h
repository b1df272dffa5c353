#pragma once
// How a command names the program to link: the main class and the folder that comes first on the search path.

#include <string>

// MAIN as given on a command line: a class name (dotted or slashed) or the path
// of its .java or .class file.
struct MainArgument {
    std::string className;   // slash form, for the linker
    std::string folder;      // the file's folder, or the current folder for a bare name
    std::string imagePath;   // folder/Name.tov: where the IDE writes the image
};

// Splits MAIN; currentFolder stands for a bare name's folder.
MainArgument ParseMainArgument(const std::string& main, const std::string& currentFolder);

// The search path the IDE gives the linker: the source's folder, then the class
// path, then the class library folder unless it is empty or already listed.
std::string LinkSearchPath(const std::string& folder, const std::string& classPath, const std::string& libraryFolder);

#pragma once
// Linking a program from its settings, and writing the image and listing files it asks for.

#include <string>

#include "linker/link_settings.h"
#include "linker/linked_program.h"

// Where a link's files go.
struct LinkOutputPaths {
    std::string image;          // the .tov file; empty: no image file
    std::string listingFolder;  // tov.out, tov.hex and tov.bin of a listed program; empty: the current folder
};

// Links the program with a fresh linker; raises EError.
LinkedProgram LinkProgram(const LinkSettings& settings);

// Writes the image file and, for a listed program, tov.out, tov.hex and tov.bin,
// all or none: IDE 17 names the file that could not be written, and every one
// of them then keeps its old contents.
void WriteLinkOutputs(const LinkedProgram& program, const LinkOutputPaths& paths);

// LinkProgram, then WriteLinkOutputs. A listed link that fails still leaves the
// listing made up to the failure in tov.out, for the developer who reads it.
LinkedProgram LinkAndWriteOutputs(const LinkSettings& settings, const LinkOutputPaths& paths);

#pragma once
// The text `corvane vm` and the end-to-end tests print for an unhandled exception.

#include <cstdint>
#include <string>

class CTOVLinker;

// "Exception: CLASS (FILE line N)" with the dotted class name, the source
// file's name (without folders) and the line of pc, both from the linker's debug map; without a linker, or when the
// map does not know the offset or pc, "Exception: class at offset C (pc P)".
std::string UnhandledExceptionText(const CTOVLinker* linker, uint16_t classOffset, uint16_t pc);

#pragma once
// The readable dump of a program image that `corvane list` prints.

#include <string>

#include "linker/ctov_image.h"

// Header, class and method records, disassembled code of every method and the
// strings, using the device instruction table.
std::string DumpTOVImage(const CTOVImage& image);

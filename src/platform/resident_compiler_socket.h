#pragma once
// ResidentCompilerSocket: where the resident compiler of one compiler program listens for this user.

#include <QString>

// The socket's path: in the folder "corvane" of the user's runtime folder
// (both only the user's), named after the compiler's canonical path, so the
// IDE and the command line of one installation meet at one server and those
// of another never use it. Empty when the compiler does not exist or no
// private folder can be had: then nothing is resident.
QString ResidentCompilerSocket(const QString& compilerPath);

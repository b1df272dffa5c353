#pragma once
// Compiling a source with corvane-javac and the class path the `corvane` device commands link with.

#include <string>

// ";"-joined, skipping empty parts.
std::string JoinClassPath(const std::string& a, const std::string& b);
// One folder as a class path piece (quoted when its name holds ";").
std::string ClassPathFolder(const std::string& folder);

// The class library beside the executable ("lib").
std::string CliClassLibrary();

// Runs corvane-javac (beside the executable) on file with the class path, its messages
// passed through to stderr: through this user's resident compiler of that
// corvane-javac when one answers, else one-shot. startResident: start a
// resident compiler first when none answers (it serves later commands too).
// Returns true when the compile succeeded; false with a reason otherwise.
bool CompileWithJavac(const std::string& file, const std::string& classPath, std::string& error,
                      bool startResident = false);

// Status lines go to stderr, so that stdout carries the program's own output only.
void UseStderrForStatus();

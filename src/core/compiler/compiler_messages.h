#pragma once
// Parsing of the compiler's "+E" messages into status lines with their source locations.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/status.h"

// Receives each status line the parse produces, in order: the text as it
// is to be shown and the location record (nullptr for continuation lines
// and for the later pieces of a wrapped message).
using CompilerLineSink = std::function<void(const std::string& text, std::unique_ptr<TLinInfo> info)>;

// Width after which a message is wrapped, and the prefix of its later pieces.
inline constexpr size_t kCompilerWrapWidth = 120;
inline constexpr const char* kCompilerContinuationPrefix = "             ";

// Turns the compiler's output into status lines. A location line
// "FILE:STARTLINE:STARTCOL:ENDLINE:ENDCOL:" and the message line after it
// become "[Java Error] NAME.java(STARTLINE): MESSAGE" with a TLinInfo; a line
// that begins with a blank is passed on unchanged. The parse stops at the
// end of the text or at an empty line. Returns true when a message line
// holds "Error:" or "Syntax:" (the compile failed). A location line without
// its five colons raises IDE 21; the lines passed on before it stay passed.
bool ParseCompilerOutput(std::string_view output, const CompilerLineSink& add);

// The name of a source file without folder, drive and extension; both
// separators count, since the compiler may write either.
std::string SourceBaseName(std::string_view fileName);

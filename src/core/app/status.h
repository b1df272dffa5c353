#pragma once
// The status-list printers every part of the program writes through, and the sink they write to.

#include <memory>
#include <string>

// The object attached to a status-list line: a source location or an error key.
class TLinInfo {
public:
    TLinInfo(std::string fileName, int line, int column, int endLine, int endColumn)
        : hasLocation(true), fileName(std::move(fileName)), line(line), column(column),
          endLine(endLine), endColumn(endColumn) {}
    TLinInfo(int category, int number) : category(category), number(number) {}

    bool hasLocation = false;
    std::string fileName;
    int line = 0, column = 0, endLine = 0, endColumn = 0;
    int category = 0, number = 0;
};

// Where status lines go: the main window's message list, the command-line
// tool's output, or a test's recorder. An implementation called from another
// thread must hand the line to its owner's thread in order and return only
// after the line has been appended.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo> info) = 0;
};

// The process-wide sink; nullptr drops the lines. Returns the previous sink.
StatusSink* SetStatusSink(StatusSink* sink);
StatusSink* GetStatusSink();

// Line printer: one line, one trailing line feed removed. IDE 32 for a format over 1023 characters.
void StatusPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Line printer with an attached object.
void StatusPrintfInfo(std::unique_ptr<TLinInfo> info, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// Debug printer: the line begins "[Debug] ". IDE 32 for a format over 2023 characters.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Device-exception printer: "[Error %s-%04d] %s" from a catalogue key and its arguments.
// A key not in the catalogue prints to standard output and ends the process (exit 1).
void DeviceExceptionPrintf(int category, int number, ...);

#pragma once
// The small interfaces through which the device link reaches the windows, the running job and the application.

#include <string>

#include "linker/device_debug_map.h"

class EError;

// The main window's debug side: jog mode and the debug display.
class DebugDisplayLink {
public:
    virtual ~DebugDisplayLink() = default;
    // Clears the jog flag and stops its timer.
    virtual void StopJog() {}
    // Redraws the execution mark and the debugger window after the module stopped.
    virtual void RefreshDebugDisplay() {}
    // A reset outside the debug commands (the terminal window's) started the program
    // again, running: the display no longer shows where it is.
    virtual void ProgramRestarted() {}
};

// The terminal window: text from the module, and the end of a file send.
class TerminalLink {
public:
    virtual ~TerminalLink() = default;
    // Text of one terminal message, ended at its first zero byte.
    virtual void AppendTerminalText(const std::string& text) = 0;
    // The file that answered terminal requests has been sent completely.
    virtual void SendFileFinished() {}
};

// The running build/download job: its progress bar and its cancel request.
class JobLink {
public:
    virtual ~JobLink() = default;
    virtual void SetProgressMax(int maximum) = 0;
    virtual void SetProgress(int position) = 0;
    // Raises IDE 45 "Action terminated by user." when the user has cancelled.
    virtual void CheckTerminated() = 0;
};

// The application around the link: the test-mode output and the end of the process.
class ApplicationLink {
public:
    virtual ~ApplicationLink() = default;
    // Writes one line to the test output file ("ZORV.out").
    virtual void WriteTestOutput(const std::string& text) = 0;
    // Ends the application (test mode, at the module's exception or stop report).
    virtual void TerminateApplication() = 0;
    // The module reported an unhandled exception that was placed in the source.
    virtual void ExceptionReported(const std::string& className, const std::string& file, int line)
    {
        (void)className;
        (void)file;
        (void)line;
    }
    // Handling the bytes that arrived outside a command failed (the report line is
    // printed, the rest of the chunk dropped): a message that could not be placed,
    // an unknown bytecode, a terminal answer that could not be written.
    virtual void DispatchFailed(const EError& error) { (void)error; }
};

// The terminal window's send-file slot: the file whose bytes answer terminal requests.
class SendFileSlot {
public:
    virtual ~SendFileSlot() = default;
    // The slot holds an open file.
    virtual bool HasFile() const = 0;
    // Reads the file's next byte; false at the end of the file.
    virtual bool ReadNextByte(unsigned char& byte) = 0;
    // Whether the slot stays after a false ReadNextByte: the module hears
    // "no key waiting" and the next request asks the slot again (a console
    // that may send more later). A file's slot ends at its end.
    virtual bool KeepWhenEmpty() const { return false; }
};

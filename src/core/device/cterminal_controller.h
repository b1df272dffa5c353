#pragma once
// CTerminalController: the terminal window's behaviour without widgets: screen, typed input, log, sent file, saved screen.

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "device/sxcomm_links.h"
#include "device/terminal_hex_dump.h"
#include "device/cterminal_screen.h"

class TerminalConnection;

// The file being sent: the slot the link reads terminal answers from.
class CTerminalSendFile : public SendFileSlot {
public:
    bool Open(const std::string& path);
    void Close();
    bool HasFile() const override { return file_.is_open(); }
    bool ReadNextByte(unsigned char& byte) override;

private:
    std::ifstream file_;
};

class CTerminalController {
public:
    CTerminalController() = default;
    // Closes the log, the file being sent and the connection's port.
    ~CTerminalController();
    CTerminalController(const CTerminalController&) = delete;
    CTerminalController& operator=(const CTerminalController&) = delete;

    // The link typed text goes to (not owned; nullptr: none). A send in
    // progress ends when the link changes.
    void SetConnection(TerminalConnection* connection);
    TerminalConnection* Connection() const { return connection_; }

    // While disabled, received text is dropped (neither shown nor logged).
    bool enabled = true;

    // Text from the module. A text beginning with 14 only confirms the last
    // terminal byte; returns false when the screen was not touched.
    bool Receive(std::string_view text, TerminalUpdate& update);
    // Empties the screen and the hex rows.
    void Clear()
    {
        screen_.Clear();
        hex_.Clear();
    }
    const CTerminalScreen& Screen() const { return screen_; }
    // The last bytes that reached the screen, for the hex view.
    const CTerminalHexDump& HexDump() const { return hex_; }

    // A line typed and sent with Enter: its characters as bytes (a carriage
    // return, or a pasted CR LF, as 0A), then 0A. A single key: its byte (a
    // carriage return as 0A). Without a connection nothing is queued. The line
    // carries bytes, so a character above 255 raises IDE 67 before anything
    // of the line or key is queued. IDE 53 when the queue overflows: the
    // bytes from there on are lost.
    void SendLine(std::u16string_view text);
    // key: one typed character, its one or two UTF-16 code units.
    void SendKey(std::u16string_view key);
    // Where the first character that no byte can carry stands in text; npos when none.
    static size_t FirstUnsendable(std::u16string_view text);
    // Reconnects and restarts the program; false without a connection.
    bool ResetModule();

    // Writes lines 1..ViewLines each with CR LF; false when that failed.
    bool SaveDisplay(const std::string& path);

    // Starts logging received characters to a new file; false when it could not be created.
    bool StartLog(const std::string& path);
    void StopLog();
    bool Logging() const { return logging_; }
    // The log could not be written: logging has stopped (set by Receive, cleared by StartLog).
    bool LogFailed() const { return logFailed_; }

    // Opens a file whose bytes answer the module's terminal requests after any
    // typed bytes; false when it cannot be read (the send is then finished).
    bool StartSend(const std::string& path);
    // Ends a file send (at the file's end, or when the user stops it).
    void SendFileFinished();
    bool Sending() const { return sending_; }

private:
    void Queue(uint8_t byte);
    // IDE 67 for the character at text[at].
    [[noreturn]] static void RefuseCharacter(std::u16string_view text, size_t at);

    CTerminalScreen screen_;
    CTerminalHexDump hex_;
    TerminalConnection* connection_ = nullptr;
    std::ofstream log_;
    bool logging_ = false;
    bool logFailed_ = false;
    CTerminalSendFile sendFile_;
    bool sending_ = false;
};

// The terminal's behaviour: received text onto the screen and the log, typed bytes and a sent file to the link.

#include "device/cterminal_controller.h"

#include <cstdio>
#include <filesystem>

#include "app/atomic_file_writer.h"
#include "app/eerror.h"
#include "app/utf_text.h"
#include "device/device_protocol.h"
#include "device/terminal_connection.h"

namespace {
// The UTF-8 bytes go through a u8string because std::filesystem::path decodes that as UTF-8 on
// every platform; a plain std::string would be read in the native narrow encoding, which on
// Windows garbles non-ASCII names.
std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
}  // namespace

bool CTerminalSendFile::Open(const std::string& path)
{
    Close();
    file_.open(PathOf(path), std::ios::binary);
    return file_.is_open();
}

void CTerminalSendFile::Close()
{
    if (file_.is_open())
        file_.close();
    file_.clear();
}

// On false, byte keeps its old value. Reaching the end does not close the file, so HasFile stays
// true until Close.
bool CTerminalSendFile::ReadNextByte(unsigned char& byte)
{
    if (!file_.is_open())
        return false;
    // get() returns an int, so a data byte FF arrives as 255 and stays distinct from eof;
    // narrowing before the comparison would lose that.
    const auto c = file_.get();
    if (c == std::ifstream::traits_type::eof())
        return false;
    byte = static_cast<unsigned char>(c);
    return true;
}

// A connection still set here is called, so a link that is destroyed earlier must first be
// replaced through SetConnection. It is told to drop the send file because that object is a member
// and dies with the controller.
CTerminalController::~CTerminalController()
{
    StopLog();
    sendFile_.Close();
    if (connection_) {
        connection_->SetSendFile(nullptr);
        connection_->ClosePort();
    }
}

void CTerminalController::SetConnection(TerminalConnection* connection)
{
    // Setting the same link again leaves a running send untouched.
    if (connection == connection_)
        return;
    // The old link may be gone already; the file it read from is closed.
    if (sending_)
        SendFileFinished();
    connection_ = connection;
}

bool CTerminalController::Receive(std::string_view text, TerminalUpdate& update)
{
    // This comes before the enabled test, so confirmations reach the link even while the display
    // is off. Whatever follows the first byte in the same text is dropped.
    if (!text.empty() && static_cast<uint8_t>(text[0]) == kComTermReady) {
        if (connection_)
            connection_->ConfirmTerminalByte();
        return false;
    }
    if (!enabled)
        return false;
    update = screen_.Append(text, logging_);
    hex_.Add(text);
    if (logging_ && !update.logText.empty()) {
        log_.write(update.logText.data(), static_cast<std::streamsize>(update.logText.size()));
        // Flushing each chunk makes a write error show in the stream state now instead of at some
        // later chunk.
        log_.flush();
        if (!log_) {
            // A full disk must not pass silently: the log stops and says so.
            StopLog();
            logFailed_ = true;
        }
    }
    return true;
}

// Needs a connection: callers test connection_ first.
void CTerminalController::Queue(uint8_t byte) { connection_->QueueTerminalByte(byte == '\r' ? '\n' : byte); }

size_t CTerminalController::FirstUnsendable(std::u16string_view text)
{
    // Works on UTF-16 units: é (00E9) passes, € (20AC) does not. Surrogates lie above FF too, so a
    // pair is found at its first half.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] > 0xFF)
            return i;
    return std::u16string_view::npos;
}

void CTerminalController::RefuseCharacter(std::u16string_view text, size_t at)
{
    // A character beyond the basic plane is a surrogate pair: named whole.
    size_t length = 1;
    char32_t code = text[at];
    if (code >= 0xD800 && code <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
        // Example: D83D DE00 gives 10000 + (3D << 10 = F400) + 200 = 1F600. An unpaired surrogate
        // skips this and is named by its own value.
        code = 0x10000 + ((code - 0xD800) << 10) + (text[at + 1] - 0xDC00);
        length = 2;
    }
    char name[32];
    std::snprintf(name, sizeof name, " (U+%04X)", static_cast<unsigned>(code));
    throw EError(ecIDE, 67, "`" + Utf16ToUtf8(std::u16string(text.substr(at, length))) + "'" + name);
}

void CTerminalController::SendLine(std::u16string_view text)
{
    if (!connection_)
        return;
    if (const size_t at = FirstUnsendable(text); at != std::u16string_view::npos)
        RefuseCharacter(text, at);
    // A pasted text may hold CR LF line ends: each is one line end, as the program reads it.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n'))
            Queue(static_cast<uint8_t>(text[i]));
    // "a", CR, LF, "b" is queued as 61 0A 62 0A; an empty text still sends one 0A.
    Queue('\n');
}

void CTerminalController::SendKey(std::u16string_view key)
{
    if (!connection_)
        return;
    if (const size_t at = FirstUnsendable(key); at != std::u16string_view::npos)
        RefuseCharacter(key, at);
    for (char16_t unit : key)
        Queue(static_cast<uint8_t>(unit));
}

bool CTerminalController::ResetModule()
{
    if (!connection_)
        return false;
    connection_->ResetModule();
    return true;
}

bool CTerminalController::SaveDisplay(const std::string& path)
{
    const std::string text = screen_.DisplayText();
    try {
        WriteFileAtomically(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    } catch (const EError&) {
        return false;
    }
    return true;
}

bool CTerminalController::StartLog(const std::string& path)
{
    StopLog();
    logFailed_ = false;
    // Binary mode keeps the line ends exactly as the screen supplied them.
    log_.open(PathOf(path), std::ios::binary | std::ios::trunc);
    if (!log_.is_open()) {
        log_.clear();
        return false;
    }
    logging_ = true;
    return true;
}

void CTerminalController::StopLog()
{
    if (log_.is_open())
        log_.close();
    log_.clear();
    logging_ = false;
}

bool CTerminalController::StartSend(const std::string& path)
{
    if (!connection_)
        return false;
    if (!sendFile_.Open(path)) {
        // Open has already closed any earlier file, so a send in progress ends here too and
        // sending_ must follow.
        SendFileFinished();
        return false;
    }
    sending_ = true;
    try {
        connection_->SendNoTerminalByte();
        connection_->SetSendFile(&sendFile_);
    } catch (...) {
        // If the link throws, the file is closed and sending_ reset before the caller sees the
        // error.
        SendFileFinished();
        throw;
    }
    return true;
}

// The link is not called; a slot pointer it still holds just reports no file. Repeated calls do no
// harm.
void CTerminalController::SendFileFinished()
{
    sendFile_.Close();
    sending_ = false;
}

#pragma once
// Send-file slots over a text or an open stream: the bytes that answer a program's terminal requests.

#include <cstdio>
#include <string>

#include "device/input_wait_watch.h"
#include "device/sxcomm_links.h"

// The program's input on the command line. At the end of the input every
// request is answered "no key waiting", and the slot stays, so that a watch
// learns that the program asked after the end.
class InputSlot : public SendFileSlot {
public:
    bool HasFile() const override { return true; }
    bool ReadNextByte(unsigned char& byte) override;
    bool KeepWhenEmpty() const override { return true; }

    // Told each time the program asks after the end (may be null).
    void SetWatch(InputWaitWatch* watch) { watch_ = watch; }
    bool Ended() const { return ended_; }

protected:
    enum class Next { Byte, NotYet, End };
    virtual Next NextByte(unsigned char& byte) = 0;

private:
    InputWaitWatch* watch_ = nullptr;
    bool ended_ = false;
};

// Answers terminal requests from a fixed text.
class TextInputSlot : public InputSlot {
public:
    explicit TextInputSlot(std::string text) : text_(std::move(text)) {}

protected:
    Next NextByte(unsigned char& byte) override;

private:
    std::string text_;
    size_t pos_ = 0;
};

// Answers terminal requests from an open stream (standard input, a pipe),
// without waiting: a byte not there yet is "no key waiting" until one comes
// or the stream ends. The stream stays the caller's.
class StreamInputSlot : public InputSlot {
public:
    explicit StreamInputSlot(std::FILE* stream) : stream_(stream) {}

protected:
    Next NextByte(unsigned char& byte) override;

private:
    std::FILE* stream_;
};

// TEXT of `--input` with its escapes made bytes: \n, \r, \t and \\; any other
// backslash stands as it is.
std::string UnescapeInputText(const std::string& text);

#pragma once
// Send-file slots over a text or an open stream: the bytes that answer a program's terminal requests.

#include <cstdio>
#include <string>

#include "device/sxcomm_links.h"

// Answers terminal requests from a fixed text.
class TextInputSlot : public SendFileSlot {
public:
    explicit TextInputSlot(std::string text) : text_(std::move(text)) {}
    bool HasFile() const override { return true; }
    bool ReadNextByte(unsigned char& byte) override;

private:
    std::string text_;
    size_t pos_ = 0;
};

// Answers terminal requests from an open stream (standard input); the stream stays the caller's.
class StreamInputSlot : public SendFileSlot {
public:
    explicit StreamInputSlot(std::FILE* stream) : stream_(stream) {}
    bool HasFile() const override { return stream_ != nullptr; }
    bool ReadNextByte(unsigned char& byte) override;

private:
    std::FILE* stream_;
};

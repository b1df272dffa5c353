#pragma once
// CliStatusSink: prints status lines of the `corvane` tool, error lines to stderr as "corvane COMMAND: ...", the rest to stdout.

#include <string>

#include "app/status.h"

class CliStatusSink : public StatusSink {
public:
    explicit CliStatusSink(std::string command) : command_(std::move(command)) {}
    void AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo> info) override;

private:
    std::string command_;
};

#pragma once
// CliStatusSink: prints status lines of the `corvane` tool, error lines to stderr as "corvane COMMAND: ...", the rest to stdout.

#include <string>

#include "app/status.h"

class CliStatusSink : public StatusSink {
public:
    // The newest sink made is Current() until it is destroyed.
    explicit CliStatusSink(std::string command);
    ~CliStatusSink() override;
    static CliStatusSink* Current();
    void AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo> info) override;

    // The catalogue key of the last error line (category 0: none yet).
    int LastErrorCategory() const { return lastCategory_; }
    int LastErrorNumber() const { return lastNumber_; }

private:
    std::string command_;
    CliStatusSink* previous_ = nullptr;
    int lastCategory_ = 0;
    int lastNumber_ = 0;
};

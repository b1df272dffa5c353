#pragma once
// CliStatusSink: prints status lines of the `corvane` tool, error lines to stderr, the rest to stdout.

#include "app/status.h"

class CliStatusSink : public StatusSink {
public:
    void AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo> info) override;
};

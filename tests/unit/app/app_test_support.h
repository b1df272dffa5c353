#pragma once
// Test helpers of the application frame: a status sink that records lines.

#include <memory>
#include <string>
#include <vector>

#include "app/status.h"

// Records every status line with its attached object; installs itself as the
// process-wide sink for its lifetime.
class RecordingSink : public StatusSink {
public:
    struct Line {
        std::string text;
        std::unique_ptr<TLinInfo> info;
    };

    RecordingSink() { previous_ = SetStatusSink(this); }
    ~RecordingSink() override { SetStatusSink(previous_); }

    void AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo> info) override
    {
        lines.push_back(Line{text, std::move(info)});
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const Line& l : lines)
            texts.push_back(l.text);
        return texts;
    }

    std::vector<Line> lines;

private:
    StatusSink* previous_ = nullptr;
};

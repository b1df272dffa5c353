#pragma once
// Helpers of the class reader tests: catching catalogue errors and recording trace lines.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/eerror.h"
#include "app/status.h"

// Runs f and returns the EError it raised; fails the test if it raised none.
inline EError CatchEError(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EError& e) {
        return e;
    }
    ADD_FAILURE() << "no EError raised";
    return EError(ecIDE, 48);
}

#define EXPECT_EERROR(category, number, statement)                               \
    do {                                                                         \
        EError caught_ = CatchEError([&] { statement; });                        \
        EXPECT_EQ(caught_.Category(), category) << caught_.Message();            \
        EXPECT_EQ(caught_.Number(), number) << caught_.Message();                \
    } while (0)

// Collects the status lines while it lives, with the class-loader trace on or off.
class StatusRecorder : public StatusSink {
public:
    StatusRecorder() { previous_ = SetStatusSink(this); }
    ~StatusRecorder() override { SetStatusSink(previous_); }
    void AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo>) override { lines.push_back(text); }

    std::vector<std::string> lines;

private:
    StatusSink* previous_ = nullptr;
};

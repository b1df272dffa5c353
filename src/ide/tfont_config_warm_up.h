#pragma once
// TFontConfigWarmUp: loads the system's font configuration on a thread of its own while the application object is made.

#include <thread>

// The first text the window measures (the status bar's height) makes Qt load
// the font configuration: every configuration file parsed and every font
// cache read, several milliseconds that the window would wait for. Started
// first thing, before the application object, the thread has it loaded by
// then; Qt's own load then finds it done. Nothing about the fonts chosen
// changes: it is the same default configuration Qt would load. The
// destructor waits for the thread.
class TFontConfigWarmUp {
public:
    TFontConfigWarmUp();
    ~TFontConfigWarmUp();
    TFontConfigWarmUp(const TFontConfigWarmUp&) = delete;
    TFontConfigWarmUp& operator=(const TFontConfigWarmUp&) = delete;

private:
    std::thread thread_;
};

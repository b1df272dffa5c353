#pragma once
// TImageFormatWarmUp: loads Qt's image-format plugins and reads the bundled icons on a thread of its own while the first window is built.

#include <QStringList>
#include <functional>
#include <thread>

// The first image read in a process makes Qt load every image-format plugin
// (it asks each one before its built-in PNG reader), and the window's first
// icon would wait for that. After it, the icon files given are read ahead for
// their lazy icons (TLazyIconEngine), so the first paint only draws them.
// The list of the icon files is made on that thread too (listing the
// resource folder through a name filter is not free). Made right after the
// application object; the destructor waits for the thread.
class TImageFormatWarmUp {
public:
    explicit TImageFormatWarmUp(std::function<QStringList()> iconFiles = {});
    ~TImageFormatWarmUp();
    TImageFormatWarmUp(const TImageFormatWarmUp&) = delete;
    TImageFormatWarmUp& operator=(const TImageFormatWarmUp&) = delete;

private:
    std::thread thread_;
};

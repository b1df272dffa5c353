/*
 * Forces the image plugins to load by decoding a tiny PNG held in memory, then has TLazyIconEngine
 * read the listed icon files, all on one thread that the destructor joins.
 */
#include "timage_format_warm_up.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "tlazy_icon_engine.h"

TImageFormatWarmUp::TImageFormatWarmUp(std::function<QStringList()> iconFiles)
    : thread_([iconFiles = std::move(iconFiles)] {
          // A one-pixel PNG, written and read back: the read is what loads the plugins.
          QByteArray bytes;
          QBuffer buffer(&bytes);
          buffer.open(QIODevice::WriteOnly);
          QImage(1, 1, QImage::Format_ARGB32).save(&buffer, "PNG");
          buffer.close();
          buffer.open(QIODevice::ReadOnly);
          QImageReader(&buffer, "png").read();
          // Calling an empty std::function throws, which on this thread would end the program.
          if (iconFiles)
              TLazyIconEngine::ReadAhead(iconFiles());
      })
{
}

TImageFormatWarmUp::~TImageFormatWarmUp()
{
    if (thread_.joinable())
        thread_.join();
}

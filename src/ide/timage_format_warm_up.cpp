#include "timage_format_warm_up.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "tlazy_icon_engine.h"

TImageFormatWarmUp::TImageFormatWarmUp(QStringList iconFiles)
    : thread_([files = std::move(iconFiles)] {
          // A one-pixel PNG, written and read back: the read is what loads the plugins.
          QByteArray bytes;
          QBuffer buffer(&bytes);
          buffer.open(QIODevice::WriteOnly);
          QImage(1, 1, QImage::Format_ARGB32).save(&buffer, "PNG");
          buffer.close();
          buffer.open(QIODevice::ReadOnly);
          QImageReader(&buffer, "png").read();
          TLazyIconEngine::ReadAhead(files);
      })
{
}

TImageFormatWarmUp::~TImageFormatWarmUp()
{
    if (thread_.joinable())
        thread_.join();
}

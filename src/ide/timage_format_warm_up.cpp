#include "timage_format_warm_up.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

TImageFormatWarmUp::TImageFormatWarmUp()
    : thread_([] {
          // A one-pixel PNG, written and read back: the read is what loads the plugins.
          QByteArray bytes;
          QBuffer buffer(&bytes);
          buffer.open(QIODevice::WriteOnly);
          QImage(1, 1, QImage::Format_ARGB32).save(&buffer, "PNG");
          buffer.close();
          buffer.open(QIODevice::ReadOnly);
          QImageReader(&buffer, "png").read();
      })
{
}

TImageFormatWarmUp::~TImageFormatWarmUp()
{
    if (thread_.joinable())
        thread_.join();
}

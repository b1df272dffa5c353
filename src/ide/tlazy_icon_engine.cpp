/*
 * Stands in for an icon until something draws it, then loads the image once and passes painting
 * and pixmap requests to an ordinary QIcon. ReadAhead may fill a shared, mutex-guarded store from
 * another thread; Loaded takes its image from there or falls back to the file. Size queries are
 * answered from the edge length alone, without loading.
 */
#include "tlazy_icon_engine.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <mutex>

namespace {
// Images read ahead, each given to the first engine of its file that draws.
struct ReadAheadImages {
    std::mutex mutex;
    QHash<QString, QImage> images;
};
ReadAheadImages& ReadAhead()
{
    static ReadAheadImages store;
    return store;
}
}  // namespace

TLazyIconEngine::TLazyIconEngine(const QString& file, int edge) : file_(file), edge_(edge) {}

void TLazyIconEngine::ReadAhead(const QStringList& files)
{
    for (const QString& file : files) {
        // Decoded before the lock is taken, so an engine that draws meanwhile is not held up by
        // the file reading.
        QImage image(file);
        // An unreadable file is left out of the store, and its engine later tries the file itself.
        if (image.isNull())
            continue;
        std::lock_guard lock(::ReadAhead().mutex);
        ::ReadAhead().images.insert(file, std::move(image));
    }
}

const QIcon& TLazyIconEngine::Loaded()
{
    if (!icon_) {
        QImage image;
        {
            std::lock_guard lock(::ReadAhead().mutex);
            // take removes the entry, so a second engine of the same file reads the file itself; a
            // missing entry yields a null image.
            image = ::ReadAhead().images.take(file_);
        }
        // Not read ahead (or not yet): read here, as Qt would.
        if (image.isNull())
            icon_.emplace(file_);
        else
            icon_.emplace(QPixmap::fromImage(std::move(image)));
    }
    return *icon_;
}

void TLazyIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap TLazyIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return Loaded().pixmap(size, mode, state);
}

QPixmap TLazyIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    return Loaded().pixmap(size, scale, mode, state);
}

QSize TLazyIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    // A square image is drawn at most at its own size, shrunk to fit.
    const int edge = std::min({size.width(), size.height(), edge_});
    // With edge_ 32, a request of 24 by 16 gives 16 by 16; a zero or negative side gives an
    // invalid size.
    return edge > 0 ? QSize(edge, edge) : QSize();
}

QList<QSize> TLazyIconEngine::availableSizes(QIcon::Mode, QIcon::State) { return {QSize(edge_, edge_)}; }

QIconEngine* TLazyIconEngine::clone() const
{
    auto* copy = new TLazyIconEngine(file_, edge_);
    // A copy made after loading shares the loaded icon; one made earlier loads for itself when
    // drawn.
    copy->icon_ = icon_;
    return copy;
}

QString TLazyIconEngine::key() const { return QStringLiteral("TLazyIconEngine"); }

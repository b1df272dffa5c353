#include "tlazy_icon_engine.h"

#include <QPainter>

#include <algorithm>

TLazyIconEngine::TLazyIconEngine(const QString& file, int edge) : file_(file), edge_(edge) {}

const QIcon& TLazyIconEngine::Loaded()
{
    if (!icon_)
        icon_.emplace(file_);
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
    return edge > 0 ? QSize(edge, edge) : QSize();
}

QList<QSize> TLazyIconEngine::availableSizes(QIcon::Mode, QIcon::State) { return {QSize(edge_, edge_)}; }

QIconEngine* TLazyIconEngine::clone() const
{
    auto* copy = new TLazyIconEngine(file_, edge_);
    copy->icon_ = icon_;
    return copy;
}

QString TLazyIconEngine::key() const { return QStringLiteral("TLazyIconEngine"); }

#pragma once
// TLazyIconEngine: an icon of one bundled square image file, read when first drawn.

#include <QIconEngine>
#include <QStringList>

#include <optional>

// Qt reads an icon's image file when the icon is made. The IDE makes the
// icons of all its actions before the first window, most of which are drawn
// only when a menu opens; this engine holds the file name and its size and
// reads the image at the first paint or pixmap asked of it.
class TLazyIconEngine : public QIconEngine {
public:
    TLazyIconEngine(const QString& file, int edge);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    // Known without reading: the image is square, edge by edge pixels.
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override { return false; }
    QIconEngine* clone() const override;
    QString key() const override;

    // Reads the image files ahead (on the calling thread, any thread): an
    // engine of one of these files then takes its image instead of reading
    // the file on the window's thread when first drawn.
    static void ReadAhead(const QStringList& files);

private:
    const QIcon& Loaded();

    QString file_;
    int edge_;
    std::optional<QIcon> icon_;
};

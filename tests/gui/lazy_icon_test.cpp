// The bundled icons read their image when first drawn, and draw as an icon made from the file does.

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "teditor_form.h"
#include "timage_format_warm_up.h"
#include "tlazy_icon_engine.h"

class LazyIconTest : public QObject {
    Q_OBJECT

    // Writes a 32 x 32 image of one colour to file.
    static bool SaveSolid(const QString& file, Qt::GlobalColor color)
    {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(color);
        return image.save(file);
    }

private slots:
    void imageIsReadAtTheFirstDrawNotWhenMade()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("late.png");
        QIcon icon(new TLazyIconEngine(file, 32));  // the file is not there yet
        QCOMPARE(icon.actualSize(QSize(16, 16)), QSize(16, 16));
        QCOMPARE(icon.actualSize(QSize(64, 48)), QSize(32, 32));
        QVERIFY(SaveSolid(file, Qt::red));
        const QImage drawn = icon.pixmap(32, 32).toImage();
        QCOMPARE(drawn.size(), QSize(32, 32));
        QCOMPARE(QColor(drawn.pixel(5, 5)), QColor(Qt::red));
    }

    void bundledIconsDrawAsIconsMadeFromTheirFiles()
    {
        const QIcon lazy = TEditorForm::BundledIcon("compile");
        const QIcon plain(":/icons/compile.png");
        QVERIFY(!plain.isNull());
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active})
            for (int edge : {16, 32})
                QCOMPARE(lazy.pixmap(edge, edge, mode).toImage(), plain.pixmap(edge, edge, mode).toImage());
    }

    void iconsReadAheadDrawAsIconsMadeFromTheirFiles()
    {
        TLazyIconEngine::ReadAhead(TEditorForm::BundledIconFiles());
        for (const char* name : {"debug", "open", "program"}) {
            const QIcon lazy = TEditorForm::BundledIcon(name);
            const QIcon plain(QString(":/icons/%1.png").arg(name));
            QVERIFY2(!plain.isNull(), name);
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active})
                for (int edge : {16, 32})
                    QCOMPARE(lazy.pixmap(edge, edge, mode).toImage(), plain.pixmap(edge, edge, mode).toImage());
        }
    }

    // The start hands the warm-up the way to list the icon files, which runs on
    // the warm-up's thread; the files it gives are read ahead there.
    void theWarmUpListsTheIconFilesOnItsOwnThreadAndReadsThemAhead()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("warm.png");
        QVERIFY(SaveSolid(file, Qt::red));
        QThread* listedOn = nullptr;
        {
            const TImageFormatWarmUp warmUp([&] {
                listedOn = QThread::currentThread();
                return QStringList{file};
            });
        }  // waits for the thread
        QVERIFY(listedOn != nullptr);
        QVERIFY(listedOn != QThread::currentThread());
        QVERIFY(SaveSolid(file, Qt::blue));
        QIcon icon(new TLazyIconEngine(file, 32));
        QCOMPARE(QColor(icon.pixmap(32, 32).toImage().pixel(5, 5)), QColor(Qt::red));
    }

    void anImageReadAheadIsDrawnOnceThenTheFileIsReadAgain()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("ahead.png");
        QVERIFY(SaveSolid(file, Qt::red));
        TLazyIconEngine::ReadAhead({file, dir.filePath("missing.png")});
        QVERIFY(SaveSolid(file, Qt::blue));
        // The first icon drawn takes the image read ahead; the next one reads the file.
        QIcon first(new TLazyIconEngine(file, 32));
        QCOMPARE(QColor(first.pixmap(32, 32).toImage().pixel(5, 5)), QColor(Qt::red));
        QIcon second(new TLazyIconEngine(file, 32));
        QCOMPARE(QColor(second.pixmap(32, 32).toImage().pixel(5, 5)), QColor(Qt::blue));
    }
};

QTEST_MAIN(LazyIconTest)
#include "lazy_icon_test.moc"

// bench_bare_window: the start-up benchmark's baseline, a bare Qt main window
// with one QScintilla editor holding the same file, reporting its first paint
// exactly as the IDE does under CORVANE_IDE_QUIT_AFTER_SHOW=1.
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <Qsci/qsciscintilla.h>

#include "tfirst_paint_probe.h"

int main(int argc, char** argv)
{
    const qint64 startMark = TFirstPaintProbe::NowMs();
    QApplication app(argc, argv);
    QMainWindow window;
    auto* editor = new QsciScintilla(&window);
    window.setCentralWidget(editor);
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (file.open(QIODevice::ReadOnly))
            editor->setText(QString::fromLatin1(file.readAll()));
    }
    window.resize(800, 600);
    new TFirstPaintProbe(&window, startMark, &TFirstPaintProbe::PrintAndQuit);
    window.show();
    return QApplication::exec();
}

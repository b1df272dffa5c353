// Printing a page to a PDF file: the text, line numbers and the footer with title and page number.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qsciscintilla.h>

#include "print/tzorv_printer.h"

#ifndef CORVANE_SOURCE_DIR
#define CORVANE_SOURCE_DIR "."
#endif

namespace {

// The example program as a user opens it.
QString BlinkSource()
{
    QFile f(QString(CORVANE_SOURCE_DIR) + "/examples/Blink.java");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString PdfText(const QString& pdf)
{
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class PrintTest : public QObject {
    Q_OBJECT
private slots:
    void footerFieldsAreFilledIn()
    {
        TZORVPrinter printer;
        printer.SetTitle("Blink.java");
        printer.SetPrintTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6)));
        const QString footer = printer.FooterText(3);
        const QLocale locale;
        QCOMPARE(footer, locale.toString(QDate(2026, 3, 4), QLocale::ShortFormat) + "        " +
                             locale.toString(QTime(5, 6), QLocale::ShortFormat) + "        Blink.java        3");
    }

    void blinkPrintsToPdfWithFooter()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QsciScintilla editor;
        QsciLexerJava lexer;
        editor.setLexer(&lexer);
        const QString source = BlinkSource();
        QVERIFY2(!source.isEmpty(), "examples/Blink.java cannot be read");
        editor.setText(source);
        editor.setMarginWidth(0, 0);  // line numbers off on screen: printing switches them on

        TZORVPrinter printer;
        const QString pdf = dir.filePath("blink.pdf");
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.SetTitle("Blink.java");
        QVERIFY(printer.PrintPage(editor));
        QCOMPARE(editor.marginWidth(0), 0);  // the page's own margins come back

        QVERIFY(!printer.PrintedFooters().isEmpty());
        QCOMPARE(printer.PrintedFooters().first(), printer.FooterText(1));
        QVERIFY(QFileInfo(pdf).size() > 0);

        const QString text = PdfText(pdf);
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils, scripts/install-deps.sh) is not installed");
        // The page holds the program text with its line numbers...
        QVERIFY2(text.contains("public class Blink"), qPrintable(text));
        QVERIFY(text.contains(QRegularExpression("^\\s*1\\s+\\S", QRegularExpression::MultilineOption)));
        // ...and one footer line: date, time, title and page number, right-aligned.
        const QLocale locale;
        const QString date = locale.toString(QDate::currentDate(), QLocale::ShortFormat);
        QRegularExpression footer(QRegularExpression::escape(date) + "\\s+\\S+.*\\s+Blink\\.java\\s+1\\s*$",
                                  QRegularExpression::MultilineOption);
        const auto match = footer.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        // Right-aligned: the footer's line starts with a run of blanks.
        const QString line = text.mid(text.lastIndexOf('\n', match.capturedStart()) + 1,
                                      match.capturedStart() - text.lastIndexOf('\n', match.capturedStart()) - 1);
        QVERIFY2(line.size() > 20 && line.trimmed().isEmpty(), qPrintable(line));
    }
};

QTEST_MAIN(PrintTest)
#include "print_test.moc"

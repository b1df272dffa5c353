/*
 * Prints an editor's text with line numbers and a footer line on the pages. PrintExecute runs the
 * dialog, sets title and time and calls PrintPage, which changes the editor's margin and colour
 * settings, lets the inherited printRange do the work and puts the settings back. During
 * printRange the base class calls formatPage to size and to draw pages; it cuts the footer's strip
 * from the text area. Title and time must be set before PrintPage, since FooterText reads them
 * while pages are drawn.
 */
#include "print/tzorv_printer.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <Qsci/qsciscintilla.h>

#include <exception>

#include "app/eerror.h"

TZORVPrinter::TZORVPrinter() : QsciPrinter(QPrinter::HighResolution), when_(QDateTime::currentDateTime())
{
    setCopyCount(1);
    setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    // Arial, 13 pixels of a 96-dpi screen, black.
    footerFont_ = QFont("Arial");
    // A pixel size is turned into points, 13 * 72 / 96 = 9.75, so the footer keeps its physical
    // size at the printer's much higher resolution.
    footerFont_.setPointSizeF(13 * 72.0 / 96.0);
}

QString TZORVPrinter::FooterText(int page) const
{
    const QLocale locale;
    QString text = kFooterFormat;
    text.replace("$DATE$", locale.toString(when_.date(), QLocale::ShortFormat));
    text.replace("$TIME$", locale.toString(when_.time(), QLocale::ShortFormat));
    text.replace("$TITLE$", title_);
    text.replace("$PAGENUM$", QString::number(page));
    return text;
}

void TZORVPrinter::formatPage(QPainter& painter, bool drawing, QRect& area, int pageNumber)
{
    painter.save();
    // Binding the font to the painter's device makes its points scale with the printer's
    // resolution; the metrics below need the same device to give a matching height.
    painter.setFont(QFont(footerFont_, painter.device()));
    const QFontMetrics metrics(painter.font(), painter.device());
    // The footer takes the foot of the printable area, 2 mm indented on both
    // sides, with half a millimetre between it and the text.
    const double dotsPerMm = painter.device()->logicalDpiY() / 25.4;
    // At 600 dpi there are about 23.6 dots to the millimetre, so the indent is 47 dots and the gap
    // 11, both rounded down.
    const int indent = static_cast<int>(2 * dotsPerMm);
    const int gap = static_cast<int>(0.5 * dotsPerMm);
    const int height = metrics.height();
    // QRect's bottom is the last row inside it, hence the + 1: with bottom 999 and height 40 the
    // footer covers rows 960 to 999.
    QRect footer(area.left() + indent, area.bottom() - height + 1, area.width() - 2 * indent, height);
    // The sizing pass must not paint or record anything, but it has to shrink the area exactly as
    // the drawing pass does, or the text would be broken into pages at other lines.
    if (drawing) {
        const QString text = FooterText(pageNumber);
        painter.setPen(Qt::black);
        painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, text);
        printed_.append(text);
    }
    painter.restore();
    // Continuing with top 960 and gap 11, the text ends at row 948, which leaves rows 949 to 959
    // blank.
    area.setBottom(footer.top() - gap - 1);
}

bool TZORVPrinter::PrintPage(QsciScintilla& editor)
{
    printed_.clear();
    // Line numbers: the printer shows the first line-number margin of the page.
    const int oldType = editor.marginType(0);
    const int oldWidth = editor.marginWidth(0);
    const bool oldNumbers = editor.marginLineNumbers(0);
    editor.setMarginType(0, QsciScintilla::NumberMargin);
    editor.setMarginLineNumbers(0, true);
    // A hidden or very narrow margin gets room for the largest line number plus one digit: 250
    // lines give the width of "0250".
    if (oldWidth < 8)
        editor.setMarginWidth(0, QString("0%1").arg(editor.lines()));
    const long oldColourMode = editor.SendScintilla(QsciScintillaBase::SCI_GETPRINTCOLOURMODE);
    editor.SendScintilla(QsciScintillaBase::SCI_SETPRINTCOLOURMODE, QsciScintillaBase::SC_PRINT_COLOURONWHITE);

    const int printed = printRange(&editor);

    // The settings were changed on the live editor, so this part must be reached before the
    // function returns, also when printRange printed nothing.
    editor.SendScintilla(QsciScintillaBase::SCI_SETPRINTCOLOURMODE, static_cast<unsigned long>(oldColourMode));
    editor.setMarginType(0, static_cast<QsciScintilla::MarginType>(oldType));
    editor.setMarginLineNumbers(0, oldNumbers);
    editor.setMarginWidth(0, oldWidth);
    return printed > 0;
}

void PrintExecute(QWidget* owner, QsciScintilla* page, const QString& title)
{
    if (!page)
        return;
    try {
        TZORVPrinter printer;
        QPrintDialog dialog(&printer, owner);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        // PrintPage always prints the whole text, so the dialog does not offer a selection.
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        if (dialog.exec() != QDialog::Accepted)
            return;
        printer.SetTitle(title);
        // The time is taken after the dialog closes, so a long stay in it does not make the footer
        // show an old time.
        printer.SetPrintTime(QDateTime::currentDateTime());
        printer.PrintPage(*page);
    } catch (const EError&) {
        // A failed print is dropped without a message.
    } catch (const std::exception&) {
    }
}

#pragma once
// TZORVPrinter: prints an editor page with line numbers, colours and the date, time, title and page footer.

#include <Qsci/qsciprinter.h>

#include <QDateTime>
#include <QFont>
#include <QStringList>

class QWidget;
class QsciScintilla;

class TZORVPrinter : public QsciPrinter {
public:
    // Eight blanks between neighbouring fields; each field is filled in per page.
    static constexpr const char* kFooterFormat = "$DATE$        $TIME$        $TITLE$        $PAGENUM$";

    TZORVPrinter();

    void SetTitle(const QString& title) { title_ = title; }
    const QString& Title() const { return title_; }
    // The moment the date and time fields show (the start of the print job).
    void SetPrintTime(const QDateTime& when) { when_ = when; }
    const QFont& FooterFont() const { return footerFont_; }

    // The footer line of a page: the format with its four fields filled in.
    QString FooterText(int page) const;
    // The footer lines drawn in the last print, one per page.
    const QStringList& PrintedFooters() const { return printed_; }

    // Prints the whole page with line numbers switched on and its colours on
    // white; the editor's own margins are put back afterwards. False when
    // there was nothing to print or the printer could not start.
    bool PrintPage(QsciScintilla& editor);

    void formatPage(QPainter& painter, bool drawing, QRect& area, int pageNumber) override;

private:
    QString title_;
    QDateTime when_;
    QFont footerFont_;
    QStringList printed_;
};

// "Print": with a page open, runs the print dialog (one copy, print to file
// offered) and prints the page titled with its file name. Any error is dropped
// without a message.
void PrintExecute(QWidget* owner, QsciScintilla* pageOrNull, const QString& title);

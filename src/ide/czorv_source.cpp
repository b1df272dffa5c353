/*
 * Wraps a QScintilla editor as one document: the constructor sets up margins, markers and the text
 * indicator, LoadFromFile and WriteToFile carry text between disk and editor, and the marking
 * methods show the execution line and breakpoints. Lines and columns are 1-based at the public
 * methods and 0-based towards Scintilla, so each side is converted at the boundary. A load sets
 * latin1_, which decides the encoding of the next write, and loading_ keeps the load from being
 * reported as an edit. Gutter images and whole-line colours are separate markers, set by separate
 * calls.
 */
#include "czorv_source.h"

#include <Qsci/qscilexerjava.h>

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

#include "app/atomic_file_writer.h"
#include "app/eerror.h"
#include "tjava_highlighter.h"

namespace {
// Margins: the current-line image at the left, the breakpoint image beside
// it, then the line numbers.
constexpr int kExecMargin = 0;
constexpr int kBreakMargin = 1;
constexpr int kNumberMargin = 2;
constexpr int kMarkWidth = 12;
// The indicator that turns the text of a marked line white.
constexpr int kMarkTextIndicator = 8;

QString ShortNameOf(const QString& path)
{
    return path.isEmpty() ? QString::fromLatin1(CZORVSource::kUntitled) : QFileInfo(path).fileName();
}
}  // namespace

CZORVSource::CZORVSource(QWidget* owner, const QString& path, const CEditorOptions& options)
    : QsciScintilla(owner), options_(options)
{
    setUtf8(true);
    // Tabs become spaces.
    setIndentationsUseTabs(false);
    // The option is an index: 0 to 6 give widths of 2 to 8 columns.
    setTabWidth(options.tabWidthIndex + 2);
    // QScintilla takes an indentation width of 0 to mean the tab width, so the two cannot drift
    // apart.
    setIndentationWidth(0);
    setBackspaceUnindents(options.smartDelete);
    setAutoIndent(options.autoIndent);
    setTabIndents(options.tabIndent);

    // The horizontal scroll range follows the longest line seen.
    SendScintilla(SCI_SETSCROLLWIDTH, 1);
    // Tracking only widens the range, hence the start at 1 pixel: a larger start would leave empty
    // space to scroll into when the lines are short.
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);

    fileName_ = path.isEmpty() ? std::string(kUntitled) : path.toStdString();
    shortName_ = ShortNameOf(path).toStdString();

    setMarginType(kExecMargin, SymbolMargin);
    setMarginWidth(kExecMargin, kMarkWidth + 2);
    // A mask has one bit for each marker number. Markers 2 and 3, the line colours, are in none of
    // the masks set here, so Scintilla paints them behind the text instead of in a margin.
    setMarginMarkerMask(kExecMargin, 1 << mkCurrentLineImage);
    setMarginType(kBreakMargin, SymbolMargin);
    setMarginWidth(kBreakMargin, kMarkWidth);
    setMarginMarkerMask(kBreakMargin, 1 << mkBreakPointImage);
    setMarginType(kNumberMargin, NumberMargin);
    setMarginLineNumbers(kNumberMargin, true);
    setMarginWidth(kNumberMargin, QStringLiteral("00000"));
    setMarginMarkerMask(kNumberMargin, 0);
    // QScintilla emits marginClicked only for sensitive margins; with all three set, a click on a
    // line number counts as a gutter click too.
    for (int m : {kExecMargin, kBreakMargin, kNumberMargin})
        setMarginSensitivity(m, true);
    connect(this, &QsciScintilla::marginClicked, this,
            [this](int, int line, Qt::KeyboardModifiers) { emit GutterClicked(line + 1); });
    // The notification also comes for styling and marker changes, so the type bits pick out real
    // text changes. Loading replaces the text through the same path, which is why loading_ is
    // tested.
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int type, const char*, int, int, int, int,
                                                                 int, int, int) {
        if (!loading_ && (type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)))
            emit TextEdited();
    });

    markerDefine(QImage(QStringLiteral(":/icons/mark_current.png")).scaled(kMarkWidth, kMarkWidth), mkCurrentLineImage);
    markerDefine(QImage(QStringLiteral(":/icons/mark_breakpoint.png")).scaled(kMarkWidth, kMarkWidth), mkBreakPointImage);
    markerDefine(Background, mkBreakPointLine);
    setMarkerBackgroundColor(QColor(0xFF, 0x00, 0x00), mkBreakPointLine);
    markerDefine(Background, mkCurrentLineLine);
    setMarkerBackgroundColor(QColor(0x00, 0x80, 0x00), mkCurrentLineLine);
    indicatorDefine(TextColorIndicator, kMarkTextIndicator);
    setIndicatorForegroundColor(QColor(0xFF, 0xFF, 0xFF), kMarkTextIndicator);
}

CZORVSource::~CZORVSource() = default;

void CZORVSource::SetFileName(const std::string& path) { fileName_ = path; }
void CZORVSource::SetShortName(const std::string& name) { shortName_ = name; }

std::string CZORVSource::ProjectFilePath() const
{
    if (IsUntitled())
        return {};
    // completeBaseName cuts only the last suffix, so My.Test.java leads to My.Test.cpf in the same
    // folder.
    const QFileInfo info(QString::fromStdString(fileName_));
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".cpf")).toStdString();
}

void CZORVSource::SetHighlighter(TJavaHighlighter* highlighter, const QFont& font, const QColor& textColor)
{
    // Without this, a replaced highlighter would still trigger ApplyHighlighter, and setting the
    // same one again would connect it twice.
    if (highlighter_)
        disconnect(highlighter_, nullptr, this, nullptr);
    highlighter_ = highlighter;
    font_ = font;
    textColor_ = textColor;
    // One lexer, owned by the editor as its parent, is made at the first call and reused later.
    if (!lexer_)
        lexer_ = new QsciLexerJava(this);
    connect(highlighter_, &TJavaHighlighter::Changed, this, &CZORVSource::ApplyHighlighter);
    ApplyHighlighter();
    setLexer(lexer_);
    setMarginsFont(font_);
    // The width is measured from this text in the margin's font, so it has to be set again after
    // the font changes.
    setMarginWidth(kNumberMargin, QStringLiteral("00000"));
}

// Also runs on the highlighter's Changed signal, with the font and colour kept from the last
// SetHighlighter.
void CZORVSource::ApplyHighlighter()
{
    if (highlighter_ && lexer_)
        highlighter_->ApplyTo(*lexer_, font_, textColor_);
}

// Tries UTF-8 first and falls back to Latin-1, which gives every byte a character and so cannot
// fail. The editor is touched only after the whole file is read, so a read error leaves the former
// text in place.
void CZORVSource::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EError(ecIDE, 2, path.toStdString());
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so the bytes count as the whole file only
    // after this check.
    if (file.error() != QFileDevice::NoError)
        throw EError(ecIDE, 2, path.toStdString());
    // Stateless makes a sequence cut off at the end an error instead of waiting for more input: a
    // file ending in a lone byte C3 is taken as Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    latin1_ = utf8.hasError();
    if (latin1_)
        text = QString::fromLatin1(bytes);
    loading_ = true;
    setText(text);
    loading_ = false;
}

void CZORVSource::WriteToFile(const QString& path)
{
    const QString content = text();
    // A file read byte for byte goes back the same way, unless the user
    // typed characters that one byte cannot hold: then the whole text is
    // written as UTF-8 rather than those characters lost. The same when its
    // bytes would form valid UTF-8 (such as "\u00C3\u00A9"): the editor on the
    // next open and the compiler would read that file as other text.
    bool asLatin1 =
        latin1_ && std::none_of(content.begin(), content.end(), [](QChar c) { return c.unicode() > 0xFF; });
    QByteArray bytes = asLatin1 ? content.toLatin1() : content.toUtf8();
    // ASCII bytes are the same in both encodings, so the trial decoding is needed only when some
    // byte has its top bit set.
    if (asLatin1 && std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; })) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString asUtf8 = utf8.decode(bytes);
        if (!utf8.hasError()) {
            asLatin1 = false;
            bytes = content.toUtf8();
        }
    }
    WriteFileAtomically(path.toStdString(), reinterpret_cast<const uint8_t*>(bytes.constData()),
                        static_cast<size_t>(bytes.size()));
    // Stored only after the write returned, so a write that throws leaves the encoding state as it
    // was. Once the text has gone out as UTF-8, later saves stay with UTF-8.
    latin1_ = asLatin1;
}

int CZORVSource::CaretColumn() const
{
    // SCI_GETCOLUMN counts a tab up to its next stop, whereas the index from getCursorPosition
    // would count it as one character.
    const long pos = const_cast<CZORVSource*>(this)->SendScintilla(SCI_GETCURRENTPOS);
    return static_cast<int>(const_cast<CZORVSource*>(this)->SendScintilla(SCI_GETCOLUMN, pos)) + 1;
}

int CZORVSource::CaretLine() const
{
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    return line + 1;
}

void CZORVSource::SetCaret(int column, int line)
{
    // Values below 1 count as 1, and a column beyond the end of the line gives the line's end.
    const long pos = SendScintilla(SCI_FINDCOLUMN, static_cast<unsigned long>(std::max(line - 1, 0)),
                                   static_cast<long>(std::max(column - 1, 0)));
    SendScintilla(SCI_GOTOPOS, pos);
}

void CZORVSource::MarkLine(int line, const char* kind, bool on)
{
    if (line < 1 || line > lines())
        return;
    const int l = line - 1;
    // Any kind other than "CurrentLine" is handled as a breakpoint.
    const bool current = std::strcmp(kind, "CurrentLine") == 0;
    const int marker = current ? mkCurrentLineLine : mkBreakPointLine;
    if (on)
        markerAdd(l, marker);
    else
        markerDelete(l, marker);
    const int length = static_cast<int>(SendScintilla(SCI_LINELENGTH, static_cast<unsigned long>(l)));
    // A line can carry both colours. When the execution mark goes from a line with a breakpoint,
    // bit 2 is still set, so the text stays white on the remaining red.
    const bool anyMark = (markersAtLine(l) & ((1 << mkCurrentLineLine) | (1 << mkBreakPointLine))) != 0;
    if (anyMark)
        fillIndicatorRange(l, 0, l, length, kMarkTextIndicator);
    else
        clearIndicatorRange(l, 0, l, length, kMarkTextIndicator);
}

// Rebuilds all images from nothing, so the caller passes the complete state each time. Lines
// outside the document, execLine 0 among them, are passed over.
void CZORVSource::SetGutterMarks(int execLine, const std::vector<int>& breakpointLines)
{
    markerDeleteAll(mkCurrentLineImage);
    markerDeleteAll(mkBreakPointImage);
    if (execLine >= 1 && execLine <= lines())
        markerAdd(execLine - 1, mkCurrentLineImage);
    for (int line : breakpointLines)
        if (line >= 1 && line <= lines())
            markerAdd(line - 1, mkBreakPointImage);
}

bool CZORVSource::HasMarker(int line, Marker marker) const
{
    if (line < 1 || line > lines())
        return false;
    return (const_cast<CZORVSource*>(this)->markersAtLine(line - 1) & (1 << marker)) != 0;
}

void CZORVSource::CentreLine(int line)
{
    const long onScreen = SendScintilla(SCI_LINESONSCREEN);
    const long visible = SendScintilla(SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(std::max(line - 1, 0)));
    SendScintilla(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(std::max(0L, visible - onScreen / 2)));
}

void CZORVSource::ShowExecLine(int line)
{
    // Only one line is remembered, so ClearExecLineMark has to run before the next ShowExecLine;
    // otherwise the earlier number is lost and its colour stays.
    ExecLine = line;
    CentreLine(std::max(line - 2, 1));
    MarkLine(line, "CurrentLine", true);
}

// ExecLine keeps its value afterwards. While it is still 0, MarkLine returns without doing
// anything.
void CZORVSource::ClearExecLineMark() { MarkLine(ExecLine, "CurrentLine", false); }

bool CZORVSource::SmartTab()
{
    // Tab jumps under the start of the next word of the nearest non-empty
    // line above, the way smart tabs line code up with the line before.
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    const int column = CaretColumn() - 1;
    // Only the nearest non-empty line counts: if it has no further word, the search does not go
    // higher and the key acts as an ordinary tab.
    for (int l = line - 1; l >= 0; --l) {
        const QString above = text(l);
        if (above.trimmed().isEmpty())
            continue;
        // Expand tabs so that columns compare.
        QString expanded;
        for (QChar c : above) {
            // A tab fills up to the next stop: at width 8 with 3 characters so far, it adds 5
            // spaces.
            if (c == QLatin1Char('\t'))
                expanded += QString(tabWidth() - expanded.size() % tabWidth(), QLatin1Char(' '));
            else if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
                expanded += c;
        }
        // Skips the rest of the word above the caret, then the gap after it. With "int  count"
        // above and column 1, target goes to 3 and then 5, so 4 spaces are inserted.
        int target = column;
        while (target < expanded.size() && !expanded[target].isSpace())
            ++target;
        while (target < expanded.size() && expanded[target].isSpace())
            ++target;
        if (target >= expanded.size() || target <= column)
            return false;
        insert(QString(target - column, QLatin1Char(' ')));
        SetCaret(target + 1, line + 1);
        return true;
    }
    return false;
}

void CZORVSource::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier && !isReadOnly()) {
        // The key still goes on to the base class below, which puts the tab where the selection
        // was.
        if (hasSelectedText() && !options_.tabIndent) {
            // Without tab indent a tab replaces the selection like any key.
            removeSelectedText();
        } else if (!hasSelectedText() && options_.smartTabs && SmartTab()) {
            // SmartTab has already inserted the spaces; passing the key on would add a second tab.
            return;
        }
    }
    QsciScintilla::keyPressEvent(event);
}

void CZORVSource::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu given through SetPopupMenu replaces QScintilla's own edit menu, which appears only
    // while none is set.
    if (popup_) {
        popup_->exec(event->globalPos());
        return;
    }
    QsciScintilla::contextMenuEvent(event);
}

// The terminal window: draws the screen's updates and forwards the user's input and file choices to its controller.

#include "terminal/tmessage_form.h"

#include <QAction>
#include <QFileInfo>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>
#include <QTime>
#include <QToolBar>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

#include "app/eerror.h"
#include "device/device_protocol.h"
#include "device/terminal_connection.h"
#include "tide_prompter.h"

namespace {
using Sci = QsciScintillaBase;

// The bar creates the action and owns it, so callers keep a plain pointer and delete nothing. The
// hint serves as both the tool tip and the status bar text.
QAction* MakeButton(QToolBar* bar, const char* caption, const char* hint)
{
    QAction* a = bar->addAction(QString::fromLatin1(caption));
    a->setToolTip(QString::fromLatin1(hint));
    a->setStatusTip(QString::fromLatin1(hint));
    return a;
}

// The controller's file calls take the path as UTF-8 bytes in a std::string.
std::string Local(const QString& path) { return path.toUtf8().toStdString(); }

// The characters of a text, each as its one or two code units.
QStringList Characters(const QString& text)
{
    QStringList characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair counts as one character and a lone half as a character of its own. For
        // 'a' followed by a pair, i = 0 gives one unit, i = 1 gives two, and the step below moves
        // i past the second half, so the list has two entries.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        characters.append(text.mid(i, n));
        i += n - 1;
    }
    return characters;
}
}  // namespace

TMessageForm::TMessageForm(QWidget* parent, TIdePrompter* prompter) : QDockWidget(parent)
{
    // Without a prompter from the caller the window makes its own and keeps it in ownPrompter_.
    // prompter_ is a plain pointer either way, so a prompter passed in must outlive its use here.
    if (!prompter) {
        ownPrompter_ = std::make_unique<TIdePrompter>();
        prompter = ownPrompter_.get();
    }
    prompter_ = prompter;
    setObjectName(QStringLiteral("MessageForm"));
    setWindowTitle(QString::fromLatin1(kCaption));

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* top = new QHBoxLayout;
    ToolBar = new QToolBar(body);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ClearMessage = MakeButton(ToolBar, "Clear", "Clear the message window");
    ClearMessage->setObjectName(QStringLiteral("ClearMessage"));
    CopyMessage = MakeButton(ToolBar, "Copy", "Copy the currently selected message");
    CopyMessage->setObjectName(QStringLiteral("CopyMessage"));
    CloseMessage = MakeButton(ToolBar, "Close", "Close the message window");
    CloseMessage->setObjectName(QStringLiteral("CloseMessage"));
    ResetButton = MakeButton(ToolBar, "Reset", "Reset the Corvane Vorla");
    SaveDisplayButton = MakeButton(ToolBar, "Save Display", "Save display content to file");
    LogButton = MakeButton(ToolBar, "Start Log", "Write all received data to file");
    SendButton = MakeButton(ToolBar, "Start Send", "Send file to the Corvane Vorla");
    ToolBar->addSeparator();
    HexButton = MakeButton(ToolBar, "Hex", "Show the received bytes in hex");
    HexButton->setObjectName(QStringLiteral("HexButton"));
    HexButton->setCheckable(true);
    TimeButton = MakeButton(ToolBar, "Times", "Show when each line received its text");
    TimeButton->setObjectName(QStringLiteral("TimeButton"));
    TimeButton->setCheckable(true);
    top->addWidget(ToolBar, 1);
    MessageEnabled = new QCheckBox(QStringLiteral("Enabled"), body);
    MessageEnabled->setObjectName(QStringLiteral("MessageEnabled"));
    MessageEnabled->setChecked(true);
    MessageEnabled->setToolTip(QStringLiteral("Enable message window"));
    MessageEnabled->setStatusTip(MessageEnabled->toolTip());
    top->addWidget(MessageEnabled);
    layout->addLayout(top);

    Message = new QsciScintilla(body);
    Message->setObjectName(QStringLiteral("Message"));
    BuildView();
    layout->addWidget(Message, 1);
    HexView = new QsciScintilla(body);
    HexView->setObjectName(QStringLiteral("HexView"));
    HexView->setUtf8(false);
    HexView->setFont(Message->font());
    HexView->setMarginWidth(0, 0);
    HexView->setWrapMode(QsciScintilla::WrapNone);
    HexView->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0UL);
    HexView->setReadOnly(true);
    HexView->hide();
    layout->addWidget(HexView, 1);

    auto* find = new QHBoxLayout;
    FindText = new QLineEdit(body);
    FindText->setObjectName(QStringLiteral("FindText"));
    FindText->setPlaceholderText(QStringLiteral("Find"));
    FindText->setToolTip(QStringLiteral("Text to find in the message window"));
    FindText->setStatusTip(FindText->toolTip());
    auto* findBar = new QToolBar(body);
    findBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FindNextButton = MakeButton(findBar, "Find Next", "Find the text further down");
    FindPreviousButton = MakeButton(findBar, "Find Previous", "Find the text further up");
    find->addWidget(FindText, 1);
    find->addWidget(findBar);
    layout->addLayout(find);

    auto* input = new QHBoxLayout;
    KeyBox = new QLineEdit(body);
    KeyBox->setObjectName(QStringLiteral("KeyBox"));
    // One code unit is all the box shows. The filter installed below sees the keys before the line
    // edit does, so sending doesn't depend on this limit.
    KeyBox->setMaxLength(1);
    KeyBox->setToolTip(QStringLiteral("Enter keypress here"));
    KeyBox->setStatusTip(KeyBox->toolTip());
    KeyBox->setFixedWidth(KeyBox->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 3);
    KeyBox->installEventFilter(this);
    SendText = new QLineEdit(body);
    SendText->setObjectName(QStringLiteral("SendText"));
    SendText->setMaxLength(kSendTextMax);
    SendText->setToolTip(QStringLiteral("Enter text here"));
    SendText->setStatusTip(SendText->toolTip());
    input->addWidget(KeyBox);
    input->addWidget(SendText, 1);
    layout->addLayout(input);
    setWidget(body);

    connect(ClearMessage, &QAction::triggered, this, &TMessageForm::Clear);
    connect(CopyMessage, &QAction::triggered, Message, &QsciScintilla::copy);
    connect(CloseMessage, &QAction::triggered, this, &QWidget::hide);
    connect(ResetButton, &QAction::triggered, this, &TMessageForm::ResetClick);
    connect(SaveDisplayButton, &QAction::triggered, this, &TMessageForm::SaveDisplayClick);
    connect(LogButton, &QAction::triggered, this, &TMessageForm::LogClick);
    connect(SendButton, &QAction::triggered, this, &TMessageForm::SendClick);
    // Text that arrived before the click is still handled under the old setting, which is why the
    // queue is drained before the flag changes.
    connect(MessageEnabled, &QCheckBox::toggled, this, [this](bool on) {
        Drain();
        controller_.enabled = on;
    });
    connect(SendText, &QLineEdit::returnPressed, this, &TMessageForm::SendTextReturn);
    // A paste, a drop or an undo in the key box sends nothing: the box goes back to the last key sent.
    connect(KeyBox, &QLineEdit::textEdited, this, [this] { KeyBox->setText(keyShown_); });
    connect(HexButton, &QAction::toggled, this, &TMessageForm::HexToggled);
    connect(TimeButton, &QAction::toggled, this, &TMessageForm::TimeToggled);
    connect(FindNextButton, &QAction::triggered, this, [this] { Find(true); });
    connect(FindPreviousButton, &QAction::triggered, this, [this] { Find(false); });
    connect(FindText, &QLineEdit::returnPressed, this, [this] { Find(true); });
    // This reads the controller and touches nearly every button and input, so it has to come after
    // they are all made.
    UpdateStates();
}

TMessageForm::~TMessageForm() = default;

void TMessageForm::BuildView()
{
    // One byte a character: the module's text is not decoded, so a column is a byte.
    Message->setUtf8(false);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // 13 pixels, in the points the editor takes.
    font.setPointSizeF(13.0 * 72.0 / std::max(1, Message->logicalDpiY()));
    // At 96 dots per inch the size set above is 13 * 72 / 96 = 9.75 points. The lower bound of 1
    // keeps a reported resolution of 0 from dividing by zero.
    Message->setFont(font);
    Message->setMarginType(0, QsciScintilla::NumberMargin);
    Message->setMarginLineNumbers(0, true);
    Message->setMarginsFont(font);
    Message->setMarginWidth(0, QStringLiteral("0000"));
    Message->setMarginType(kTimeMargin, QsciScintilla::TextMargin);
    // The time margin exists from the start but has no width; TimeToggled opens and closes it.
    Message->setMarginWidth(kTimeMargin, 0);
    // The view is rewritten all the time: a history of its edits would grow without end.
    Message->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0UL);
    Message->setIndentationsUseTabs(false);
    Message->setWrapMode(QsciScintilla::WrapNone);
    Message->SendScintilla(Sci::SCI_SETVIRTUALSPACEOPTIONS,
                           static_cast<unsigned long>(Sci::SCVS_RECTANGULARSELECTION | Sci::SCVS_USERACCESSIBLE));
    // The font has a fixed pitch, so the width of one "0" times the screen's column limit is the
    // width of the longest line. With tracking off, the horizontal scroll range then stays the
    // same while lines grow and shrink.
    const long charWidth = Message->SendScintilla(Sci::SCI_TEXTWIDTH, static_cast<uintptr_t>(Sci::STYLE_DEFAULT), "0");
    Message->SendScintilla(Sci::SCI_SETSCROLLWIDTHTRACKING, 0UL);
    Message->SendScintilla(Sci::SCI_SETSCROLLWIDTH, static_cast<unsigned long>(charWidth * CTerminalScreen::MaxCols));
    // The cursor cell.
    Message->setSelectionForegroundColor(Qt::white);
    // The cursor is drawn as a selection of one character, which ShowCursor places, so these
    // colours are the cursor's as well as those of text the user selects.
    Message->setSelectionBackgroundColor(Qt::red);
    Message->setReadOnly(true);
}

// Changing the link can end a file being sent. The state is read before and after the change, and
// FinishSend runs just when a send was under way and no longer is.
void TMessageForm::SetConnection(TerminalConnection* connection)
{
    const bool wasSending = controller_.Sending();
    controller_.SetConnection(connection);
    if (wasSending && !controller_.Sending())
        FinishSend();
    UpdateStates();
}

// Sets the buttons and inputs from the controller's state, so it must run after each change of
// connection, log or send.
void TMessageForm::UpdateStates()
{
    const bool linked = controller_.Connection() != nullptr;
    const bool sending = controller_.Sending();
    // Typing is locked while a file goes out, so that typed characters don't land in the middle of
    // it.
    SendText->setEnabled(linked && !sending);
    KeyBox->setEnabled(linked && !sending);
    ResetButton->setEnabled(linked);
    // A running log can be stopped after the link has gone, while starting one needs a link. The
    // send button follows the same rule.
    LogButton->setEnabled(linked || controller_.Logging());
    LogButton->setText(controller_.Logging() ? QStringLiteral("Stop Log") : QStringLiteral("Start Log"));
    SendButton->setEnabled(linked || sending);
    SendButton->setText(sending ? QStringLiteral("Stop Send") : QStringLiteral("Start Send"));
}

// Runs an action and reports an EError instead of letting it reach Qt's event loop. Statements in
// the body after the one that raised are skipped, which KeyPressed relies on; other exception
// types pass through.
void TMessageForm::Guarded(const std::function<void()>& body)
{
    try {
        body();
    } catch (const EError& e) {
        e.Report();
    }
}

// --- received text ------------------------------------------------------

void TMessageForm::Append(const std::string& text)
{
    // The cast matters because char may be signed, and a byte above 127 would then compare as a
    // negative number. A text that starts with this byte is taken as a signal as a whole: nothing
    // of it is queued, logged or drawn.
    if (!text.empty() && static_cast<uint8_t>(text[0]) == kComTermReady) {
        // On the thread that reads the link: its next terminal request must see it.
        if (TerminalConnection* c = controller_.Connection())
            c->ConfirmTerminalByte();
        return;
    }
    {
        // The mutex covers both the text and the flag. Were they changed separately, a drain could
        // empty the queue between the two steps and leave text waiting with no drain posted.
        std::lock_guard<std::mutex> lock(pendingMutex_);
        pending_ += text;
        if (drainPosted_)
            return;  // a drain is on its way and takes this text too, in order
        drainPosted_ = true;
    }
    // Also on the window's own thread the text waits for the event loop: the
    // messages of one receive chunk, or of a whole flood, are drawn at once.
    QMetaObject::invokeMethod(this, &TMessageForm::Drain, Qt::QueuedConnection);
}

// Takes the whole queue in one swap. Methods that depend on what has been received call this
// directly first; the drain already posted then finds an empty queue and does nothing.
void TMessageForm::Drain()
{
    std::string text;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        text.swap(pending_);
        drainPosted_ = false;
    }
    // Drawing happens after the lock is released, so the thread that reads the link isn't held up
    // by it, and code reached from AppendNow may call Append without locking the same mutex twice.
    if (!text.empty())
        AppendNow(text);
}

// Counts the bytes still queued. Text that Drain has already taken is not included, even if it is
// still being drawn.
size_t TMessageForm::PendingBytes()
{
    std::lock_guard<std::mutex> lock(pendingMutex_);
    return pending_.size();
}

void TMessageForm::AppendNow(const std::string& text)
{
    // The hook gets the text before the controller decides whether it is shown, so it also
    // receives text the window doesn't display.
    if (ReceivedTextHook)
        ReceivedTextHook(text);
    TerminalUpdate update;
    const bool wasLogging = controller_.Logging();
    const bool shown = controller_.Receive(text, update);
    // This check comes before the return for text that isn't shown, so a failed write is reported
    // in that case too. Asking whether a log was running beforehand keeps an earlier failure from
    // being reported again when no log runs.
    if (wasLogging && controller_.LogFailed())
        LogFailed();
    if (!shown)
        return;
    if (update.beep)
        QApplication::beep();
    // The editor's lines must be in place before the stamps, because margin texts are set by line
    // number. ShowCursor comes last, since it needs the final lines and the padded cursor row.
    ApplyUpdate(update);
    FollowStamps(update);
    if (HexButton->isChecked())
        ShowHex();
    // isHidden is true for a window that was hidden explicitly, not for one that is out of sight
    // because its parent is. Closing the window therefore lasts until the next text that is shown.
    if (isHidden())
        show();
    ShowCursor();
}

// Keeps one time string per view line by replaying the line operations ApplyUpdate made on the
// editor. Rows count from 1 and stamps_ from 0. The time is that of the drawing, so the rows of
// one drain share it.
void TMessageForm::FollowStamps(const TerminalUpdate& u)
{
    using K = TerminalViewOp::Kind;
    for (const TerminalViewOp& op : u.ops) {
        switch (op.kind) {
        case K::AddLines:
            // New lines start with an empty stamp, which means no text has been received there
            // yet.
            stamps_.resize(stamps_.size() + static_cast<size_t>(op.count));
            break;
        case K::ScrollLines: {
            const size_t size = stamps_.size();
            // With 25 stamps and a count of 2, the first two are erased and the resize below adds
            // two empty ones at the end, so the number of stamps stays 25.
            const size_t n = std::min(static_cast<size_t>(op.count), size);
            stamps_.erase(stamps_.begin(), stamps_.begin() + static_cast<std::ptrdiff_t>(n));
            stamps_.resize(size);
            break;
        }
        case K::InsertLine:
            // A row past the end is clamped, so the new stamp is then added at the end instead of
            // beyond the vector.
            stamps_.insert(stamps_.begin() + std::min<std::ptrdiff_t>(op.row - 1, std::ssize(stamps_)), QString());
            break;
        case K::DeleteLine:
            if (op.row >= 1 && op.row <= std::ssize(stamps_))
                stamps_.erase(stamps_.begin() + (op.row - 1));
            break;
        case K::Clear:
            stamps_.clear();
            break;
        }
    }
    // Brings the list to the screen's line count whatever the operations did; after a Clear, for
    // example, it grows again from nothing here.
    stamps_.resize(static_cast<size_t>(controller_.Screen().ViewLines()));
    const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    for (int row : u.changedRows)
        if (row >= 1 && row <= std::ssize(stamps_))
            stamps_[static_cast<size_t>(row - 1)] = now;
    // Stamps are recorded even while the margin is closed, so turning Times on later also shows
    // when the earlier lines came.
    if (!TimeButton->isChecked())
        return;
    if (!u.ops.empty() || u.changedRows.size() > kRebuildRows) {
        ShowStamps();  // lines moved: every margin text is written again
    } else {
        for (int row : u.changedRows)
            Message->setMarginText(row - 1, stamps_[static_cast<size_t>(row - 1)], Sci::STYLE_LINENUMBER);
    }
}

// The margin is cleared first because lines with an empty stamp are skipped below and would
// otherwise keep the text of the line that stood there before.
void TMessageForm::ShowStamps()
{
    Message->clearMarginText();
    for (size_t i = 0; i < stamps_.size(); ++i)
        if (!stamps_[i].isEmpty())
            Message->setMarginText(static_cast<int>(i), stamps_[i], Sci::STYLE_LINENUMBER);
}

void TMessageForm::TimeToggled(bool on)
{
    Drain();
    if (on) {
        // The sample has the length of a stamp, 12 characters, plus a space that keeps the time
        // off the text.
        Message->setMarginWidth(kTimeMargin, QStringLiteral("00:00:00.000 "));
        ShowStamps();
    } else {
        Message->clearMarginText();
        Message->setMarginWidth(kTimeMargin, 0);
    }
}

void TMessageForm::HexToggled(bool on)
{
    Drain();
    HexView->setVisible(on);
    if (on)
        ShowHex();
}

// Writes the entire dump again on each call. The editor refuses changes while it is read-only, so
// that is lifted around the write.
void TMessageForm::ShowHex()
{
    const std::string text = controller_.HexDump().Text();
    HexView->setReadOnly(false);
    HexView->SendScintilla(Sci::SCI_SETTEXT, static_cast<uintptr_t>(0), text.c_str());
    HexView->setReadOnly(true);
    const int lines = HexView->lines();
    // Scrolls to the line before the last: with 10 lines that is index 8. A view of one line uses
    // index 0.
    HexView->ensureLineVisible(lines > 1 ? lines - 2 : 0);
}

bool TMessageForm::Find(bool forward)
{
    // Draws the waiting text first, so that it can be found too and doesn't move the selection
    // between this search and its result.
    Drain();
    const QString text = FindText->text();
    if (text.isEmpty())
        return false;
    // The view holds bytes: a character above 255 is in no line (the editor
    // would search for '?' in its place).
    if (CTerminalController::FirstUnsendable(text.toStdU16String()) != std::u16string::npos) {
        QApplication::beep();
        return false;
    }
    // With -1 the editor starts at its caret. That stands behind the last match or the cursor
    // cell, so a forward search goes on from there and doesn't find the same match again.
    int line = -1, index = -1;
    if (!forward) {
        // Backwards from the start of the selection (the last match or the cursor cell).
        int lineTo, indexTo;
        Message->getSelection(&line, &index, &lineTo, &indexTo);
        if (line < 0)
            Message->getCursorPosition(&line, &index);
    }
    // The search takes the text literally, ignores case, accepts parts of words and wraps around
    // at the end. Wrapping matters because the caret usually stands near the bottom, so a first
    // forward search soon continues from the top.
    const bool found = Message->findFirst(text, false, false, false, true, forward, line, index, true);
    if (!found)
        QApplication::beep();
    return found;
}

// Brings the editor in line with the screen: first the line operations in their order, then the
// texts of the changed rows, last the cursor row. The screen already holds the final state, so row
// texts may be written only after the lines have been moved.
void TMessageForm::ApplyUpdate(const TerminalUpdate& u)
{
    using K = TerminalViewOp::Kind;
    Message->setReadOnly(false);
    // Above this many changed rows the view is written in one go. The operations can be skipped,
    // as the screen's lines already contain their effect.
    if (u.changedRows.size() > kRebuildRows) {
        RebuildView();
        Message->setReadOnly(true);
        return;
    }
    for (const TerminalViewOp& op : u.ops) {
        const long lines = Message->SendScintilla(Sci::SCI_GETLINECOUNT);
        switch (op.kind) {
        case K::AddLines: {
            // Each line feed at the end of the text adds one line, so count feeds add count empty
            // lines.
            const std::string feeds(static_cast<size_t>(op.count), '\n');
            Message->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(feeds.size()), feeds.c_str());
            break;
        }
        case K::ScrollLines: {
            // With 25 lines and a count of 3, the text up to line index 3 is deleted and 3 feeds
            // bring the 22 lines left back to 25. With a count of 30, n is 25 and everything goes;
            // an empty editor still has one line, so 24 feeds are enough.
            const long n = std::min<long>(op.count, lines);
            const long end = n < lines ? Message->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(n))
                                       : Message->SendScintilla(Sci::SCI_GETLENGTH);
            Message->SendScintilla(Sci::SCI_DELETERANGE, 0UL, end);
            const std::string feeds(static_cast<size_t>(n < lines ? n : n - 1), '\n');
            Message->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(feeds.size()), feeds.c_str());
            // The result may be 0 or negative when the cursor's row has scrolled out. The range
            // check further down then leaves that row alone.
            shownCursorRow_ -= op.count;
            break;
        }
        case K::InsertLine: {
            // A line feed at the start of the row pushes its text down and leaves an empty line in
            // its place. A cursor cell on that row or below moves down with it.
            const long at = Message->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(op.row - 1));
            Message->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<uintptr_t>(at), "\n");
            if (op.row <= shownCursorRow_)
                ++shownCursorRow_;
            break;
        }
        case K::DeleteLine: {
            const unsigned long line = static_cast<unsigned long>(op.row - 1);
            long from = Message->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
            long to = Message->SendScintilla(Sci::SCI_POSITIONFROMLINE, line + 1);
            // With 3 lines and row 3, the range runs from the end of line index 1 to the end of
            // the text. If row 1 is the sole line, just its text goes, because the editor keeps at
            // least one line.
            if (op.row >= lines) {
                // The last line: the line feed before it goes with it.
                to = Message->SendScintilla(Sci::SCI_GETLENGTH);
                from = op.row > 1 ? Message->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line - 1) : 0;
            }
            Message->SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(from), to - from);
            // 0 stands for no row: the line that held the cursor cell is gone, so no text has to
            // be restored for it.
            if (op.row == shownCursorRow_)
                shownCursorRow_ = 0;
            else if (op.row < shownCursorRow_)
                --shownCursorRow_;
            break;
        }
        case K::Clear:
            Message->SendScintilla(Sci::SCI_CLEARALL);
            shownCursorRow_ = 0;
            break;
        }
    }
    const CTerminalScreen& screen = controller_.Screen();
    for (int row : u.changedRows)
        SetViewLine(row, screen.Line(row));
    // The row that carried the cursor cell before gets its own text back.
    if (shownCursorRow_ >= 1 && shownCursorRow_ <= screen.ViewLines() && shownCursorRow_ != screen.CursorRow())
        SetViewLine(shownCursorRow_, screen.Line(shownCursorRow_));
    // The cursor row shows a cell under the cursor even past the line's end.
    std::string cursorLine = screen.Line(screen.CursorRow());
    // Columns count from 1, so a cursor in column 10 needs 10 characters. A line of 4 gets 6
    // spaces, in the view but not in the screen's own line, which is why the old cursor row is
    // rewritten above once the cursor leaves it.
    if (cursorLine.size() < static_cast<size_t>(screen.CursorCol()))
        cursorLine.resize(static_cast<size_t>(screen.CursorCol()), ' ');
    SetViewLine(screen.CursorRow(), cursorLine);
    shownCursorRow_ = screen.CursorRow();
    Message->setReadOnly(true);
}

// Writes the view from the screen alone. Feeds go between the lines and not after the last, so the
// editor ends up with ViewLines() lines. The caller must have lifted read-only.
void TMessageForm::RebuildView()
{
    const CTerminalScreen& screen = controller_.Screen();
    std::string text;
    for (int row = 1; row <= screen.ViewLines(); ++row) {
        if (row > 1)
            text += '\n';
        text += screen.Line(row);
        if (row == screen.CursorRow() && screen.Line(row).size() < static_cast<size_t>(screen.CursorCol()))
            text.append(static_cast<size_t>(screen.CursorCol()) - screen.Line(row).size(), ' ');
    }
    Message->SendScintilla(Sci::SCI_SETTEXT, static_cast<uintptr_t>(0), text.c_str());
    shownCursorRow_ = screen.CursorRow();
}

// Replaces the text of one row and leaves its line end, so the number of lines stays the same as
// long as the text has no line feed. The row counts from 1 and must exist, and the editor must be
// writable.
void TMessageForm::SetViewLine(int row, const std::string& text)
{
    const unsigned long line = static_cast<unsigned long>(row - 1);
    const long from = Message->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    const long to = Message->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    Message->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    Message->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(text.size()), text.c_str());
}

void TMessageForm::ShowCursor()
{
    const CTerminalScreen& screen = controller_.Screen();
    const long lines = Message->SendScintilla(Sci::SCI_GETLINECOUNT);
    // The last line is brought into view before the cursor is selected, so the view follows the
    // newest output and then makes sure the cursor can be seen.
    Message->ensureLineVisible(static_cast<int>(lines - 1));
    // One byte is one column here, so the position is plain addition. If the cursor's line starts
    // at 20 and the column is 5, the selection runs from 24 to 25; the padding in ApplyUpdate and
    // RebuildView makes sure that character exists.
    const long at = Message->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(screen.CursorRow() - 1)) +
                    screen.CursorCol() - 1;
    Message->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(at), at + 1);
}

void TMessageForm::Clear()
{
    // Text that arrived before is shown (and logged) before the screen empties.
    Drain();
    if (TextBreakHook)
        TextBreakHook();
    controller_.Clear();
    Message->setReadOnly(false);
    Message->SendScintilla(Sci::SCI_CLEARALL);
    Message->setReadOnly(true);
    Message->clearMarginText();
    // An emptied editor still has one line, so there is one empty stamp, and the cursor row set
    // below is 1.
    stamps_.assign(1, QString());
    // Must follow the controller's Clear, as the hex view is drawn from the controller's dump.
    if (HexButton->isChecked())
        ShowHex();
    shownCursorRow_ = 1;
    SendText->clear();
}

// --- typed input ----------------------------------------------------------

void TMessageForm::SendTextReturn()
{
    // A copy is taken because the box may be emptied below before the text is handed to SendLine.
    const QString typed = SendText->text();
    const std::u16string text = typed.toStdU16String();
    const size_t refused = CTerminalController::FirstUnsendable(text);
    if (refused == std::u16string::npos || !controller_.Connection()) {
        SendText->clear();
    } else {
        // Nothing of the line is sent: it stays, with the character that cannot go selected.
        const int at = static_cast<int>(refused);
        // Positions are in UTF-16 units, the same in both strings. For "ab" followed by a
        // surrogate pair, the refused position is 2 and two units are selected, so the user
        // replaces the whole character.
        const bool pair = typed[at].isHighSurrogate() && at + 1 < typed.size() && typed[at + 1].isLowSurrogate();
        SendText->setSelection(at, pair ? 2 : 1);
    }
    Guarded([&] { controller_.SendLine(text); });
}

// Sends one character and then shows it in the box.
void TMessageForm::KeyPressed(const QString& key)
{
    // The box shows the last key sent: a key that is refused leaves it as it was.
    bool sent = false;
    Guarded([&] {
        controller_.SendKey(key.toStdU16String());
        // Reached only if SendKey didn't raise an EError. Without a connection the flag stays
        // false as well, so in both cases the box is left alone.
        sent = controller_.Connection() != nullptr;
    });
    if (!sent)
        return;
    // A control character such as Enter, or one made of two units, is sent but leaves the box
    // empty. setText doesn't emit textEdited, so the handler that restores the box isn't triggered
    // by this.
    keyShown_ = key.size() == 1 && key[0].isPrint() ? key : QString();
    KeyBox->setText(keyShown_);
}

bool TMessageForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == KeyBox && event->type() == QEvent::KeyPress) {
        // Every key with a character is sent at once; others (arrows, shift) go to the box.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Backspace and Enter carry a character too, so they are sent instead of editing the box.
        // Returning true keeps the key from the line edit, which would otherwise insert it a
        // second time.
        if (!text.isEmpty()) {
            for (const QString& key : Characters(text))
                KeyPressed(key);
            return true;
        }
    }
    if (watched == KeyBox && event->type() == QEvent::InputMethod) {
        // A character composed by the input method is a key like any other.
        const QString text = static_cast<QInputMethodEvent*>(event)->commitString();
        for (const QString& key : Characters(text))
            KeyPressed(key);
        // Also returned when nothing was committed, so the unfinished text of a composition
        // doesn't appear in the box.
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}

// --- buttons --------------------------------------------------------------

void TMessageForm::ResetClick()
{
    if (!controller_.Connection())
        return;
    // The break is made before the reset, so that output of the restarted program isn't joined to
    // a line the old run left open.
    ProgramRestarting();
    Guarded([&] { controller_.ResetModule(); });
}

void TMessageForm::ProgramRestarting()
{
    // What the program printed before ends there, also a line left without its end.
    Drain();
    if (TextBreakHook)
        TextBreakHook();
}

// Returns an empty path when the user cancels. The folder belongs to the caller and changes only
// after a choice, so saving, logging and sending each reopen where they were last used.
QString TMessageForm::ChooseFile(QString& folder, bool forWriting)
{
    QString path;
    if (forWriting) {
        path = prompter_->SaveFileName(this, folder, QString(), QString(), QString());
    } else {
        const QStringList files = prompter_->OpenFileNames(this, folder, QString(), QString());
        if (!files.isEmpty())
            path = files.first();
    }
    if (!path.isEmpty())
        folder = QFileInfo(path).absolutePath();
    return path;
}

void TMessageForm::SaveDisplayClick()
{
    // The file is written from the controller's state, so text still in the queue has to reach it
    // first.
    Drain();
    const QString path = ChooseFile(saveFolder_, true);
    if (path.isEmpty())
        return;
    if (!controller_.SaveDisplay(Local(path)))
        prompter_->Message(this, QStringLiteral("Error"), QStringLiteral("Unable to write file"), QMessageBox::Warning);
}

void TMessageForm::LogClick()
{
    // Puts the boundary of the log at the click: text that arrived before a start stays out of the
    // file, and text that arrived before a stop still goes in.
    Drain();
    if (controller_.Logging()) {
        controller_.StopLog();
    } else if (controller_.Connection()) {
        const QString path = ChooseFile(logFolder_, true);
        if (!path.isEmpty() && !controller_.StartLog(Local(path)))
            prompter_->Message(this, QStringLiteral("Error"), QStringLiteral("Unable to write file"),
                               QMessageBox::Warning);
    }
    UpdateStates();
}

// The button is updated before the message, so it already shows the log's state while the user
// reads it.
void TMessageForm::LogFailed()
{
    UpdateStates();
    prompter_->Message(this, QStringLiteral("Error"), QStringLiteral("Unable to write file"), QMessageBox::Warning);
}

void TMessageForm::SendClick()
{
    if (controller_.Sending()) {
        // Stopping by hand takes the same path as the end of the file.
        SendFileFinished();
        return;
    }
    if (!controller_.Connection())
        return;
    const QString path = ChooseFile(sendFolder_, false);
    if (path.isEmpty())
        return;
    // Both inputs and the remembered key are emptied, as UpdateStates locks the boxes while the
    // file is being sent.
    SendText->clear();
    KeyBox->clear();
    keyShown_.clear();
    // Set only when StartSend returns false. If it raises an EError the flag stays false and
    // Guarded has already reported it, so the user gets one message and not two.
    bool unreadable = false;
    Guarded([&] { unreadable = !controller_.StartSend(Local(path)); });
    UpdateStates();
    if (unreadable) {
        prompter_->Message(this, QStringLiteral("Error"), QStringLiteral("Unable to read file"), QMessageBox::Warning);
        FinishSend();
    }
}

// May be called from a thread other than the window's. Widgets may be touched only on their own
// thread, so in that case the work is queued to the event loop.
void TMessageForm::SendFileFinished()
{
    if (QThread::currentThread() == thread())
        FinishSend();
    else
        QMetaObject::invokeMethod(this, &TMessageForm::FinishSend, Qt::QueuedConnection);
}

// Must run on the window's thread. The controller ends the send first, because UpdateStates reads
// its state to unlock the inputs and name the button.
void TMessageForm::FinishSend()
{
    controller_.SendFileFinished();
    UpdateStates();
}

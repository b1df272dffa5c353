// The terminal window: text in pieces from another thread, typed lines and keys, log, save, send, and a real module.
// The virtual module names a member "slots", which Qt's headers make a keyword.
#include "vm/virtual_port.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <chrono>
#include <thread>

#include "app/eerror.h"
#include "app/status.h"
#include "device/terminal_connection.h"
#include "device/tsxcomm.h"
#include "teditor_form.h"
#include "ide_test_support.h"
#include "virtual_module_window.h"
#include "linker/ctov_linker.h"
#include "terminal/terminal_window.h"
#include "terminal/tmessage_form.h"

namespace {

// Keeps the status lines.
struct LineSink : StatusSink {
    // Only the text is compared, so the link info is dropped.
    void AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo>) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// A link that records what the window asks of it.
struct RecordingConnection : TerminalConnection {
    // Takes bytes until room is reached, then throws as a full queue would. With room 2, "abc"
    // leaves "ab" in bytes and the third call throws.
    void QueueTerminalByte(uint8_t b) override
    {
        if (static_cast<int>(bytes.size()) >= room)
            throw EError(ecIDE, 53);
        bytes.push_back(static_cast<char>(b));
    }
    // A test may lower this; init assigns a fresh object, which brings back 1000 and zeroes the
    // counters.
    int room = 1000;  // bytes the queue takes
    void ConfirmTerminalByte() override { ++confirms; }
    void SendNoTerminalByte() override { ++nones; }
    void SetSendFile(SendFileSlot* s) override { slot = s; }
    void ResetModule() override { ++resets; }
    void ClosePort() override {}
    std::string bytes;
    int confirms = 0, nones = 0, resets = 0;
    // Points at the slot handed over by SetSendFile, so a test can see whether the window has a
    // file open for sending.
    SendFileSlot* slot = nullptr;
};

// The marker tells a file that cannot be opened from one that is empty, which gives an empty
// array.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

// Tests the terminal window through its public widgets and actions. Most tests put text in with
// feed and read the view back with viewLine, while what the window sends out ends up in the
// recording link. The last test swaps that link for a real one to a virtual module. Rows in
// viewLine count from 1, but selections and editor lines count from 0.
class TerminalTest : public QObject {
    Q_OBJECT
    TestPrompter prompter;
    // Declared before the form, as is the prompter: members are destroyed in reverse order, so the
    // form that points to both goes first.
    RecordingConnection link;
    std::unique_ptr<TMessageForm> form;
    QTemporaryDir dir;

    // View line row (1-based) without its line end.
    QString viewLine(int row) const
    {
        // The editor counts lines from 0 and returns a line with its line end, which is stripped
        // here. Blanks stay, so the cursor cell after the text shows up as a trailing blank: "end"
        // reads as "end ".
        QString text = form->Message->text(row - 1);
        while (text.endsWith('\n') || text.endsWith('\r'))
            text.chop(1);
        return text;
    }
    int viewLines() const { return form->Message->lines(); }
    // Received text is drawn when the event loop runs.
    void feed(const std::string& text)
    {
        form->Append(text);
        QCoreApplication::processEvents();
    }

private slots:
    // Replaces the link and the prompter while no form exists to use them, then connects the new
    // form. Answers, messages and counts from an earlier test are gone.
    void init()
    {
        link = RecordingConnection();
        prompter = TestPrompter();
        form = std::make_unique<TMessageForm>(nullptr, &prompter);
        form->SetConnection(&link);
    }
    // The form lets go of its link before it is destroyed.
    void cleanup()
    {
        form->SetConnection(nullptr);
        form.reset();
    }

    void captionsAndHints()
    {
        QCOMPARE(form->windowTitle(), QString("Corvane Terminal"));
        const std::pair<QAction*, const char*> buttons[] = {
            {form->ClearMessage, "Clear|Clear the message window"},
            {form->CopyMessage, "Copy|Copy the currently selected message"},
            {form->CloseMessage, "Close|Close the message window"},
            {form->ResetButton, "Reset|Reset the Corvane Vorla"},
            {form->SaveDisplayButton, "Save Display|Save display content to file"},
            {form->LogButton, "Start Log|Write all received data to file"},
            {form->SendButton, "Start Send|Send file to the Corvane Vorla"},
        };
        // Text and tool tip are joined so that one comparison covers both and a failure shows
        // which button it was.
        for (const auto& [action, expected] : buttons)
            QCOMPARE(action->text() + "|" + action->toolTip(), QString(expected));
        QVERIFY(form->MessageEnabled->isChecked());
        QCOMPARE(form->MessageEnabled->text(), QString("Enabled"));
        QCOMPARE(form->SendText->maxLength(), 200);
        QCOMPARE(form->SendText->toolTip(), QString("Enter text here"));
        QCOMPARE(form->KeyBox->toolTip(), QString("Enter keypress here"));
        QVERIFY(form->Message->isReadOnly());
    }

    // Text handed over from a worker thread in small pieces lands in order,
    // wraps after column 200, and the cursor cell follows the last piece.
    void piecesFromAWorkerThreadLandInOrder()
    {
        QVERIFY(form->isHidden());
        // The carriage return puts X over the a, giving "Xb". The 201 letters go in as 28 pieces
        // of 7 and one of 5, so the wrap after column 200 falls inside a piece and leaves one w
        // for row 3.
        std::thread worker([this] {
            const std::string pieces[] = {"ab", "\rX", "\n"};
            for (const std::string& p : pieces)
                form->AppendTerminalText(p);
            const std::string wide(201, 'w');
            for (size_t at = 0; at < wide.size(); at += 7)
                form->AppendTerminalText(wide.substr(at, 7));
            form->AppendTerminalText("\nend");
        });
        // The window is drawn on this thread, whose event loop does not run before the
        // QTRY_COMPARE below, so all the pieces are waiting by then.
        worker.join();
        QTRY_COMPARE(viewLine(4), QString("end "));  // and the cursor cell
        QVERIFY(form->isVisible());
        QCOMPARE(viewLines(), 4);
        QCOMPARE(viewLine(1), QString("Xb"));
        QCOMPARE(viewLine(2), QString(200, 'w'));
        QCOMPARE(viewLine(3), QString("w"));
        int lineFrom, indexFrom, lineTo, indexTo;
        form->Message->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        QCOMPARE(QList<int>({lineFrom, indexFrom, lineTo, indexTo}), QList<int>({3, 3, 3, 4}));
    }

    void aFloodOfLinesScrollsAndKeepsTheLastRowsInOrder()
    {
        std::thread worker([this] {
            for (int i = 0; i < 400; ++i)
                form->AppendTerminalText(std::to_string(i) + "\n");
        });
        worker.join();
        // 400 lines and the empty row after them make 401 rows, of which the last 300 stay. The
        // numbers 0 to 100 scroll out, so row 1 holds 101 and row 299 holds 399.
        QTRY_COMPARE(viewLine(299), QString("399"));
        QCOMPARE(viewLines(), 300);
        for (int row = 1; row < 300; ++row)
            QCOMPARE(viewLine(row), QString::number(100 + row));
        QCOMPARE(viewLine(300), QString(" "));  // the cursor cell

        // One more line scrolls the view by one edit; the cell moves along.
        feed("\nZ");
        QCOMPARE(viewLines(), 300);
        QCOMPARE(viewLine(1), QString("102"));
        QCOMPARE(viewLine(298), QString("399"));
        // The cell's blank must go from the row the cursor left, or this row would read as one
        // blank.
        QCOMPARE(viewLine(299), QString(""));
        QCOMPARE(viewLine(300), QString("Z "));
    }

    // However long a program prints, the view holds at most the screen's
    // rows and keeps no undo history of its edits.
    void aLongRunHoldsBoundedMemory()
    {
        // Each piece has more lines than the screen has rows, so nothing of the old view survives
        // a drain. The second loop adds one line at a time to take the other way of updating the
        // view.
        const std::string line(60, 'x');
        std::string piece;
        for (int i = 0; i < 500; ++i)
            piece += line + "\n";
        for (int i = 0; i < 200; ++i)  // 100,000 lines, each drain a whole rebuild
            feed(piece);
        for (int i = 0; i < 1000; ++i)  // a line a drain: the view is edited in place
            feed(line + "\n");
        QCOMPARE(viewLines(), CTerminalScreen::MaxRows);
        // Room for full rows with one line end each. The rows printed here take 61 characters, so
        // the limit fails on piled-up text, not on a small difference.
        QVERIFY(form->Message->length() <= CTerminalScreen::MaxRows * (CTerminalScreen::MaxCols + 1));
        form->Message->setReadOnly(false);  // a read-only view hides its undo history
        const bool undoKept = form->Message->isUndoAvailable();
        form->Message->setReadOnly(true);
        QVERIFY(!undoKept);
        // Everything handed over has been drained; nothing is left waiting behind the view.
        QCOMPARE(form->PendingBytes(), size_t(0));
    }

    void controlCodesRedrawOnlyWhatTheyChange()
    {
        feed("one\ntwo\nthree");
        // After "three" the cursor is in row 3, column 6. \x05 moves it up one row and keeps the
        // column, and \x0E opens an empty row there, so "new" lands after five blanks.
        feed("\x05\x0E" "new");  // a line inserted above "two"
        // \x01 takes the cursor to the first row and \x0F deletes that row, so the rows below move
        // up.
        feed("\x01\x0F");         // "one" deleted
        QCOMPARE(viewLines(), 3);
        QCOMPARE(viewLine(1), QString("     new"));
        QCOMPARE(viewLine(2), QString("two"));
        QCOMPARE(viewLine(3), QString("three"));
        // \x10 empties the screen and starts again at the top. The literal is split because a hex
        // escape takes every hex digit that follows, and the f of "fresh" is one.
        feed("\x10" "fresh");
        QCOMPARE(viewLines(), 1);
        QCOMPARE(viewLine(1), QString("fresh "));  // and the cursor cell
    }

    // \x14 asks the link for a confirmation, and the text after it in the same piece is not drawn.
    // Text that arrives while the box is unchecked is lost, not kept for later: after checking it
    // again only "shown" appears. Neither kind opens the window.
    void confirmationAndDisabledTextAreNotShown()
    {
        feed("\x14" "hidden");
        QCOMPARE(link.confirms, 1);
        QCOMPARE(viewLine(1), QString(""));
        form->MessageEnabled->setChecked(false);
        feed("dropped");
        QCOMPARE(viewLine(1), QString(""));
        QVERIFY(form->isHidden());
        form->MessageEnabled->setChecked(true);
        feed("shown");
        QCOMPARE(viewLine(1), QString("shown "));
    }

    // The line box sends its text on Return, with a line feed added, and then empties. The key box
    // sends each key at once and shows just the latest one; its Return sends a line feed alone.
    void typedLineAndKeysReachTheLink()
    {
        form->show();
        QTest::keyClicks(form->SendText, "hi");
        QTest::keyClick(form->SendText, Qt::Key_Return);
        QCOMPARE(link.bytes, std::string("hi\n"));
        QVERIFY(form->SendText->text().isEmpty());

        QTest::keyClick(form->KeyBox, 'x');
        QCOMPARE(form->KeyBox->text(), QString("x"));
        QTest::keyClick(form->KeyBox, 'y');
        QCOMPARE(form->KeyBox->text(), QString("y"));
        QTest::keyClick(form->KeyBox, Qt::Key_Return);
        QCOMPARE(link.bytes, std::string("hi\nxy\n"));
    }

    // The line carries bytes: a character above 255 is refused with a status line,
    // a typed line keeps it selected in the box, and the key box shows only what was sent.
    void aCharacterAbove255IsRefusedVisibly()
    {
        LineSink sink;
        StatusSink* previous = SetStatusSink(&sink);
        form->show();
        // Builds the event by hand because keyClick takes a plain char, while these characters
        // need the event's own text.
        const auto press = [this](const QString& text) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
            QApplication::sendEvent(form->KeyBox, &key);
        };
        // U+00E9 is 233, so it fits in one byte and is sent as \xe9.
        press(QString::fromUtf8("\u00e9"));
        QCOMPARE(form->KeyBox->text(), QString::fromUtf8("\u00e9"));
        press(QString::fromUtf8("\u20ac"));
        // The refused key leaves the box as it was, still showing the last character that went
        // out.
        QCOMPARE(form->KeyBox->text(), QString::fromUtf8("\u00e9"));
        QTest::keyClick(form->KeyBox, Qt::Key_Return);
        QCOMPARE(form->KeyBox->text(), QString());
        // This character takes two UTF-16 units. It must be reported once, as U+1F600, and not as
        // two halves.
        press(QString::fromUtf8("\U0001F600"));
        QCOMPARE(form->KeyBox->text(), QString());
        // Pasting into the key box neither sends nor shows anything, and it adds no status line:
        // the three lines counted below come from the two refused keys and the refused typed line.
        QGuiApplication::clipboard()->setText(QString::fromUtf8("\u20ac"));
        form->KeyBox->paste();
        QCOMPARE(form->KeyBox->text(), QString());
        QCOMPARE(link.bytes, std::string("\xe9\n"));

        form->SendText->setText(QString::fromUtf8("a\u20acb"));
        QTest::keyClick(form->SendText, Qt::Key_Return);
        // The line is checked before its first byte goes out, so not even the "a" was sent.
        QCOMPARE(link.bytes, std::string("\xe9\n"));
        QCOMPARE(form->SendText->text(), QString::fromUtf8("a\u20acb"));
        QCOMPARE(form->SendText->selectedText(), QString::fromUtf8("\u20ac"));
        // The refused character is selected, so typing replaces it: the line becomes "aeb" and
        // goes out whole.
        QTest::keyClick(form->SendText, 'e');
        QTest::keyClick(form->SendText, Qt::Key_Return);
        QCOMPARE(link.bytes, std::string("\xe9\naeb\n"));
        QVERIFY(form->SendText->text().isEmpty());
        // The sink is a local object, so the earlier one is put back before this one goes out of
        // scope.
        SetStatusSink(previous);

        QCOMPARE(sink.lines.size(), size_t(3));
        const char* named[] = {"`\u20ac' (U+20AC)", "`\U0001F600' (U+1F600)", "`\u20ac' (U+20AC)"};
        for (size_t i = 0; i < 3; ++i)
            QVERIFY2(sink.lines[i].find(std::string("The character ") + named[i] + " cannot be sent") != std::string::npos,
                     sink.lines[i].c_str());
    }

    // A full queue is reported as a status line; the rest of the line is lost.
    void aFullQueueIsReported()
    {
        LineSink sink;
        StatusSink* previous = SetStatusSink(&sink);
        // The third byte no longer fits. The failure is reported once, with no second report for
        // the line end, and the box is emptied all the same.
        link.room = 2;
        form->show();
        QTest::keyClicks(form->SendText, "abc");
        QTest::keyClick(form->SendText, Qt::Key_Return);
        SetStatusSink(previous);
        QCOMPARE(link.bytes, std::string("ab"));
        QVERIFY(form->SendText->text().isEmpty());
        QCOMPARE(sink.lines.size(), size_t(1));
        QVERIFY2(sink.lines[0].find("Terminal window queue overflowed.") != std::string::npos, sink.lines[0].c_str());
    }

    void withoutALinkInputIsDisabled()
    {
        form->SetConnection(nullptr);
        QVERIFY(!form->SendText->isEnabled());
        QVERIFY(!form->KeyBox->isEnabled());
        QVERIFY(!form->ResetButton->isEnabled());
        QVERIFY(!form->LogButton->isEnabled());
        QVERIFY(!form->SendButton->isEnabled());
        // Saving the display needs the screen alone, so it stays available without a link.
        QVERIFY(form->SaveDisplayButton->isEnabled());
        form->SetConnection(&link);
        QVERIFY(form->SendText->isEnabled());
        form->ResetButton->trigger();
        QCOMPARE(link.resets, 1);
    }

    // The log gets the text with each line feed written as CR LF and without the control codes
    // \x03 and \x07. Stopping it must first take in text that was appended but not yet drawn,
    // which is why the second piece goes in through Append and not feed.
    void logReceivesExactlyTheText()
    {
        const QString path = dir.filePath("terminal.log");
        prompter.saveAnswers = {path};
        form->LogButton->trigger();
        QCOMPARE(form->LogButton->text(), QString("Stop Log"));
        feed("one\n");
        form->Append("tw\x03o\x07");  // not drawn yet when the log stops: still logged
        form->LogButton->trigger();
        QCOMPARE(form->LogButton->text(), QString("Start Log"));
        feed("later");
        QCOMPARE(ReadFile(path), QByteArray("one\r\ntwo"));

        // The folder does not exist, so opening fails: the user gets a message and the button must
        // not switch to "Stop Log".
        prompter.saveAnswers = {dir.filePath("missing/terminal.log")};
        form->LogButton->trigger();
        QCOMPARE(prompter.messages, QStringList{"Error: Unable to write file"});
        QCOMPARE(form->LogButton->text(), QString("Start Log"));
    }

    // Each row is written with CR LF, the empty one and the unfinished last one too. The cursor
    // cell is not part of the screen, so no blank follows "cd".
    void saveDisplayWritesTheScreen()
    {
        feed("ab\n\ncd");
        const QString path = dir.filePath("screen.txt");
        prompter.saveAnswers = {path};
        form->SaveDisplayButton->trigger();
        QCOMPARE(ReadFile(path), QByteArray("ab\r\n\r\ncd\r\n"));
        form->SaveDisplayButton->trigger();  // cancelled: nothing happens
        // A folder cannot be opened as a file, which forces the write error. The message list
        // holds this one entry, so the cancelled save before it reported nothing.
        prompter.saveAnswers = {dir.path()};
        form->SaveDisplayButton->trigger();
        QCOMPARE(prompter.messages, QStringList{"Error: Unable to write file"});
    }

    void sendFileStatesAndItsEnd()
    {
        // A file that cannot be read leaves the window as it was: the button still offers to start
        // and typing stays enabled.
        prompter.openAnswers = {{dir.filePath("missing.txt")}};
        form->SendButton->trigger();
        QCOMPARE(prompter.messages, QStringList{"Error: Unable to read file"});
        QCOMPARE(form->SendButton->text(), QString("Start Send"));
        QVERIFY(form->SendText->isEnabled());

        const QString path = dir.filePath("send.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("abc");
        f.close();
        form->SendText->setText("half typed");
        prompter.openAnswers = {{path}};
        form->SendButton->trigger();
        QCOMPARE(form->SendButton->text(), QString("Stop Send"));
        // One call in all, made by the start that worked; the failed one above sent nothing to the
        // link.
        QCOMPARE(link.nones, 1);
        QVERIFY(link.slot && link.slot->HasFile());
        // A half-typed line is discarded when sending starts, and both input boxes stay disabled
        // until the file ends.
        QVERIFY(form->SendText->text().isEmpty());
        QVERIFY(!form->SendText->isEnabled());
        QVERIFY(!form->KeyBox->isEnabled());

        // The link reports the file's end from the thread that reads it.
        std::thread([this] { form->SendFileFinished(); }).join();
        // The call came from another thread, so the buttons change only once this thread's event
        // loop has run. The link keeps its slot pointer, but the slot no longer holds a file.
        QTRY_COMPARE(form->SendButton->text(), QString("Start Send"));
        QVERIFY(form->SendText->isEnabled());
        QVERIFY(!link.slot->HasFile());
    }

    // What one session leaves in Save Display's file and the log.
    QByteArray savedAndLogged(const QString& name)
    {
        // The name keeps the files of two sessions apart.
        const QString log = dir.filePath(name + ".log"), screen = dir.filePath(name + ".txt");
        prompter.saveAnswers = {log};
        form->LogButton->trigger();
        // The session overwrites a character, inserts a row, scrolls past 300 rows and deletes the
        // top row, so that a difference in any of these edits would show in the result.
        feed("one\ntwo\rT");
        feed("\x05\x0E" "ins\n");
        for (int i = 0; i < 310; ++i)
            feed("row " + std::to_string(i) + "\n");
        feed("\x01\x0F" "last");
        // Stopped before the file is read back, so that the whole log is on disk.
        form->LogButton->trigger();
        prompter.saveAnswers = {screen};
        form->SaveDisplayButton->trigger();
        return ReadFile(screen) + "|" + ReadFile(log);
    }

    void hexViewAndTimesChangeNeitherScreenNorLog()
    {
        QVERIFY(!form->HexButton->isChecked());
        QVERIFY(!form->TimeButton->isChecked());
        QVERIFY(form->HexView->isHidden());
        QCOMPARE(form->Message->marginWidth(TMessageForm::kTimeMargin), 0);
        // The first session runs with both extras off and is the measure for the second, which
        // repeats the same input with them on.
        const QByteArray plain = savedAndLogged("plain");
        const QString plainView = form->Message->text();
        QVERIFY(plain.contains("row 309\r\n"));

        // Without the clear the second session would start on the first one's rows, and the hex
        // dump would not begin with its bytes.
        form->ClearMessage->trigger();
        form->show();
        form->HexButton->setChecked(true);
        form->TimeButton->setChecked(true);
        QVERIFY(form->HexView->isVisible());
        QVERIFY(form->Message->marginWidth(TMessageForm::kTimeMargin) > 0);
        QCOMPARE(savedAndLogged("marked"), plain);
        QCOMPARE(form->Message->text(), plainView);

        // The hex view shows the bytes received since the clear; each shown line has its time.
        const std::string hex = form->Controller().HexDump().Text();
        // The dump holds the raw bytes: "one", 0A, "two", then the 0D that the screen used up as a
        // cursor move.
        QVERIFY(hex.starts_with("00000000  6F 6E 65 0A 74 77 6F 0D"));
        QCOMPARE(form->HexView->text(), QString::fromLatin1(hex.data(), static_cast<qsizetype>(hex.size())));
        const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$"));
        for (int row : {1, 2, 150}) {
            // A time such as 12:34:56.789 takes 12 characters, so 32 are enough, and the zero
            // filling ends the text.
            char stamp[32] = {};
            form->Message->SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, static_cast<unsigned long>(row - 1), stamp);
            QVERIFY2(time.match(QString::fromLatin1(stamp)).hasMatch(), qPrintable(QString::number(row) + ": " + stamp));
        }
        form->TimeButton->setChecked(false);
        QCOMPARE(form->Message->marginWidth(TMessageForm::kTimeMargin), 0);
        form->HexButton->setChecked(false);
        QVERIFY(form->HexView->isHidden());
    }

    void findWalksThroughTheViewBothWays()
    {
        form->show();
        feed("abc\nx abc\nnone\nABC!");
        // Returns start line, start index, end line and end index, so a match and its place are
        // checked together.
        auto selection = [this] {
            int lineFrom, indexFrom, lineTo, indexTo;
            form->Message->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
            return QList<int>({lineFrom, indexFrom, lineTo, indexTo});
        };
        form->FindText->setText("abc");
        QTest::keyClick(form->FindText, Qt::Key_Return);  // from the cursor, round to the top
        QCOMPARE(selection(), QList<int>({0, 0, 0, 3}));
        form->FindNextButton->trigger();
        QCOMPARE(selection(), QList<int>({1, 2, 1, 5}));
        form->FindNextButton->trigger();  // any case
        QCOMPARE(selection(), QList<int>({3, 0, 3, 3}));
        form->FindPreviousButton->trigger();
        QCOMPARE(selection(), QList<int>({1, 2, 1, 5}));
        form->FindPreviousButton->trigger();
        QCOMPARE(selection(), QList<int>({0, 0, 0, 3}));

        form->FindText->setText("absent");
        form->FindNextButton->trigger();
        // A failed search leaves the last match selected.
        QCOMPARE(selection(), QList<int>({0, 0, 0, 3}));
    }

    // The view holds bytes: a character above 255 is found nowhere, not taken for '?'.
    void findOfACharacterAbove255FindsNothing()
    {
        form->show();
        feed("a?b\n");
        form->FindText->setText(QString::fromUtf8("\u20ac"));
        form->FindNextButton->trigger();
        int lineFrom, indexFrom, lineTo, indexTo;
        form->Message->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        // Still the cursor cell in the empty second row, so nothing was found. Turned into
        // Latin-1, the euro sign would become '?' and match at index 1 of "a?b"; the search for a
        // real "?" below does select that place.
        QCOMPARE(QList<int>({lineFrom, indexFrom, lineTo, indexTo}), QList<int>({1, 0, 1, 1}));
        form->FindText->setText("?");
        form->FindNextButton->trigger();
        form->Message->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        QCOMPARE(QList<int>({lineFrom, indexFrom, lineTo, indexTo}), QList<int>({0, 1, 0, 2}));
    }

    void clearEmptiesTheViewAndTheTypedText()
    {
        feed("ab\ncd");
        form->SendText->setText("typed");
        form->ClearMessage->trigger();
        QCOMPARE(viewLines(), 1);
        QCOMPARE(viewLine(1), QString(""));
        QVERIFY(form->SendText->text().isEmpty());
        // The screen's cursor goes back to column 1 as well, so the next text starts at the left
        // edge and not after the old "cd".
        QCOMPARE(form->Controller().Screen().CursorCol(), 1);
        feed("x");
        QCOMPARE(viewLine(1), QString("x "));
    }

    // Installed in the main window: Messages shows it, Close hides it, and
    // the placement of the settings puts it.
    void mainWindowShowsAndPlacesIt()
    {
        TestSettings settings;
        TEditorFormServices services;
        services.prompter = &prompter;
        TEditorForm main(services);
        TMessageForm* message = InstallTerminalWindow(main);
        QCOMPARE(main.MessageForm, message);
        QVERIFY(message->isHidden());
        // Brings the actions up to date before one is used: triggering a disabled action does
        // nothing.
        main.ActionList1Update();
        main.action(ActionId::ShowMessage)->trigger();
        QVERIFY(message->isVisible());
        message->CloseMessage->trigger();
        QVERIFY(message->isHidden());

        TDesktopPlacement p;
        p.main = {10, 20, 600, 400};
        p.message = {611, 345, 373, 277};
        // The window is hidden at this point; the placement must set its geometry all the same.
        main.ApplyPlacement(p);
        QCOMPARE(message->geometry(), QRect(611, 345, 373, 277));
    }

    // A program on the virtual module reads a line typed in the window over a
    // real link; its answer shows in the view.
    void typedLineReachesAProgramOnTheModule()
    {
        CTOVLinker linker;
        linker.Link(LinkSettings{"TerminalEcho", {CORVANE_LIB_DIR, CORVANE_GUI_FIXTURES_DIR}});
        // Copies just the first ImageSize bytes, the part of the linker's buffer that belongs to
        // the program.
        std::vector<uint8_t> image(linker.Image().begin(), linker.Image().begin() + linker.ImageSize());
        VirtualPort port;
        TSXComm comm(port);
        CSXCommTerminalConnection connection(comm);
        // Linked both ways: the connection carries typed bytes from the form to the module, and
        // SetTerminal brings the program's output back to the form.
        form->SetConnection(&connection);
        comm.SetTerminal(form.get());
        port.SelectPort(1);
        comm.Probe(true);
        QVERIFY(port.Open());
        comm.DownloadTovFile(image.data(), image.size(), false);
        comm.Reset(true);
        comm.SetRunning(true);

        form->show();
        // Typed before the port is served, so the bytes wait in the link's queue until the program
        // asks for them.
        QTest::keyClicks(form->SendText, "hi there");
        QTest::keyClick(form->SendText, Qt::Key_Return);

        ServeWhileRunning(comm, port, 20);
        QVERIFY(!comm.IsRunning());
        // The answer has arrived but is drawn by the event loop, which has to run before the view
        // is read.
        QCoreApplication::processEvents();
        QCOMPARE(viewLine(1), QString("got HI THERE"));
        QCOMPARE(viewLine(2), QString(" "));
        // The port, the link and the connection are locals, while the form lives until cleanup.
        // Both directions are cut here so that the form holds no pointer to a destroyed
        // connection.
        comm.SetTerminal(nullptr);
        form->SetConnection(nullptr);
    }
};

// Supplies main with the application object that widgets need and runs each private slot that is a
// test. The .moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TerminalTest)
#include "terminal_test.moc"

// Find and replace on a real editor page: options, the replace-the-selection rule, scope and the no-page error.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <memory>

#include "app/eerror.h"
#include "app/status.h"
#include "search/tsearch_controller.h"
#include "search/tsearch_form.h"

namespace {

// Keeps the TLinInfo objects themselves by moving them in, so a test can look at category and
// number after the report. A report without info leaves a null entry.
class RecordingSink : public StatusSink {
public:
    void AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo> info) override
    {
        lines.push_back(text);
        infos.push_back(std::move(info));
    }
    std::vector<std::string> lines;
    std::vector<std::unique_ptr<TLinInfo>> infos;
};

}  // namespace

// Works the real search form by clicking its buttons and reads the result from the editor.
// Expected places are Scintilla positions, which are byte offsets from the start of the document;
// with the plain ASCII texts used here they equal character counts.
class SearchTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> window;
    QsciScintilla* editor = nullptr;  // null: no page open
    TSearchController* search = nullptr;
    RecordingSink sink;
    StatusSink* previousSink = nullptr;

    TSearchForm* form() { return search->Form(); }
    QString selected() { return editor->selectedText(); }
    // The first position is the anchor and the second the caret, so after select(4, 7) the caret
    // is at 7.
    void select(int from, int to) { editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, from, to); }
    long caret() { return editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS); }

private slots:
    void init()
    {
        window = std::make_unique<QWidget>();
        editor = new QsciScintilla(window.get());
        // The controller gets no editor pointer but two callbacks: one returns the editor or
        // throws, the other only tells whether a page is open. Both read the field when called, so
        // a test can close the page halfway.
        search = new TSearchController(
            window.get(),
            [this]() -> QsciScintilla* {
                if (!editor)
                    throw EError(ecIDE, 1, 54);
                return editor;
            },
            [this] { return editor != nullptr; });
        sink.lines.clear();
        previousSink = SetStatusSink(&sink);
    }
    void cleanup()
    {
        SetStatusSink(previousSink);
        window.reset();
    }

    void emptyTextDoesNothing()
    {
        editor->setText("alpha beta alpha");
        // Selects "beta". An empty search text must leave this selection as it is.
        select(6, 10);
        form()->SearchText->clear();
        QTest::mouseClick(form()->Find, Qt::LeftButton);
        QCOMPARE(selected(), QString("beta"));
        QCOMPARE(search->SearchMode(), 2);
    }

    void findSelectsAndAbsentTextCollapses()
    {
        editor->setText("one two one two");
        editor->setCursorPosition(0, 0);
        form()->SearchText->setText("two");
        QTest::mouseClick(form()->Find, Qt::LeftButton);
        QCOMPARE(selected(), QString("two"));
        QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 4L);
        QTest::mouseClick(form()->Find, Qt::LeftButton);
        // The text has "two" at 4 and 12. The second Find goes on behind the selected match
        // instead of finding it again.
        QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 12L);

        // Absent text: no message, the selection collapses to its end...
        select(4, 7);
        form()->SearchText->setText("three");
        QTest::mouseClick(form()->Find, Qt::LeftButton);
        QVERIFY(!editor->hasSelectedText());
        QCOMPARE(caret(), 7L);
        // ...and to its start backwards.
        select(4, 7);
        form()->Backwards->setChecked(true);
        QTest::mouseClick(form()->Find, Qt::LeftButton);
        QVERIFY(!editor->hasSelectedText());
        QCOMPARE(caret(), 4L);
        // Not finding the text is no error, so nothing goes to the status sink.
        QVERIFY(sink.lines.empty());
    }

    // The candidates are at 0 (Cat), 4, 11 (inside concat) and 15. Matching case rules out 0 and
    // whole words rule out 11, which leaves 4 and 15. With case ignored and the search from the
    // start, 0 is found.
    void caseAndWholeWordOptions()
    {
        editor->setText("Cat cat concat cat");
        form()->SearchText->setText("cat");
        form()->CaseSensitive->setChecked(true);
        form()->WholeWords->setChecked(true);
        editor->setCursorPosition(0, 0);
        QTest::mouseClick(form()->Find, Qt::LeftButton);
        QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 4L);
        QTest::mouseClick(form()->Find, Qt::LeftButton);
        QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 15L);
        form()->CaseSensitive->setChecked(false);
        form()->FromStart->setChecked(true);
        QTest::mouseClick(form()->Find, Qt::LeftButton);
        QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 0L);
    }

    void replaceAfterFindReplacesThatOccurrence()
    {
        editor->setText("x = a; y = a; z = a;");
        // The letter is at 4, 11 and 18. A caret at 7 skips the first, so Find selects the one at
        // 11.
        editor->setCursorPosition(0, 7);
        form()->SearchText->setText("a");
        form()->ReplacementText->setText("bb");
        QTest::mouseClick(form()->Find, Qt::LeftButton);
        QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 11L);
        QTest::mouseClick(form()->Replace, Qt::LeftButton);
        // Replace changed the selected occurrence at 11, not the next one at 18.
        QCOMPARE(editor->text(), QString("x = a; y = bb; z = a;"));
    }

    void replaceAllInsideTheSelectionOnly()
    {
        editor->setText("a a\na a\na a\n");
        // Each line takes 4 bytes with its line break, so 4 to 7 covers the second line without
        // the break.
        select(4, 7);  // the second line
        form()->SearchText->setText("a");
        form()->ReplacementText->setText("aa");  // holds the text it replaces
        form()->SelectionOnly->setChecked(true);
        QTest::mouseClick(form()->ReplaceAll, Qt::LeftButton);
        // The end of the scope has to move with the text. Replacing the "a" at 4 pushes the second
        // one from 6 to 7, where an end fixed at 7 would miss it.
        QCOMPARE(editor->text(), QString("a a\naa aa\na a\n"));
        editor->undo();
        QCOMPARE(editor->text(), QString("a a\na a\na a\n"));  // one undo step

        form()->EntireFile->setChecked(true);
        form()->FromStart->setChecked(true);
        // The caret is in the last line, so the changes in the first two lines show that the
        // search began at the start of the file.
        editor->setCursorPosition(2, 2);
        QTest::mouseClick(form()->ReplaceAll, Qt::LeftButton);
        QCOMPARE(editor->text(), QString("aa aa\naa aa\naa aa\n"));
    }

    void backwardsFindsMoveTowardsTheStart()
    {
        editor->setText("ab ab ab");
        // Position 8 is the end of the text. The matches are at 0, 3 and 6, so going backwards
        // Find reaches 6 and then 3.
        editor->setCursorPosition(0, 8);
        form()->SearchText->setText("ab");
        form()->ReplacementText->setText("X");
        form()->Backwards->setChecked(true);
        QTest::mouseClick(form()->Find, Qt::LeftButton);
        QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 6L);
        QTest::mouseClick(form()->Find, Qt::LeftButton);
        QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 3L);
        QTest::mouseClick(form()->Replace, Qt::LeftButton);  // the selected occurrence
        QCOMPARE(editor->text(), QString("ab X ab"));
        form()->FromStart->setChecked(true);  // backwards from the last line
        QTest::mouseClick(form()->ReplaceAll, Qt::LeftButton);
        // The last "ab" lies behind the caret's position after the Replace, so it is reached only
        // because the search starts at the end of the text.
        QCOMPARE(editor->text(), QString("X X X"));

        // A replacement that holds the text it replaces is not searched again.
        form()->SearchText->setText("X");
        form()->ReplacementText->setText("XX");
        QTest::mouseClick(form()->ReplaceAll, Qt::LeftButton);
        QCOMPARE(editor->text(), QString("XX XX XX"));
    }

    void fromFirstLineIgnoresTheCaret()
    {
        editor->setText("key\nother\nkey\n");
        // Puts the caret right behind the last "key". Find does not wrap around, so it selects
        // nothing.
        editor->setCursorPosition(2, 3);
        form()->SearchText->setText("key");
        QTest::mouseClick(form()->Find, Qt::LeftButton);  // from the cursor: nothing after it
        QVERIFY(!editor->hasSelectedText());
        form()->FromStart->setChecked(true);
        QTest::mouseClick(form()->Find, Qt::LeftButton);
        QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 0L);
    }

    void findAgainWorksWithTheWindowHidden()
    {
        editor->setText("go go go");
        editor->setCursorPosition(0, 0);
        search->FindAndReplaceExecute();
        QVERIFY(form()->isVisible());
        form()->SearchText->setText("go");
        QTest::mouseClick(form()->Close, Qt::LeftButton);
        QVERIFY(!form()->isVisible());
        // The search text is kept in the hidden form, so Find Again needs no visible window. From
        // a caret at 0 it first selects the match at 0 and then the one at 3.
        search->FindAgainExecute();
        QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 0L);
        search->FindAgainExecute();
        QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 3L);
        QVERIFY(!form()->isVisible());
    }

    void noPageReportsInternalError54()
    {
        search->FindAndReplaceExecute();
        form()->SearchText->setText("x");
        // Deleting the editor also takes it out of the window's children, so cleanup does not
        // delete it twice. The pointer must be cleared before the next click, because the
        // callbacks test it.
        delete editor;  // the last page closes; the window stays open
        editor = nullptr;
        // The click reaches the callback that throws. The error must end as one status line and
        // not leave the button's handler.
        QTest::mouseClick(form()->Find, Qt::LeftButton);
        QCOMPARE(sink.lines.size(), size_t(1));
        QVERIFY(QString::fromStdString(sink.lines[0]).contains("Internal IDE error (54)."));
        // The 54 in the text is the detail argument of the EError; its number is 1.
        QVERIFY(sink.infos[0] && sink.infos[0]->category == ecIDE && sink.infos[0]->number == 1);
        search->FindAgainExecute();  // with no page Find Again does nothing
        QCOMPARE(sink.lines.size(), size_t(1));
        QTest::mouseClick(form()->Close, Qt::LeftButton);
        QVERIFY(!form()->isVisible());
    }
};

QTEST_MAIN(SearchTest)
#include "search_test.moc"

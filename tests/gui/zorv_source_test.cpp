// Source documents: editing options from the settings, the shared highlighter, the font copy and the marks.
#include <Qsci/qscilexerjava.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/options.h"
#include "teditor_form.h"
#include "ide_test_support.h"
#include "tjava_highlighter.h"
#include "czorv_source.h"

namespace {
// Builds real editor forms and checks what their source documents take from the settings, how the
// shared highlighter colours them and how the form marks lines. Tests of settings change the
// process-wide Options or the settings store first and then create a form or document, because a
// document copies these values at its creation. MakeForm registers the form as the options view,
// and cleanup takes that registration back. Colours and fonts are read through each document's
// QsciLexerJava; the cast gives null if a document has another kind of lexer.
QsciLexerJava* Lexer(CZORVSource* d) { return qobject_cast<QsciLexerJava*>(d->lexer()); }
}  // namespace

class ZorvSourceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSettings> settings;
    TestPrompter prompter;

    // The form gets a pointer to the fixture's prompter, not one of its own, so it must not
    // outlive the fixture. Tests hold the form in a local unique_ptr, which ends with the test
    // function.
    std::unique_ptr<TEditorForm> MakeForm()
    {
        TEditorFormServices services;
        services.prompter = &prompter;
        auto form = std::make_unique<TEditorForm>(services);
        SetOptionsView(form.get());
        return form;
    }

private slots:
    // Qt Test calls init and cleanup around each test function and each data row, so every run
    // works with a TestSettings of its own.
    void init() { settings = std::make_unique<TestSettings>(); }
    void cleanup()
    {
        // The test's local form is already destroyed at this point, so the view must be cleared
        // before anything can reach the form through it.
        SetOptionsView(nullptr);
        settings.reset();
    }

    void tabWidthFollowsTheSettingIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("columns");
        // The setting is a list index, not a width: in these rows the width is the index plus 2,
        // so index 6 means 8 columns.
        QTest::newRow("0 gives 2") << 0 << 2;
        QTest::newRow("2 gives 4") << 2 << 4;
        QTest::newRow("6 gives 8") << 6 << 8;
    }
    void tabWidthFollowsTheSettingIndex()
    {
        QFETCH(int, index);
        QFETCH(int, columns);
        Options.TabWidth = index;
        auto form = MakeForm();
        CZORVSource* d = form->ActiveEditor();
        QCOMPARE(d->EditorTabWidth(), columns);
        QVERIFY(!d->indentationsUseTabs());
        // The tab key puts spaces into the text.
        Options.SmartTabs = 0;
        // Opened after SmartTabs is switched off, so Tab inserts the plain width: with index 2,
        // one key press in the empty text gives four spaces.
        CZORVSource* plain = form->NewDocument({});
        QTest::keyClick(plain, Qt::Key_Tab);
        QCOMPARE(plain->text(), QString(columns, ' '));
    }

    void editingOptionsAreCopiedAtCreation()
    {
        Options.AutoIndent = 0;
        Options.SmartDelete = 0;
        auto form = MakeForm();
        CZORVSource* before = form->ActiveEditor();
        before->setText("kept");  // a modified first page is not replaced
        QVERIFY(!before->autoIndent());
        QVERIFY(!before->backspaceUnindents());
        Options.AutoIndent = 1;
        Options.SmartDelete = 1;
        // Both switches change while the first document is open, so the new document must show the
        // new pair and the first one the old pair.
        CZORVSource* after = form->NewDocument({});
        QVERIFY(after->autoIndent());
        QVERIFY(after->backspaceUnindents());
        QVERIFY(!before->autoIndent());  // open documents keep theirs
    }

    void smartTabLinesUpWithTheLineAbove()
    {
        Options.SmartTabs = 1;
        auto form = MakeForm();
        CZORVSource* d = form->ActiveEditor();
        // Three letters and three blanks stand before "value", so it starts after six characters
        // and the smart tab has to fill six spaces.
        d->setText("int   value = 1;\n");
        // QScintilla counts lines and columns from 0, so this is the empty second line.
        // CaretColumn counts from 1, hence 7 after six spaces.
        d->setCursorPosition(1, 0);
        QTest::keyClick(d, Qt::Key_Tab);
        QCOMPARE(d->CaretColumn(), 7);  // under "value"
        QCOMPARE(d->text(1), QString(6, ' '));
    }

    void highlighterChangesShowInEveryDocumentAtOnce()
    {
        auto form = MakeForm();
        CZORVSource* a = form->ActiveEditor();
        a->setText("kept");  // a modified first page is not replaced
        CZORVSource* b = form->NewDocument({});
        // Defaults: comments grey italic, numbers navy, strings maroon.
        QCOMPARE(Lexer(a)->color(QsciLexerJava::Comment), QColor(0x80, 0x80, 0x80));
        QVERIFY(Lexer(a)->font(QsciLexerJava::Comment).italic());
        QCOMPARE(Lexer(a)->color(QsciLexerJava::Number), QColor(0x00, 0x00, 0x80));
        QCOMPARE(Lexer(a)->color(QsciLexerJava::DoubleQuotedString), QColor(0x80, 0x00, 0x00));
        // The options dialog (through the settings view) changes them.
        form->ApplyHighlighter(0x0000FF, false, 0x00FF00, true, 0xFF0000, 0x123456);
        // Both documents were open before the change and neither is reopened. Stored colours keep
        // red in the low byte: 0x0000FF is pure red, and 0x123456 reads as red 0x56, green 0x34,
        // blue 0x12.
        for (CZORVSource* d : {a, b}) {
            QCOMPARE(Lexer(d)->color(QsciLexerJava::Comment), QColor(0xFF, 0x00, 0x00));
            QVERIFY(!Lexer(d)->font(QsciLexerJava::CommentLine).italic());
            QCOMPARE(Lexer(d)->color(QsciLexerJava::CommentDoc), QColor(0x00, 0xFF, 0x00));
            QVERIFY(Lexer(d)->font(QsciLexerJava::CommentDoc).italic());
            QCOMPARE(Lexer(d)->color(QsciLexerJava::Number), QColor(0x00, 0x00, 0xFF));
            QCOMPARE(Lexer(d)->color(QsciLexerJava::DoubleQuotedString), QColor(0x56, 0x34, 0x12));
        }
    }

    void fontComesFromTheStoreForEachNewDocument()
    {
        auto form = MakeForm();
        CZORVSource* before = form->ActiveEditor();
        before->setText("kept");  // a modified first page is not replaced
        // The font is read from the settings store, not from Options, and is changed between the
        // two documents to tell their copies apart.
        settings->store.Set("JavaCodeFontName", std::string("DejaVu Sans Mono"));
        settings->store.Set("JavaCodeFontSize", 14);
        CZORVSource* after = form->NewDocument({});
        QCOMPARE(after->EditorFont().family(), QString("DejaVu Sans Mono"));
        QCOMPARE(after->EditorFont().pointSize(), 14);
        QCOMPARE(Lexer(after)->font(QsciLexerJava::Default).pointSize(), 14);
        QCOMPARE(before->EditorFont().pointSize(), 10);  // copied at creation
        QCOMPARE(form->EditorFont.pointSize(), 14);
    }

    void storedColoursConvert()
    {
        QCOMPARE(TJavaHighlighter::FromStoredColor(0x800000), QColor(0x00, 0x00, 0x80));  // navy
        QCOMPARE(TJavaHighlighter::FromStoredColor(0x000080), QColor(0x80, 0x00, 0x00));  // maroon
        // The way back puts red into the low byte again: 0x12 + (0x34 << 8) + (0x56 << 16) is
        // 0x563412.
        QCOMPARE(TJavaHighlighter::ToStoredColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
    }

    void latin1TextThatWouldReadAsUtf8IsSavedAsUtf8()
    {
        // Read one byte a character (E9 is no UTF-8); saved so, its bytes C3 A9 would
        // read back, in the editor and in the compiler, as the one character U+00E9.
        QTemporaryDir dir;
        const QString path = dir.filePath("L.java");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("// \xe9\n");
        f.close();
        auto form = MakeForm();
        CZORVSource* d = form->NewDocument({});
        d->LoadFromFile(path);
        // fromLatin1 makes two characters here, U+00C3 and U+00A9, not the single one that their
        // bytes would spell in UTF-8.
        d->setText(QString::fromLatin1("// \xc3\xa9\n"));
        d->WriteToFile(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Each character takes two bytes in UTF-8: U+00C3 becomes C3 83 and U+00A9 becomes C2 A9.
        // Loading the file again then yields the same two characters.
        QCOMPARE(f.readAll(), QByteArray("// \xc3\x83\xc2\xa9\n"));
        f.close();
        d->LoadFromFile(path);
        QCOMPARE(d->text(), QString::fromLatin1("// \xc3\xa9\n"));
    }

    void execLineAndBreakpointMarks()
    {
        auto form = MakeForm();
        CZORVSource* d = form->ActiveEditor();
        QString text;
        for (int i = 1; i <= 200; ++i)
            text += QString("int v%1;\n").arg(i);
        d->setText(text);
        form->resize(600, 400);
        form->show();
        // The number of lines on screen depends on the real window size, so the window must be up
        // before the scroll position is checked.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));

        form->ShowExecLine(d, 120);
        QCOMPARE(d->ExecLine, 120);
        QVERIFY(d->HasMarker(120, CZORVSource::mkCurrentLineImage));
        QVERIFY(d->HasMarker(120, CZORVSource::mkCurrentLineLine));
        // The line two above sits in the middle of the view.
        const int first = d->firstVisibleLine() + 1;
        const int onScreen = d->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
        // firstVisibleLine counts from 0, so first was raised by 1. With 20 lines on screen, first
        // should be 108, as 108 + 10 = 118 = 120 - 2; one line of slack allows for rounding.
        QVERIFY2(std::abs(first + onScreen / 2 - 118) <= 1, qPrintable(QString::number(first)));

        // The breakpoint is entered by hand, so the table entry, the count and the document's own
        // line mark have to be set together before the gutter is refreshed.
        form->Breakpoints[0] = {0x40, 120, d};
        form->BreakpointCount = 1;
        d->MarkLine(120, "BreakPoint", true);
        form->RefreshGutterMarks();
        QVERIFY(form->HasBreakpointAt(120));
        QVERIFY(d->HasMarker(120, CZORVSource::mkBreakPointImage));
        QVERIFY(d->HasMarker(120, CZORVSource::mkCurrentLineImage));  // side by side

        form->ClearExecLineMark(d);
        // Both execution markers go, while the breakpoint on the same line has to keep its own.
        QVERIFY(!d->HasMarker(120, CZORVSource::mkCurrentLineImage));
        QVERIFY(!d->HasMarker(120, CZORVSource::mkCurrentLineLine));
        QVERIFY(d->HasMarker(120, CZORVSource::mkBreakPointLine));
        QCOMPARE(d->ExecLine, 120);  // remembered after the mark is gone
    }
};

QTEST_MAIN(ZorvSourceTest)
#include "zorv_source_test.moc"

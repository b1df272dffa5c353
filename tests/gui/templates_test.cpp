// Code templates in a real editor page: the list, insertion above the caret, the skeleton.
#include <QTest>
#include <QToolBar>
#include <Qsci/qsciscintilla.h>
#include <memory>

#include "app/ccode_templates.h"
#include "templates/template_insert.h"
#include "templates/ttemplate_list.h"

// Drives the code template list and the skeleton insertion against a live QScintilla page in a
// shown window. Each test gets a fresh window, editor and list from init, and the list reaches the
// editor through a callback. A typical test sets the text and the caret, opens the list with
// ShowCodeTemplatesExecute, picks an entry by key or mouse, then compares whole lines and the
// caret. Line and column numbers passed to the editor count from 0.
class TemplatesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> window;
    // Not owned here: the window is the parent of the editor and the list, so both pointers dangle
    // from cleanup until the next init.
    QsciScintilla* editor = nullptr;
    TTemplateList* list = nullptr;

    void clickEntry(const QString& name)
    {
        auto items = list->findItems(name, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        QListWidgetItem* item = items.first();
        // A row scrolled out of view has its rectangle outside the viewport, and a click at its
        // centre would miss it.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

private slots:
    void init()
    {
        window = std::make_unique<QWidget>();
        window->resize(600, 400);
        editor = new QsciScintilla(window.get());
        // Leaves the top 40 pixels free, where a test puts its tool bar.
        editor->setGeometry(0, 40, 600, 360);
        list = new TTemplateList(window.get(), [this] { return editor; });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() { window.reset(); }

    void listShowsOnlyWithAPage()
    {
        QCOMPARE(list->count(), 19);
        QCOMPARE(list->geometry().topLeft(), QPoint(72, 128));
        QVERIFY(list->isHidden());
        list->ShowCodeTemplatesExecute(false);
        QVERIFY(list->isHidden());
        list->ShowCodeTemplatesExecute(true);
        QVERIFY(list->isVisible());

        // The bar has no buttons, so the click lands on the bar itself; that alone must close the
        // list.
        auto* toolBar = new QToolBar(window.get());
        toolBar->setGeometry(0, 0, 600, 30);
        toolBar->show();
        list->HideOnClicksOf(toolBar);
        QTest::mouseClick(toolBar, Qt::LeftButton, {}, QPoint(300, 10));
        QVERIFY(list->isHidden());
    }

    // Whole rows and whole entries show, in the default font and in a large one.
    void listFitsWholeRowsAndItsLongestEntry_data()
    {
        // A size of 0 keeps the list's own font.
        QTest::addColumn<int>("pointSize");
        QTest::newRow("default font") << 0;
        QTest::newRow("large font") << 20;
    }
    void listFitsWholeRowsAndItsLongestEntry()
    {
        QFETCH(int, pointSize);
        if (pointSize > 0) {
            QFont font = list->font();
            font.setPointSize(pointSize);
            list->setFont(font);
        }
        list->ShowCodeTemplatesExecute(true);
        const int rows = TTemplateList::kVisibleRows;
        const QRect last = list->visualItemRect(list->item(rows - 1));
        // The two checks bracket the height. With rows 20 high and the last one ending at 199, a
        // viewport of 200 to 219 passes.
        QVERIFY2(last.bottom() < list->viewport()->height(), "the last row is cut");
        QVERIFY2(list->viewport()->height() - last.bottom() <= last.height(), "more room than whole rows");
        const QFontMetrics metrics(list->font());
        QVERIFY(list->viewport()->width() >= list->sizeHintForColumn(0));
        QVERIFY(list->viewport()->width() > metrics.horizontalAdvance("switch statement (with default)"));
    }

    void keysPickAndEscapeCloses()
    {
        editor->setText("a\n");
        editor->setCursorPosition(0, 0);
        list->ShowCodeTemplatesExecute(true);
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(list->isHidden());
        QCOMPARE(editor->text(), QString("a\n"));

        list->ShowCodeTemplatesExecute(true);
        QTest::keyClick(list, Qt::Key_Return);  // nothing picked yet
        QVERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentItem()->text(), QString("class declaration"));
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(list->isHidden());
        QCOMPARE(editor->text(), QString("public class {\n}\na\n"));
    }

    void clickInsertsAboveTheCaretLine()
    {
        QString text;
        for (int i = 1; i <= 12; ++i)
            text += QString("line %1\n").arg(i);
        editor->setText(text);
        editor->setCursorPosition(9, 4);  // column 5 of line 10
        list->ShowCodeTemplatesExecute(true);
        clickEntry("if statement");
        QVERIFY(list->isHidden());
        QCOMPARE(editor->text(9), QString("    if (  ) {\n"));
        QCOMPARE(editor->text(10), QString("    }\n"));
        QCOMPARE(editor->text(11), QString("line 10\n"));
        int line, index;
        editor->getCursorPosition(&line, &index);
        QCOMPARE(line, 11);
        QCOMPARE(index, 4);
        QVERIFY(editor->isModified());
    }

    void trailingBlankAndNoIndentAtColumnOne()
    {
        editor->setText("a\nb\n");
        editor->setCursorPosition(1, 0);
        list->ShowCodeTemplatesExecute(true);
        clickEntry("switch statement (with default)");
        QCOMPARE(editor->text(1), QString("switch (  ) {\n"));
        QCOMPARE(editor->text(2), QString("  case a: \n"));
        QCOMPARE(editor->text(8), QString("b\n"));
    }

    void emptyPageGetsCompleteProgramThenEmptyLine()
    {
        editor->setText("");
        list->ShowCodeTemplatesExecute(true);
        clickEntry("complete program");
        QString expected;
        for (const std::string& l : CCodeTemplates::Lines(3))
            expected += QString::fromStdString(l) + "\n";
        QCOMPARE(editor->text(), expected);
        QCOMPARE(editor->lines(), 18);  // the 17 lines and one empty line
        int line, index;
        editor->getCursorPosition(&line, &index);
        QCOMPARE(line, 17);
    }

    void insertTemplateAppendsTheSkeleton()
    {
        editor->setText("class A {\n}");
        editor->setCursorPosition(0, 3);
        InsertTemplateExecute(editor);
        QCOMPARE(editor->text(0), QString("class A {\n"));
        QCOMPARE(editor->text(1), QString("}\n"));
        QCOMPARE(editor->text(2), QString("import vorla.core.*;\n"));
        QCOMPARE(editor->text(9), QString(" *  \n"));
        QCOMPARE(editor->text(26), QString("}\n"));
        QCOMPARE(editor->lines(), 28);
        int line, index;
        editor->getCursorPosition(&line, &index);
        QCOMPARE(line, 0);
        QCOMPARE(index, 3);
        InsertTemplateExecute(nullptr);  // no page: nothing happens
    }
};

QTEST_MAIN(TemplatesTest)
#include "templates_test.moc"

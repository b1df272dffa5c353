// The debugger window on a program stopped on the virtual module: its trees, kept-open lines, memory page and value tips.

// The virtual module names a member "slots": it comes before Qt's keywords.
#include "vm/virtual_port.h"

#include <QHelpEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QtTest>

#include "app/eerror.h"
#include "czorv_source.h"
#include "debugger/tdata_view_form.h"
#include "debugger/tdebug_tree_view.h"
#include "debugger/teditor_value_tips.h"
#include "device/program_session.h"
#include "linker/ctov_linker.h"
#include "linker/link_program.h"

namespace {

// Serves two lookups: LineOf scans this file for marker comments, and init passes the same path to
// the linker to turn those lines into program positions.
const QString kSource = QStringLiteral(CORVANE_GUI_FIXTURES_DIR "/LoopWatch.java");

// Gives the 1-based number of the first line holding the marker, so the tests survive lines being
// added to the fixture. Returns 0 when no line matches or the file did not open, as an unopened
// QFile is already at its end.
int LineOf(const char* marker)
{
    QFile file(kSource);
    file.open(QIODevice::ReadOnly);
    int line = 0;
    while (!file.atEnd()) {
        ++line;
        if (file.readLine().contains(marker))
            return line;
    }
    return 0;
}

// Covers the direct children only, in tree order; grandchildren need a call of their own.
QStringList Texts(QTreeWidgetItem* parent)
{
    QStringList texts;
    for (int i = 0; i < parent->childCount(); ++i)
        texts << parent->child(i)->text(0);
    return texts;
}

// Walks the whole tree, parents before children, and returns the first match, collapsed lines
// included. The tests dereference the result unchecked, so a changed label shows up as a null
// pointer and not as a failed comparison.
QTreeWidgetItem* Find(QTreeWidget* tree, const QString& prefix)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(prefix))
            return *it;
    return nullptr;
}

}  // namespace

// Each test gets its own module, session and window from init. Members are destroyed in reverse
// order of declaration, so the port, which the session is built on, has to stay declared first.
class DataViewFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<VirtualPort> port;
    std::unique_ptr<ProgramSession> session;
    std::unique_ptr<TDataViewForm> view;

    // Runs the module until it stops (a breakpoint) and shows the stop in the window.
    void RunToStop()
    {
        session->Run();
        session->Serve(5000);
        // A failed QVERIFY leaves only this helper; the calling test goes on.
        QVERIFY(!session->Link().IsRunning());
        // The window takes a source position, not a program counter, so the linker translates the
        // pc first.
        const int pc = session->Link().QueryStatus().pc;
        view->Refresh(session->Program().linker->SourcePositionOfPc(pc).codePosition);
    }

private slots:
    void init()
    {
        port = std::make_unique<VirtualPort>();
        session = std::make_unique<ProgramSession>(*port, DeviceLinkSettings());
        session->Link().Settings().knownPorts = {1};
        session->SetProgram(LinkProgram(LinkSettings{"LoopWatch", {CORVANE_LIB_DIR, CORVANE_GUI_FIXTURES_DIR}}));
        const CTOVLinker& linker = *session->Program().linker;
        const std::string source = kSource.toStdString();
        session->Connect();
        session->Download(DownloadMode::Debug);
        session->Reset(false);
        // The two stops set the rhythm of the tests: the first RunToStop ends with count at 3, the
        // second with 4, and a Run after a stop needs no further setup.
        session->breakpoints = {linker.ImagePositionOfLine(source, LineOf("// stop: count is 3")).pc,
                                linker.ImagePositionOfLine(source, LineOf("// stop: count is 4")).pc};
        session->SendBreakpoints();
        view = std::make_unique<TDataViewForm>();
        view->Start(session->Link(), session->Program());
        view->show();
    }
    void cleanup()
    {
        // The window was started on the session's link and program, so it goes first, then the
        // session, and the port last.
        view.reset();
        session->Close();
        session.reset();
        port.reset();
    }

    void aLocalShowsItsNewValueWithTheOpenLinesKept()
    {
        RunToStop();
        QTreeWidget* stack = view->StackTree;
        QCOMPARE(stack->topLevelItemCount(), 1);
        QTreeWidgetItem* frame = stack->topLevelItem(0);
        QCOMPARE(frame->text(0), QStringLiteral("LoopWatch::main()"));
        QVERIFY(frame->isExpanded());
        // An int shows as decimal and four hex digits, while an array shows no value of its own,
        // only its elements once opened.
        QCOMPARE(Texts(frame), (QStringList{"int[] cells = ", "int count = 3 0x0003 '..'"}));
        // The user opens the array and the statics.
        Find(stack, "int[] cells = ")->setExpanded(true);
        QCOMPARE(Texts(Find(stack, "int[] cells = ")), (QStringList{" [0] = 0 0x0000 '..'", " [1] = 0 0x0000 '..'"}));
        view->StaticTree->topLevelItem(0)->setExpanded(true);
        Find(view->StaticTree, "LoopWatch ")->setExpanded(true);
        QCOMPARE(Texts(Find(view->StaticTree, "LoopWatch ")), QStringList{"int total = 5 0x0005 '..'"});

        RunToStop();
        // Fetched again so that the check does not rely on Refresh having kept the earlier item.
        frame = stack->topLevelItem(0);
        QCOMPARE(Texts(frame).last(), QStringLiteral("int count = 4 0x0004 '..'"));
        QVERIFY(Find(stack, "int[] cells = ")->isExpanded());
        QVERIFY(Find(view->StaticTree, "LoopWatch ")->isExpanded());
    }

    void openingALineWhileTheModuleRunsIsRefused()
    {
        RunToStop();
        session->Run();  // into the endless loop
        QVERIFY(session->Link().IsRunning());
        QTreeWidgetItem* cells = Find(view->StackTree, "int[] cells = ");
        cells->setExpanded(true);
        QVERIFY(!cells->isExpanded());
        QCOMPARE(Texts(cells), QStringList{""});  // still the placeholder

        // Only the link is put back to stopped; the window is not refreshed, so the item in cells
        // is still the one that was refused.
        session->Link().Stop();
        session->Link().SetRunning(false);
        // A person's double click: a click, then the second press.
        const QPoint at = view->StackTree->visualItemRect(cells).center();
        QTest::mouseClick(view->StackTree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->StackTree->viewport(), Qt::LeftButton, {}, at);
        // The two elements have replaced the placeholder, so the refusal did not cost the line its
        // ability to open later.
        QCOMPARE(cells->childCount(), 2);
    }

    void memoryPageFillsWhenShownFromTheLastSnapshot()
    {
        RunToStop();
        QCOMPARE(view->MemoryTotal->text(), QString());  // hidden: not touched
        // Turning to the page is enough to fill it; there is no new stop or Refresh in between.
        view->DebugTabs->setCurrentWidget(view->MemoryUsage);
        QCOMPARE(view->MemoryTotal->text(), QStringLiteral("32768"));
        const CTOVLinker& linker = *session->Program().linker;
        QCOMPARE(view->MemoryStatic->text(), QStringLiteral("2"));
        // Compared with the linker's own size, so the check holds when the fixture or class
        // library changes.
        QCOMPARE(view->MemoryCode->text().toInt() + view->MemoryStrings->text().toInt(), linker.ImageSize());
        QCOMPARE(view->MemoryUsed->text().toInt() + view->MemoryFree->text().toInt(), 32768);
        QCOMPARE(view->ClassSizes->rowCount(), linker.ClassCount());
        QCOMPARE(view->ClassSizes->horizontalHeaderItem(2)->text(), QStringLiteral("Strings Size"));
        QCOMPARE(view->StackText->text(), "Stack: " + view->MemoryStack->text());
        // QRect::right() is x + width - 1, hence the 1 added to get the bar's outer edge.
        QCOMPARE(view->HeapBar->geometry().right() + 1, TDataViewForm::kBarWidth);
        QVERIFY(view->StackBar->width() >= 0 && view->StackBar->width() < TDataViewForm::kBarWidth);
    }

    void editorTipShowsTheValueUnderThePointerWhileStopped()
    {
        RunToStop();
        TEditorValueTips tips(*view);
        // This editor has no file name and its text is not the fixture's, so the tips can only
        // come from the word under the pointer.
        CZORVSource editor(nullptr, QString(), CEditorOptions{});
        editor.setText(QStringLiteral("count = count + total;"));
        editor.resize(400, 200);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        auto pointAt = [&](int position) {
            const int x = static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position));
            const int y = static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position));
            // Moves from the character's top left corner to a point inside it.
            return QPoint(x + 2, y + 5);
        };
        auto askAt = [&](int position) {
            const QPoint at = pointAt(position);
            QHelpEvent help(QEvent::ToolTip, at, editor.viewport()->mapToGlobal(at));
            // sendEvent delivers the event before it returns, so the tip's text can be compared
            // straight away.
            QApplication::sendEvent(editor.viewport(), &help);
        };
        // Offset 1 lies in the first count (0 to 4), and 17 below lies in total (16 to 20).
        askAt(1);
        QCOMPARE(QToolTip::text(), QStringLiteral("int count = 3 0x0003 '..'"));
        askAt(17);
        QCOMPARE(QToolTip::text(), QStringLiteral("int total = 5 0x0005 '..'"));
        askAt(7);  // "=" names nothing
        // Qt hides a tip after a short delay, so this polls.
        QTRY_VERIFY(!QToolTip::isVisible());
        view->Hide();  // no session: no values
        askAt(1);
        // Polling would pass at once here, as no tip is showing; the fixed wait gives an unwanted
        // one time to appear.
        QTest::qWait(50);
        QVERIFY(!QToolTip::isVisible());
    }
};

QTEST_MAIN(DataViewFormTest)
#include "data_view_form_test.moc"

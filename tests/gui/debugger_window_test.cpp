// The debugger window in the IDE, driven as a person drives it: Debug shows it stopped on main, a step shows a local's new value.
#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "app/options.h"
#include "build/tbuild_commands.h"
#include "build/tdebug_commands.h"
#include "czorv_source.h"
#include "debug_port.h"
#include "debugger/debugger_window.h"
#include "debugger/tdata_view_form.h"
#include "debugger/tdebug_tree_view.h"
#include "ide_test_support.h"
#include "virtual_module_window.h"
#include "services/ide_services.h"
#include "teditor_form.h"
#include "tstatus_list.h"

namespace {

// No static initialiser, so that the first step starts in main itself.
const char* const kCounting =
    "public class Counting {\n"               // 1
    "    static int total;\n"                 // 2
    "\n"                                      // 3
    "    public static void main() {\n"       // 4
    "        int count = 3;\n"                // 5
    "        count = count + 1;\n"            // 6
    "        total = count * 2;\n"            // 7
    "        count = total;\n"                // 8
    "    }\n"                                 // 9
    "}\n";

// Only the direct children and only column 0 are read, so comparing the result with a list also
// fixes how many rows there are and in what order.
QStringList Texts(QTreeWidgetItem* parent)
{
    QStringList texts;
    for (int i = 0; i < parent->childCount(); ++i)
        texts << parent->child(i)->text(0);
    return texts;
}

}  // namespace

// All tests share one object of this class, so init builds a new form for each and cleanup takes
// it down. The raw pointers build and view come from the installers and are used only between
// those two calls.
class DebuggerWindowTest : public QObject {
    Q_OBJECT
    TestSettings settings;
    // Declared before form and therefore destroyed after it, because the services handed to the
    // form hold its address.
    TestPrompter prompter;
    std::unique_ptr<TEditorForm> form;
    TBuildCommands* build = nullptr;
    TDataViewForm* view = nullptr;
    std::unique_ptr<QTemporaryDir> dir;

    void trigger(ActionId id)
    {
        // Runs before the enabled check so that the check sees the state after the update. The
        // check matters because QAction::trigger does nothing on a disabled action, and a test
        // would then go on without its command.
        form->ActionList1Update();
        QAction* a = form->action(id);
        QVERIFY2(a->isEnabled(), a->objectName().toLatin1());
        a->trigger();
    }
    QString lines() const { return form->StatusList->Lines().join('\n'); }
    // With no editor marked the result is 0, which matches no source line, so a leftover ExecLine
    // cannot satisfy a wait.
    int execLine() const { return form->ExecEditor ? form->ExecLine : 0; }

    // The name becomes the file name and must equal the public class in the text, as Java
    // requires: "Counting" gives Counting.java. On return the build job has ended and a debug
    // session is active.
    void debug(const QString& name, const char* text)
    {
        QFile f(dir->filePath(name + ".java"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        // Closing flushes the buffered text, so the file is complete before it is opened by name.
        f.close();
        form->OpenOrActivate(dir->filePath(name + ".java"));
        trigger(ActionId::Debug);
        // The wait keeps handling events and ends as soon as the job is done; 60 seconds is only
        // the upper limit.
        QVERIFY(QTest::qWaitFor([&] { return !build->JobRunning(); }, 60000));
        QVERIFY2(form->DebugActive, qPrintable(lines()));
    }

private slots:
    void init()
    {
        // cleanup leaves the directory alone, so this assignment is what deletes the one from the
        // test before.
        dir = std::make_unique<QTemporaryDir>();
        UseBundledCompilerAndVirtualModule();
        // Assigned in place, which drops the state of the last test while the address passed on
        // below stays the same.
        prompter = {};
        TEditorFormServices s;
        s.prompter = &prompter;
        form = std::make_unique<TEditorForm>(s);
        const TIdeServices services = InstallIdeServices(*form);
        build = services.build;
        view = InstallDebuggerWindow(*form);
        form->SetDebugPort(MakeDebugPort());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup()
    {
        // The job has to end while the form still exists; after the reset below, build and view
        // are no longer to be used.
        build->WaitForJob();
        form.reset();
        build = nullptr;
        view = nullptr;
    }

    void debugStopsOnMainWithTheDebuggerWindowShown()
    {
        QVERIFY(!view->isVisible());
        debug("Counting", kCounting);
        QCOMPARE(execLine(), 5);
        QVERIFY(view->isVisible());
        QCOMPARE(view->windowTitle(), QStringLiteral("Debugger"));
        QTreeWidget* stack = view->StackTree;
        QCOMPARE(stack->topLevelItemCount(), 1);
        QCOMPARE(stack->topLevelItem(0)->text(0), QStringLiteral("Counting::main()"));
        QCOMPARE(view->StaticTree->topLevelItem(0)->text(0), QStringLiteral("Static Fields"));
        // The tool bar holds the main window's debug commands.
        QVERIFY(view->ToolBar->actions().contains(form->action(ActionId::StepOver)));

        trigger(ActionId::ExitDebugger);
        QVERIFY(!view->isVisible());
        QCOMPARE(stack->topLevelItemCount(), 1);  // the last trees stay
    }

    void aLocalIntShowsItsNewValueAfterAStepWithItsLineStillOpen()
    {
        debug("Counting", kCounting);
        trigger(ActionId::StepOver);
        QVERIFY2(QTest::qWaitFor([&] { return execLine() == 6; }, 20000), qPrintable(lines()));
        QTreeWidgetItem* frame = view->StackTree->topLevelItem(0);
        QVERIFY(frame->isExpanded());
        QCOMPARE(Texts(frame), QStringList{"int count = 3 0x0003 '..'"});
        // The user opens the statics too.
        view->StaticTree->topLevelItem(0)->setExpanded(true);
        view->StaticTree->topLevelItem(0)->child(0)->setExpanded(true);

        trigger(ActionId::StepOver);
        QVERIFY2(QTest::qWaitFor([&] { return execLine() == 7; }, 20000), qPrintable(lines()));
        // The item is fetched again after the step, so the test does not rely on the tree keeping
        // its old items, only on the row being open.
        frame = view->StackTree->topLevelItem(0);
        QVERIFY(frame->isExpanded());
        QCOMPARE(Texts(frame), QStringList{"int count = 4 0x0004 '..'"});

        trigger(ActionId::StepOver);
        QVERIFY2(QTest::qWaitFor([&] { return execLine() == 8; }, 20000), qPrintable(lines()));
        QTreeWidgetItem* counting = view->StaticTree->topLevelItem(0)->child(0);
        QVERIFY(counting->isExpanded());
        QCOMPARE(Texts(counting), QStringList{"int total = 8 0x0008 '..'"});
        QVERIFY2(!lines().contains("Error"), qPrintable(lines()));
    }
};

// Widgets need a full QApplication, which this macro creates. The include after it brings in the
// meta-object code for a Q_OBJECT class defined in a source file.
QTEST_MAIN(DebuggerWindowTest)
#include "debugger_window_test.moc"

// Workflows over a program of two source files on the virtual module: a build failing in both,
// stepping and stopping in the other file, breakpoints let go while the program runs or by
// Save As, the debugger window through a run, and closing the window with unsaved tabs.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/options.h"
#include "build/tbuild_commands.h"
#include "czorv_source.h"
#include "debug_port.h"
#include "debugger/debugger_window.h"
#include "debugger/tdata_view_form.h"
#include "debugger/tdebug_tree_view.h"
#include "ide_test_support.h"
#include "services/ide_services.h"
#include "teditor_form.h"
#include "tstatus_list.h"
#include "tzorv_tab_control.h"
#include "virtual_module_window.h"

namespace {

class TerminalSink : public TProgramTerminal {
public:
    QString text;
    void AppendTerminalText(const std::string& t) override { text += QString::fromStdString(t); }
    void ClearTerminal() override { text.clear(); }
    void ShowTerminal() override {}
};

// The main class; Helper lives in a file of its own beside it.
const char* const kCalc =
    "public class Calc {\n"                      // 1
    "    public static void main() {\n"          // 2
    "        int a = Helper.twice(3);\n"         // 3
    "        a = a + 1;\n"                       // 4
    "        Helper.note(a);\n"                  // 5
    "        a = 0;\n"                           // 6
    "    }\n"                                    // 7
    "}\n";
const char* const kHelper =
    "public class Helper {\n"                    // 1
    "    static int last;\n"                     // 2
    "    static int twice(int n) {\n"            // 3
    "        int r = n + n;\n"                   // 4
    "        return r;\n"                        // 5
    "    }\n"                                    // 6
    "    static void note(int v) {\n"            // 7
    "        last = v;\n"                        // 8
    "    }\n"                                    // 9
    "}\n";

// Objects, an array, a string and null, then a call; no static initialiser of its own.
const char* const kShapes =
    "public class Shapes {\n"                    // 1
    "    int side;\n"                            // 2
    "    Shapes next;\n"                         // 3
    "    static String name;\n"                  // 4
    "    static int area(Shapes s) {\n"          // 5
    "        int a = s.side * s.side;\n"         // 6
    "        return a;\n"                        // 7
    "    }\n"                                    // 8
    "    public static void main() {\n"          // 9
    "        Shapes s = new Shapes();\n"         // 10
    "        s.side = 4;\n"                      // 11
    "        int[] cells = new int[3];\n"        // 12
    "        String text = \"hey\";\n"           // 13
    "        Shapes none = null;\n"              // 14
    "        name = text;\n"                     // 15
    "        cells[1] = area(s);\n"              // 16
    "        cells[2] = 9;\n"                    // 17
    "    }\n"                                    // 18
    "}\n";

// Every line of a tree, two blanks per level in front.
QStringList TreeLines(QTreeWidget* tree)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        out << QString(depth * 2, ' ') + (*it)->text(0);
    }
    return out;
}

}  // namespace

class CrossFileWorkflowTest : public QObject {
    Q_OBJECT
    TestSettings settings;
    TestPrompter prompter;
    TerminalSink terminal;
    std::unique_ptr<TEditorForm> form;
    TBuildCommands* build = nullptr;
    std::unique_ptr<QTemporaryDir> dir;

    void writeFile(const QString& name, const QByteArray& text)
    {
        QFile f(dir->filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray readFile(const QString& name) const
    {
        QFile f(dir->filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void trigger(ActionId id)
    {
        form->ActionList1Update();
        QAction* a = form->action(id);
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        a->trigger();
    }
    bool waitForJob() { return QTest::qWaitFor([&] { return !build->JobRunning(); }, 60000); }
    bool waitForEnd() { return QTest::qWaitFor([&] { return !build->DeviceRunning(); }, 20000); }
    QString lines() const { return form->StatusList->Lines().join('\n'); }
    CZORVSource* page() const { return form->ActiveEditor(); }
    QString pageName() const
    {
        return page() ? QFileInfo(QString::fromStdString(page()->FileName())).fileName() : QString();
    }
    int execLine() const { return form->ExecEditor ? form->ExecLine : 0; }
    // The file and line where the window shows the program waiting.
    QString where() const { return QString("%1:%2").arg(pageName()).arg(execLine()); }
    int rowStarting(const QString& start) const
    {
        const QStringList shown = form->StatusList->Lines();
        for (int i = 0; i < shown.size(); ++i)
            if (shown[i].startsWith(start))
                return i;
        return -1;
    }
    void doubleClickRow(int row)
    {
        const QPoint at = form->StatusList->visualItemRect(form->StatusList->item(row)).center();
        QTest::mouseClick(form->StatusList->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(form->StatusList->viewport(), Qt::LeftButton, {}, at);
    }
    void clickGutter(int line)
    {
        const long pos = page()->positionFromLineIndex(line - 1, 0);
        const int y = static_cast<int>(page()->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos)) +
                      page()->textHeight(line - 1) / 2;
        QTest::mouseClick(page()->viewport(), Qt::LeftButton, {}, QPoint(18, y));
    }
    // Writes the program's two files, opens the main one and starts the debugger on it.
    void debugCalc(const QByteArray& calc = kCalc)
    {
        writeFile("Calc.java", calc);
        writeFile("Helper.java", kHelper);
        form->OpenOrActivate(dir->filePath("Calc.java"));
        trigger(ActionId::Debug);
        QVERIFY(waitForJob());
        QVERIFY2(form->DebugActive, qPrintable(lines()));
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        UseBundledCompilerAndVirtualModule();
        prompter = {};
        terminal = {};
        TEditorFormServices s;
        s.prompter = &prompter;
        form = std::make_unique<TEditorForm>(s);
        build = InstallIdeServices(*form).build;
        build->SetTerminal(&terminal);
        form->SetDebugPort(MakeDebugPort());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup()
    {
        if (form)
            build->WaitForJob();
        form.reset();
    }

    void errorsInBothFilesAreListedJumpedToAndGoOnceFixed()
    {
        writeFile("Calc.java", QByteArray(kCalc).replace("a = a + 1;", "a = true;"));
        writeFile("Helper.java", QByteArray(kHelper).replace("n + n", "n + m"));
        form->OpenOrActivate(dir->filePath("Calc.java"));
        trigger(ActionId::CompileFile);
        const int calcRow = rowStarting("[Java Error] Calc.java(4):");
        const int helperRow = rowStarting("[Java Error] Helper.java(4):");
        QVERIFY2(calcRow >= 0 && helperRow >= 0, qPrintable(lines()));

        // Helper's line opens its file at the error; it is fixed there, not saved.
        doubleClickRow(helperRow);
        QCOMPARE(pageName(), QString("Helper.java"));
        QCOMPARE(page()->selectedText(), QString("m"));
        page()->replaceSelectedText("n");
        doubleClickRow(calcRow);
        QCOMPARE(pageName(), QString("Calc.java"));
        QCOMPARE(form->DocumentCount(), 2);

        // The next compile saves the fix in the other tab: only Calc's error is left.
        trigger(ActionId::CompileFile);
        QVERIFY(readFile("Helper.java").contains("n + n"));
        QCOMPARE(form->StatusList->count(), 1);
        QVERIFY2(lines().startsWith("[Java Error] Calc.java(4):"), qPrintable(lines()));
        page()->setText(kCalc);
        trigger(ActionId::Program);
        QVERIFY(waitForJob());
        QVERIFY2(lines().isEmpty(), qPrintable(lines()));
        QCOMPARE(form->StatusPanelText(3), QString("Compile Successful"));
    }

    void stepsAndStopsInTheOtherFileShowItsTab()
    {
        debugCalc();
        QCOMPARE(where(), QString("Calc.java:3"));
        // Step Into opens the other file at the called method's first line.
        trigger(ActionId::StepInto);
        QCOMPARE(where(), QString("Helper.java:4"));
        QCOMPARE(form->ExecEditor, page());
        clickGutter(8);
        QCOMPARE(form->BreakpointCount, 1);
        trigger(ActionId::StepInto);
        QCOMPARE(where(), QString("Helper.java:5"));
        // Back in the caller: the rest of its line, then the next.
        trigger(ActionId::StepInto);
        QCOMPARE(where(), QString("Calc.java:3"));
        trigger(ActionId::StepInto);
        trigger(ActionId::StepInto);
        QCOMPARE(where(), QString("Calc.java:5"));
        // Step Over a call that meets a breakpoint stops there, in the other file.
        trigger(ActionId::StepOver);
        QVERIFY2(QTest::qWaitFor([&] { return where() == "Helper.java:8"; }, 20000), qPrintable(where() + lines()));
        QCOMPARE(form->windowTitle(), QString("Corvane Vorla IDE [Stopped]"));
        trigger(ActionId::StepInto);
        QCOMPARE(where(), QString("Helper.java:9"));
        trigger(ActionId::StepInto);
        QCOMPARE(where(), QString("Calc.java:6"));
        trigger(ActionId::Run);
        QVERIFY(waitForEnd());
        QCOMPARE(form->windowTitle(), QString("Corvane Vorla IDE [Ended]"));
        QVERIFY2(lines().isEmpty(), qPrintable(lines()));
    }

    // A breakpoint in Helper, and the program running (in a delay) before it reaches
    // it: the breakpoint goes with its tab or with an edit, and the program runs to its end.
    void aBreakpointLetGoWhileTheProgramRunsDoesNotStopIt_data()
    {
        QTest::addColumn<bool>("closeTab");
        QTest::newRow("its tab closed") << true;
        QTest::newRow("its file edited") << false;
    }
    void aBreakpointLetGoWhileTheProgramRunsDoesNotStopIt()
    {
        QFETCH(bool, closeTab);
        debugCalc(QByteArray(kCalc).replace("        Helper.note(a);\n",
                                            "        vorla.core.CPU.delay(5000);\n        Helper.note(a);\n"));
        form->OpenOrActivate(dir->filePath("Helper.java"));
        clickGutter(8);
        QCOMPARE(form->BreakpointCount, 1);
        trigger(ActionId::Run);
        QVERIFY(build->DeviceRunning());
        if (closeTab) {
            QVERIFY(form->CloseDocument(1));
        } else {
            page()->setFocus();
            QTest::keyClicks(page(), " ");
            QVERIFY(!page()->HasMarker(8, CZORVSource::mkBreakPointImage));
        }
        QCOMPARE(form->BreakpointCount, 0);
        QVERIFY(waitForEnd());
        QCOMPARE(form->windowTitle(), QString("Corvane Vorla IDE [Ended]"));
        QCOMPARE(execLine(), 0);
    }

    // Save As gives the tab another file than the one the program was built from:
    // its breakpoint and execution mark go with the old name, as when the tab closes,
    // and the program's stops show in the program's own file.
    void aSourceSavedUnderAnotherNameLetsGoOfItsMarks()
    {
        debugCalc();
        trigger(ActionId::StepInto);
        QCOMPARE(where(), QString("Helper.java:4"));
        clickGutter(8);
        QCOMPARE(form->BreakpointCount, 1);
        CZORVSource* renamed = page();
        prompter.saveAnswers.push_back(dir->filePath("Helper2.java"));
        trigger(ActionId::SaveFileAs);
        QCOMPARE(pageName(), QString("Helper2.java"));
        QCOMPARE(form->BreakpointCount, 0);
        QCOMPARE(form->ExecEditor, nullptr);
        QVERIFY(!renamed->HasMarker(8, CZORVSource::mkBreakPointImage));
        QVERIFY(!renamed->HasMarker(4, CZORVSource::mkCurrentLineImage));
        // The renamed file is no source of the program: a breakpoint there is refused.
        clickGutter(5);
        QVERIFY2(lines().contains("IDE-0019"), qPrintable(lines()));
        QCOMPARE(form->BreakpointCount, 0);
        // The next step shows the program in its own file again.
        trigger(ActionId::StepInto);
        QCOMPARE(where(), QString("Helper.java:5"));
        QVERIFY(!renamed->HasMarker(5, CZORVSource::mkCurrentLineImage));
        trigger(ActionId::Run);
        QVERIFY(waitForEnd());
        QCOMPARE(form->windowTitle(), QString("Corvane Vorla IDE [Ended]"));
    }

    void theDebuggerWindowThroughARunAndAReset()
    {
        TDataViewForm* view = InstallDebuggerWindow(*form);
        writeFile("Shapes.java", kShapes);
        form->OpenOrActivate(dir->filePath("Shapes.java"));
        trigger(ActionId::Debug);
        QVERIFY(waitForJob());
        QVERIFY2(form->DebugActive, qPrintable(lines()));
        const auto heap = [&] {
            view->DebugTabs->setCurrentWidget(view->MemoryUsage);
            // The page's figures add up, or the heap's figure counts for nothing.
            const bool whole = view->MemoryUsed->text().toInt() + view->MemoryFree->text().toInt() == 32768;
            const int inUse = whole ? view->MemoryHeap->text().toInt() : -1;
            view->DebugTabs->setCurrentWidget(view->CallStack);
            return inUse;
        };
        const int heapAtStart = heap();
        QVERIFY(heapAtStart >= 0);
        const auto openAll = [&] {
            for (QTreeWidget* tree : {static_cast<QTreeWidget*>(view->StackTree), static_cast<QTreeWidget*>(view->StaticTree)})
                for (int pass = 0; pass < 2; ++pass)
                    for (QTreeWidgetItemIterator it(tree); *it; ++it)
                        (*it)->setExpanded(true);
        };

        page()->SetCaret(1, 16);
        trigger(ActionId::RunToCursor);
        QVERIFY(QTest::qWaitFor([&] { return execLine() == 16; }, 20000));
        openAll();
        const QStringList atTheCall{"Shapes::main()",
                                    "  Shapes s = ",
                                    "    int side = 4 0x0004 '..'",
                                    "    Shapes next = null",
                                    "  int[] cells = ",
                                    "     [0] = 0 0x0000 '..'",
                                    "     [1] = 0 0x0000 '..'",
                                    "     [2] = 0 0x0000 '..'"};
        QCOMPARE(TreeLines(view->StackTree).mid(0, 8), atTheCall);
        const QStringList rest = TreeLines(view->StackTree).mid(8);
        QCOMPARE(rest.size(), 2);
        QVERIFY2(rest[0].startsWith("  java.lang.String text = \"hey\""), qPrintable(rest[0]));
        QCOMPARE(rest[1].trimmed(), QString("Shapes none = null"));
        QVERIFY2(TreeLines(view->StaticTree).join('\n').contains("java.lang.String name = \"hey\""),
                 qPrintable(TreeLines(view->StaticTree).join('\n')));
        // An object of two fields and an array of three took room on the heap.
        const int heapAfterAllocations = heap();
        QVERIFY2(heapAfterAllocations > heapAtStart, qPrintable(QString("%1 %2").arg(heapAtStart).arg(heapAfterAllocations)));

        // Into the call: the called frame comes below its caller, the open lines stay open.
        trigger(ActionId::StepInto);
        QCOMPARE(execLine(), 6);
        QVERIFY(TreeLines(view->StackTree).contains("Shapes::area()"));
        QCOMPARE(TreeLines(view->StackTree).first(), QString("Shapes::main()"));
        QVERIFY(TreeLines(view->StackTree).contains("  a out of scope"));
        trigger(ActionId::StepInto);
        trigger(ActionId::StepInto);
        trigger(ActionId::StepInto);
        QCOMPARE(execLine(), 17);
        QVERIFY(!TreeLines(view->StackTree).contains("Shapes::area()"));
        QVERIFY(TreeLines(view->StackTree).contains("     [1] = 16 0x0010 '..'"));

        // At the end the window keeps the last stop's trees and figures.
        trigger(ActionId::Run);
        QVERIFY(waitForEnd());
        QCOMPARE(form->windowTitle(), QString("Corvane Vorla IDE [Ended]"));
        QVERIFY(TreeLines(view->StackTree).contains("     [1] = 16 0x0010 '..'"));
        QCOMPARE(heap(), heapAfterAllocations);

        // Reset: held at the first line, nothing allocated yet.
        trigger(ActionId::Reset);
        QCOMPARE(execLine(), 10);
        QCOMPARE(heap(), heapAtStart);
        QVERIFY(TreeLines(view->StackTree).contains("  s out of scope"));
    }

    void closingTheWindowWhileDebuggingAsksOncePerEditedTabAndSavesThem()
    {
        debugCalc();
        trigger(ActionId::StepInto);
        QCOMPARE(pageName(), QString("Helper.java"));
        page()->append("// helper edit\n");
        form->EditorTab->setCurrentIndex(0);
        page()->append("// calc edit\n");
        prompter.questionAnswers = {QMessageBox::Yes, QMessageBox::Yes};
        QVERIFY(form->close());
        QCOMPARE(prompter.questions, (QStringList{"Closing: Save changes to 'Calc.java' before closing?",
                                                  "Closing: Save changes to 'Helper.java' before closing?"}));
        QVERIFY(readFile("Calc.java").endsWith("// calc edit\n"));
        QVERIFY(readFile("Helper.java").endsWith("// helper edit\n"));
        form.reset();
    }

    void anEditWhileTheProgramRunsIsSavedByProgramAndByClosing()
    {
        const QByteArray spin = "public class Spin {\n    public static void main() {\n        int n = 0;\n"
                                "        while (true) { n++; System.out.println(n); }\n    }\n}\n";
        writeFile("Spin.java", spin);
        form->OpenOrActivate(dir->filePath("Spin.java"));
        trigger(ActionId::Program);
        QVERIFY(waitForJob());
        QVERIFY(QTest::qWaitFor([&] { return terminal.text.size() > 20; }, 20000));
        // Program again: no question, the edit is saved, and the new program runs.
        page()->setText(QString(spin).replace("System.out.println(n);", "System.out.println(\"again\");"));
        trigger(ActionId::Program);
        QVERIFY(waitForJob());
        QVERIFY2(QTest::qWaitFor([&] { return terminal.text.startsWith("again\n"); }, 20000),
                 qPrintable(terminal.text.left(100) + lines()));
        QVERIFY(readFile("Spin.java").contains("\"again\""));
        QVERIFY(prompter.questions.isEmpty());
        // Closing while it runs asks once about the tab and saves it.
        page()->append("// edit\n");
        prompter.questionAnswers = {QMessageBox::Yes};
        QVERIFY(form->close());
        QCOMPARE(prompter.questions, QStringList{"Closing: Save changes to 'Spin.java' before closing?"});
        QVERIFY(readFile("Spin.java").endsWith("// edit\n"));
        form.reset();
    }
};

QTEST_MAIN(CrossFileWorkflowTest)
#include "cross_file_workflow_test.moc"

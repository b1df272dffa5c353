// The window's debug commands on the virtual module: breakpoints, Run, the steps, Reset, Run to Cursor and the rebuild question.
#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/options.h"
#include "build/tbuild_commands.h"
#include "build/tdebug_commands.h"
#include "czorv_source.h"
#include "debugger/debug_view_link.h"
#include "debugger/debugger_window.h"
#include "debugger/tdata_view_form.h"
#include "device/terminal_connection.h"
#include "device/tsxcomm.h"
#include "debug_port.h"
#include "ide_test_support.h"
#include "services/ide_services.h"
#include "teditor_form.h"
#include "tstatus_list.h"
#include "virtual_module_window.h"

#include <atomic>
#include <QFileInfo>

namespace {

// The terminal as the build commands see it.
class TerminalSink : public TProgramTerminal {
public:
    QString text;
    void AppendTerminalText(const std::string& t) override { text += QString::fromStdString(t); }
    void ClearTerminal() override { text.clear(); }
    void ShowTerminal() override {}
    void ProgramRestarting() override { ++restarts; }
    int restarts = 0;
};

// Calls, a comment line, a one-line loop of three turns and plain statements; no class
// with a static initialiser, so that the first step starts in main itself.
const char* const kStepper =
    "public class Stepper {\n"                          // 1
    "    static int total;\n"                           // 2
    "\n"                                                // 3
    "    static void add(int n) {\n"                    // 4
    "        total = total + n;\n"                      // 5
    "    }\n"                                           // 6
    "\n"                                                // 7
    "    public static void main() {\n"                 // 8
    "        int i = 0;\n"                              // 9
    "        // the loop below turns three times\n"     // 10
    "        add(2);\n"                                 // 11
    "        for (i = 0; i < 3; i++) total++;\n"        // 12
    "        add(3);\n"                                 // 13
    "        total = total * 2;\n"                      // 14
    "        total = total - 1;\n"                      // 15
    "        i = total;\n"                              // 16
    "        total = i + 1;\n"                          // 17
    "    }\n"                                           // 18
    "}\n";

const char* const kSpinner =
    "public class Spinner {\n"
    "    public static void main() {\n"
    "        int n = 0;\n"
    "        while (true) n++;\n"  // 4
    "    }\n"
    "}\n";

// Two calls on one line.
const char* const kTwice =
    "public class Twice {\n"                       // 1
    "    static int total;\n"                      // 2
    "    static int twice(int n) {\n"              // 3
    "        return n + n;\n"                      // 4
    "    }\n"                                      // 5
    "    public static void main() {\n"            // 6
    "        total = twice(2) + twice(3);\n"       // 7
    "        total = total + 1;\n"                 // 8
    "        for (int k = 0; k < 900; k++) total = total + twice(k);\n"  // 9
    "    }\n"                                      // 10
    "}\n";

// A loop that runs until it is stopped.
const char* const kCounter =
    "public class Counter {\n"       // 1
    "    static int n;\n"             // 2
    "    public static void main() {\n"  // 3
    "        while (true) {\n"        // 4
    "            n++;\n"              // 5
    "        }\n"                     // 6
    "    }\n"                         // 7
    "}\n";

// The debugger window as debug control sees it, recording what it is told.
class RecordingView : public DebugViewLink {
public:
    QStringList calls;
    void Start(TSXComm&, const LinkedProgram& program) override
    {
        calls << QString("start %1").arg(program.image.empty() ? "empty" : "image");
    }
    void Refresh(int javaPos) override { calls << QString("refresh %1").arg(javaPos); }
    void Hide() override { calls << "hide"; }
};

}  // namespace

class DebugCommandsTest : public QObject {
    Q_OBJECT
    TestSettings settings;
    TestPrompter prompter;
    TerminalSink terminal;
    std::unique_ptr<TEditorForm> form;
    TBuildCommands* build = nullptr;
    TDebugCommands* debugCommands = nullptr;
    CountingPort* port = nullptr;
    std::unique_ptr<QTemporaryDir> dir;

    void trigger(ActionId id)
    {
        form->ActionList1Update();
        QAction* a = form->action(id);
        QVERIFY2(a->isEnabled(), a->objectName().toLatin1());
        a->trigger();
    }
    QString lines() const { return form->StatusList->Lines().join('\n'); }
    CZORVSource* page() const { return form->ActiveEditor(); }
    int execLine() const { return form->ExecEditor ? form->ExecLine : 0; }
    bool waitForExecLine(int line) { return QTest::qWaitFor([&] { return execLine() == line; }, 20000); }

    // Writes the program's source and opens it.
    void open(const QString& name, const char* text)
    {
        QFile f(dir->filePath(name + ".java"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        form->OpenOrActivate(dir->filePath(name + ".java"));
    }
    // Opens the program and starts the debugger on it.
    void debug(const QString& name, const char* text)
    {
        open(name, text);
        trigger(ActionId::Debug);
        QVERIFY(QTest::qWaitFor([&] { return !build->JobRunning(); }, 60000));
        QVERIFY2(form->DebugActive, qPrintable(lines()));
    }
    void caretTo(int line)
    {
        page()->SetCaret(1, line);
        QCOMPARE(page()->CaretLine(), line);
    }
    // A click in the breakpoint gutter beside a line, as a person makes it.
    void clickGutter(int line)
    {
        const long pos = page()->positionFromLineIndex(line - 1, 0);
        const int y = static_cast<int>(page()->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos)) +
                      page()->textHeight(line - 1) / 2;
        QTest::mouseClick(page()->viewport(), Qt::LeftButton, {}, QPoint(18, y));
    }
    std::vector<int> breakpointLines() const
    {
        std::vector<int> out;
        for (int i = 0; i < form->BreakpointCount; ++i)
            out.push_back(form->Breakpoints[i].line);
        return out;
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
        const TIdeServices services = InstallIdeServices(*form);
        build = services.build;
        debugCommands = services.debug;
        build->SetTerminal(&terminal);
        auto counting = std::make_unique<CountingPort>(MakeDebugPort());
        port = counting.get();
        form->SetDebugPort(std::move(counting));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup()
    {
        build->WaitForJob();
        form.reset();
        build = nullptr;
    }

    void debugStopsOnTheFirstLineOfMain()
    {
        RecordingView view;
        int shown = 0;
        debugCommands->SetDebuggerWindow(&view, [&] { ++shown; });
        debug("Stepper", kStepper);
        // The build ends any earlier session first, which hides the window.
        QCOMPARE(view.calls, (QStringList{"hide", "start image", "refresh 0"}));
        QCOMPARE(shown, 1);
        QCOMPARE(form->ExecEditor, page());
        QCOMPARE(form->ExecLine, 9);
        QVERIFY(page()->HasMarker(9, CZORVSource::mkCurrentLineImage));
        QVERIFY(page()->HasMarker(9, CZORVSource::mkCurrentLineLine));
        QVERIFY2(!lines().contains("not available"), qPrintable(lines()));
        // Exit Debugger ends the session.
        trigger(ActionId::StepInto);
        QCOMPARE(view.calls.size(), 4);
        QVERIFY(view.calls[3].startsWith("refresh ") && view.calls[3] != "refresh 0");
        trigger(ActionId::ShowDebugger);
        QCOMPARE(shown, 2);
        trigger(ActionId::ExitDebugger);
        QCOMPARE(view.calls.last(), QString("hide"));
        QVERIFY(!form->DebugActive);
        QVERIFY(!build->HasDeviceLink());
        QCOMPARE(form->ExecEditor, nullptr);
        QVERIFY(!page()->HasMarker(11, CZORVSource::mkCurrentLineImage));
        debugCommands->SetDebuggerWindow(nullptr, {});
    }

    void theWindowsDebuggerDockShowsAtTheStartAndHidesAtTheEnd()
    {
        TDataViewForm* dock = InstallDebuggerWindow(*form);
        debug("Stepper", kStepper);
        QVERIFY(dock->isVisible());
        QCOMPARE(execLine(), 9);
        trigger(ActionId::ExitDebugger);
        QVERIFY(!dock->isVisible());
    }

    void resumeDebugEntersTheDebuggerWithoutADownload()
    {
        debug("Stepper", kStepper);
        trigger(ActionId::ExitDebugger);
        QVERIFY(!build->HasDeviceLink());
        const qint64 imageSize = QFileInfo(dir->filePath("Stepper.tov")).size();
        QVERIFY(imageSize > 100);
        port->written = 0;
        trigger(ActionId::ResumeDebug);
        QVERIFY(QTest::qWaitFor([&] { return !build->JobRunning(); }, 60000));
        QVERIFY2(form->DebugActive, qPrintable(lines()));
        // The module kept the program: far fewer bytes went out than the image holds.
        QVERIFY2(port->written < static_cast<size_t>(imageSize) / 2, qPrintable(QString::number(port->written)));
        QCOMPARE(execLine(), 9);
        trigger(ActionId::StepInto);
        QCOMPARE(execLine(), 11);
    }

    void resumeDebugOnAModuleWithoutAProgramSaysSo()
    {
        open("Stepper", kStepper);
        trigger(ActionId::ResumeDebug);
        QVERIFY(QTest::qWaitFor([&] { return !build->JobRunning(); }, 60000));
        QVERIFY(!form->DebugActive);
        QVERIFY(!build->HasDeviceLink());
        QVERIFY2(lines().contains("The Corvane holds no program."), qPrintable(lines()));
        QVERIFY2(!lines().contains("line number translation"), qPrintable(lines()));
        QCOMPARE(execLine(), 0);
    }

    // The module holds another program, then an older build of this one (a changed
    // constant: the same size and layout): Resume Debug refuses both and frees the link.
    void resumeDebugOnAModuleHoldingAnotherProgramSaysSo()
    {
        const auto refused = [&] {
            trigger(ActionId::ResumeDebug);
            QVERIFY(QTest::qWaitFor([&] { return !build->JobRunning(); }, 60000));
            QVERIFY(!form->DebugActive);
            QVERIFY(!build->HasDeviceLink());
            QVERIFY2(lines().contains("The Corvane holds a different program."), qPrintable(lines()));
            QCOMPARE(execLine(), 0);
        };
        debug("Twice", kTwice);
        trigger(ActionId::ExitDebugger);
        open("Stepper", kStepper);
        refused();
        if (QTest::currentTestFailed())
            return;

        debug("Stepper", kStepper);
        trigger(ActionId::ExitDebugger);
        const QString older = dir->filePath("Stepper.tov");
        const QByteArray downloaded = [&] {
            QFile f(older);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QString changed = QString::fromLatin1(kStepper);
        changed.replace("add(2);", "add(4);");
        page()->setText(changed);
        refused();
        QFile rebuilt(older);
        QVERIFY(rebuilt.open(QIODevice::ReadOnly));
        QCOMPARE(rebuilt.size(), downloaded.size());
        QVERIFY(rebuilt.readAll() != downloaded);
    }

    void aBreakpointInACalledMethodStopsTheRun()
    {
        debug("Stepper", kStepper);
        clickGutter(5);
        QCOMPARE(breakpointLines(), std::vector<int>{5});
        QVERIFY(page()->HasMarker(5, CZORVSource::mkBreakPointImage));
        trigger(ActionId::Run);
        QVERIFY2(waitForExecLine(5), qPrintable(lines()));
        QCOMPARE(form->windowTitle(), QString("Corvane Vorla IDE [Stopped]"));
        // Run again: the second call stops there too, then the program runs to its end.
        trigger(ActionId::Run);
        QVERIFY(waitForExecLine(5));
        clickGutter(5);
        QVERIFY(breakpointLines().empty());
        trigger(ActionId::Run);
        QVERIFY(QTest::qWaitFor([&] { return !build->DeviceRunning(); }, 20000));
        // The program has ended: it waits on no line, and the caption says so.
        QCOMPARE(form->ExecEditor, nullptr);
        QCOMPARE(form->windowTitle(), QString("Corvane Vorla IDE [Ended]"));
    }

    void aBreakpointSetWhileTheProgramRunsStopsItThere()
    {
        debug("Counter", kCounter);
        trigger(ActionId::Run);
        QTest::qWait(100);
        QVERIFY(build->DeviceRunning());
        clickGutter(5);
        QVERIFY2(waitForExecLine(5), qPrintable(lines()));
        QCOMPARE(form->windowTitle(), QString("Corvane Vorla IDE [Stopped]"));
        QVERIFY2(lines().isEmpty(), qPrintable(lines()));
    }

    void aStepThatEndsTheProgramLeavesOnlyReset()
    {
        debug("Stepper", kStepper);
        clickGutter(17);
        trigger(ActionId::Run);
        QVERIFY2(waitForExecLine(17), qPrintable(lines()));
        trigger(ActionId::StepInto);
        QCOMPARE(execLine(), 18);
        // The step off main's last line ends the program: it stops there
        // rather than stepping on the spot until the endless-loop guard.
        trigger(ActionId::StepInto);
        QVERIFY2(lines().isEmpty(), qPrintable(lines()));
        QCOMPARE(form->ExecEditor, nullptr);
        QCOMPARE(form->windowTitle(), QString("Corvane Vorla IDE [Ended]"));
        form->ActionList1Update();
        for (ActionId id : {ActionId::Run, ActionId::StepInto, ActionId::StepOver, ActionId::JogInto,
                            ActionId::RunToCursor, ActionId::Stop})
            QVERIFY2(!form->action(id)->isEnabled(), qPrintable(form->action(id)->objectName()));
        // Reset starts it again, held at its first line, after the terminal is told so.
        QCOMPARE(terminal.restarts, 0);
        trigger(ActionId::Reset);
        QCOMPARE(terminal.restarts, 1);
        QCOMPARE(execLine(), 9);
        QCOMPARE(form->windowTitle(), QString("Corvane Vorla IDE [Stopped]"));
        form->ActionList1Update();
        QVERIFY(form->action(ActionId::Run)->isEnabled());
        QVERIFY(form->action(ActionId::StepInto)->isEnabled());
    }

    void aResetOutsideTheDebugCommandsLeavesTheProgramRunningAsTheWindowShows_data()
    {
        QTest::addColumn<bool>("fromTerminal");
        QTest::newRow("terminal window") << true;
        QTest::newRow("tool bar") << false;
    }
    void aResetOutsideTheDebugCommandsLeavesTheProgramRunningAsTheWindowShows()
    {
        QFETCH(bool, fromTerminal);
        debug("Spinner", kSpinner);
        trigger(ActionId::StepInto);
        QCOMPARE(execLine(), 4);
        // The terminal window's Reset and the tool bar's start the program again,
        // running: the window shows it running, with no line where it waits.
        if (fromTerminal)
            CSXCommTerminalConnection(build->Session()->Link()).ResetModule();
        else
            trigger(ActionId::ResetButton);
        QCOMPARE(form->ExecEditor, nullptr);
        QCOMPARE(form->windowTitle(), QString("Corvane Vorla IDE [Running]"));
        form->ActionList1Update();
        QVERIFY(form->action(ActionId::Stop)->isEnabled());
        QVERIFY(!form->action(ActionId::Run)->isEnabled());
        QVERIFY(!form->action(ActionId::StepInto)->isEnabled());
        trigger(ActionId::Stop);
        QCOMPARE(execLine(), 4);
        QCOMPARE(form->windowTitle(), QString("Corvane Vorla IDE [Stopped]"));
    }

    void downloadingAnImageEndsTheDebugSession()
    {
        RecordingView view;
        debugCommands->SetDebuggerWindow(&view, [] {});
        debug("Stepper", kStepper);
        clickGutter(13);
        QCOMPARE(form->BreakpointCount, 1);
        prompter.openAnswers.push_back({dir->filePath("Stepper.tov")});
        trigger(ActionId::Download);
        QVERIFY(QTest::qWaitFor([&] { return !build->JobRunning(); }, 60000));
        QVERIFY2(lines().isEmpty(), qPrintable(lines()));
        // The debugger window lets go of the link the download replaced.
        QCOMPARE(view.calls.last(), QString("hide"));
        QVERIFY(!form->DebugActive);
        QCOMPARE(form->ExecEditor, nullptr);
        QCOMPARE(form->BreakpointCount, 0);
        QCOMPARE(form->windowTitle(), QString("Corvane Vorla IDE"));
        debugCommands->SetDebuggerWindow(nullptr, {});
    }

    void stepOverACallArrivesOnTheNextLine()
    {
        debug("Stepper", kStepper);
        trigger(ActionId::StepInto);
        QCOMPARE(execLine(), 11);
        trigger(ActionId::StepOver);
        QVERIFY2(waitForExecLine(12), qPrintable(lines()));
        // Step Into on the loop line: three turns, then the following line.
        trigger(ActionId::StepInto);
        QCOMPARE(execLine(), 13);
        trigger(ActionId::StepInto);
        QCOMPARE(execLine(), 5);
    }

    void stepOverALineOfSeveralCallsShowsOnlyItsLastStop()
    {
        RecordingView view;
        debugCommands->SetDebuggerWindow(&view, [] {});
        debug("Twice", kTwice);
        QCOMPARE(execLine(), 7);
        const qsizetype before = view.calls.size();
        trigger(ActionId::StepOver);
        QVERIFY2(waitForExecLine(8), qPrintable(lines()));
        // The stops after the first call are the step's own: the window shows none of them.
        QCOMPARE(view.calls.size(), before + 1);
        QCOMPARE(form->windowTitle(), QString("Corvane Vorla IDE [Stopped]"));

        // A line that keeps calling gives up at the endless-loop limit: the module
        // waits where the last step left it, the mark stays on the line.
        trigger(ActionId::StepInto);
        QCOMPARE(execLine(), 9);
        trigger(ActionId::StepOver);
        QVERIFY(QTest::qWaitFor([&] { return lines().contains("IDE-0026"); }, 20000));
        QCOMPARE(execLine(), 9);
        QCOMPARE(form->windowTitle(), QString("Corvane Vorla IDE [Stopped]"));
        form->ActionList1Update();
        QVERIFY(form->action(ActionId::StepInto)->isEnabled());
        debugCommands->SetDebuggerWindow(nullptr, {});
    }

    void anEndlessOneLineLoopGivesUp()
    {
        debug("Spinner", kSpinner);
        trigger(ActionId::StepInto);
        QCOMPARE(execLine(), 4);
        trigger(ActionId::StepInto);
        QVERIFY2(lines().contains("IDE-0026") && lines().contains("Aborting a possible endless loop."),
                 qPrintable(lines()));
        QCOMPARE(execLine(), 4);

        // Run it, then break in: Stop is the one command while it runs.
        trigger(ActionId::Run);
        QCOMPARE(form->windowTitle(), QString("Corvane Vorla IDE [Running]"));
        QCOMPARE(form->ExecEditor, nullptr);
        form->ActionList1Update();
        QVERIFY(!form->action(ActionId::StepInto)->isEnabled());
        QVERIFY(!form->action(ActionId::Run)->isEnabled());
        trigger(ActionId::Stop);
        QCOMPARE(form->windowTitle(), QString("Corvane Vorla IDE [Stopped]"));
        QCOMPARE(execLine(), 4);
        form->ActionList1Update();
        QVERIFY(form->action(ActionId::StepInto)->isEnabled());
    }

    void aStopInCodeWithoutItsSourceLeavesTheMarkOut()
    {
        // The prologue of main runs System's static initialiser first: Step Into
        // enters the class library, whose source is not at hand.
        debug("Printer", "public class Printer {\n"
                         "    public static void main() {\n"
                         "        System.out.println(\"hi\");\n"
                         "    }\n"
                         "}\n");
        QCOMPARE(execLine(), 3);
        trigger(ActionId::StepInto);
        QCOMPARE(form->ExecEditor, nullptr);
        QVERIFY(!page()->HasMarker(3, CZORVSource::mkCurrentLineImage));
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.join('\n')));
        QCOMPARE(form->DocumentCount(), 1);
        // No trace without its setting; the status bar names the place instead.
        QVERIFY2(lines().isEmpty(), qPrintable(lines()));
        const QString panel = form->StatusPanelText(3);
        QVERIFY2(panel.startsWith("Stopped in System.java line "), qPrintable(panel));
        QVERIFY2(panel.endsWith(", no source"), qPrintable(panel));
        // With the setting the trace comes too.
        Options.debugLineTranslate = true;
        trigger(ActionId::StepInto);
        Options.debugLineTranslate = false;
        QVERIFY2(lines().contains("[Debug] Counldn't find file '"), qPrintable(lines()));
        // Back in the program's source, the mark returns and the panel's word goes.
        trigger(ActionId::Reset);
        QCOMPARE(execLine(), 3);
        QCOMPARE(form->StatusPanelText(3), QString());
    }

    void togglingACommentLineMarksTheNextCodeLine()
    {
        debug("Stepper", kStepper);
        caretTo(10);
        trigger(ActionId::ToggleBreakpoint);
        QCOMPARE(breakpointLines(), std::vector<int>{11});
        QVERIFY(page()->HasMarker(11, CZORVSource::mkBreakPointImage));
        QVERIFY(page()->HasMarker(11, CZORVSource::mkBreakPointLine));
        caretTo(10);
        trigger(ActionId::ToggleBreakpoint);
        QVERIFY(breakpointLines().empty());
        QVERIFY(!page()->HasMarker(11, CZORVSource::mkBreakPointImage));
        QVERIFY(!page()->HasMarker(11, CZORVSource::mkBreakPointLine));
    }

    void sevenBreakpointsKeepTheNewestSix()
    {
        debug("Stepper", kStepper);
        for (int line : {9, 11, 12, 13, 14, 15, 16})
            clickGutter(line);
        QCOMPARE(breakpointLines(), (std::vector<int>{16, 15, 14, 13, 12, 11}));
        QVERIFY(!page()->HasMarker(9, CZORVSource::mkBreakPointImage));
        QVERIFY(!page()->HasMarker(9, CZORVSource::mkBreakPointLine));
        // The newest six reach the module: Run stops at the first of them.
        trigger(ActionId::Run);
        QVERIFY(waitForExecLine(11));
    }

    void resetPutsTheMarkOnTheFirstLine()
    {
        debug("Stepper", kStepper);
        trigger(ActionId::StepInto);
        trigger(ActionId::StepInto);
        QCOMPARE(execLine(), 5);
        trigger(ActionId::Reset);
        QCOMPARE(execLine(), 9);
        QVERIFY(!page()->HasMarker(5, CZORVSource::mkCurrentLineImage));
    }

    void runToCursorStopsAtTheCaretsLine()
    {
        debug("Stepper", kStepper);
        caretTo(16);
        trigger(ActionId::RunToCursor);
        QVERIFY2(waitForExecLine(16), qPrintable(lines()));
        QVERIFY(breakpointLines().empty());
        QCOMPARE(form->action(ActionId::RunToCursor)->shortcut(), QKeySequence(Qt::Key_F4));
        // The temporary stop is gone: Run goes to the end.
        trigger(ActionId::Run);
        QVERIFY(QTest::qWaitFor([&] { return !build->DeviceRunning(); }, 20000));
        QVERIFY(execLine() != 16);
    }

    void jogStepsUntilStop()
    {
        debug("Stepper", kStepper);
        trigger(ActionId::JogInto);
        QVERIFY(form->Jogging);
        QVERIFY(QTest::qWaitFor([&] { return execLine() >= 13; }, 20000));
        trigger(ActionId::Stop);
        QVERIFY(!form->Jogging);
        QVERIFY(!form->JogTimer->isActive());
        const int stoppedAt = execLine();
        QTest::qWait(100);
        QCOMPARE(execLine(), stoppedAt);
    }

    void editingTheSourceAsksBeforeTheNextRun()
    {
        debug("Stepper", kStepper);
        clickGutter(14);
        trigger(ActionId::StepInto);
        QCOMPARE(execLine(), 11);
        page()->setFocus();
        caretTo(17);
        QTest::keyClicks(page(), "  ");
        // The edit takes the marks away.
        QVERIFY(breakpointLines().empty());
        QCOMPARE(form->ExecEditor, nullptr);
        QVERIFY(!page()->HasMarker(11, CZORVSource::mkCurrentLineLine));

        // Cancel: nothing runs.
        prompter.questionAnswers = {QMessageBox::Cancel};
        trigger(ActionId::Run);
        QCOMPARE(prompter.questions, QStringList{"Information: Souce has been modified. Rebuild?"});
        QVERIFY(form->windowTitle() != QString("Corvane Vorla IDE [Running]"));

        // Another edit asks again; Yes builds and debugs the edited source anew.
        QTest::keyClicks(page(), " ");
        prompter.questionAnswers = {QMessageBox::Yes};
        trigger(ActionId::StepInto);
        QCOMPARE(prompter.questions.size(), 2);
        QVERIFY(QTest::qWaitFor([&] { return !build->JobRunning() && form->DebugActive; }, 60000));
        QCOMPARE(execLine(), 9);
        QVERIFY(!page()->isModified());
        QVERIFY(!form->ChangedSinceBuild);
    }
};

QTEST_MAIN(DebugCommandsTest)
#include "debug_commands_test.moc"

// The window's Program, Link, Download, Cancel and Test Connection commands on the virtual module.
#include "vm/virtual_port.h"

#include <QAction>
#include <QFile>
#include <QProgressBar>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>
#include <Qsci/qsciscintilla.h>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

#include "app/options.h"
#include "build/tbuild_commands.h"
#include "build/tprogress_form.h"
#include "debug_port.h"
#include "teditor_form.h"
#include "ide_test_support.h"
#include "virtual_module_window.h"
#include "platform/comm_port_router.h"
#include "services/ide_services.h"
#include "tstatus_list.h"
#include "terminal/terminal_window.h"
#include "terminal/tmessage_form.h"
#include "czorv_source.h"

namespace {

// The terminal window as the build commands see it.
class TerminalSink : public TProgramTerminal {
public:
    // Holds the text received since the last ClearTerminal(), so a test can compare the whole of
    // it with what the program should have printed.
    QString text;
    int clears = 0;
    int shows = 0;
    int restarts = 0;
    // Counts the call and keeps the text: after a Reset the second run's output follows the first
    // run's, which the Reset test relies on.
    void ProgramRestarting() override { ++restarts; }
    void AppendTerminalText(const std::string& t) override { text += QString::fromStdString(t); }
    // Empties the text as well as counting, so output left from an earlier program cannot satisfy
    // a later comparison.
    void ClearTerminal() override
    {
        ++clears;
        text.clear();
    }
    void ShowTerminal() override { ++shows; }
};

}  // namespace

// Each test gets a fresh window from init(), puts a source file in dir, opens it, fires a command
// with trigger() and then waits for the terminal text, the status lines or the end of the job. The
// failure messages print lines(), because a build that went wrong explains itself there.
class BuildCommandsTest : public QObject {
    Q_OBJECT
    TestSettings settings;
    // The form's services hold a pointer to this object, so it is declared before the form and
    // outlives it.
    TestPrompter prompter;
    TerminalSink terminal;
    std::unique_ptr<TEditorForm> form;
    // This pointer and port refer to objects tied to the form's life. cleanup() clears both once
    // the form is gone.
    TBuildCommands* build = nullptr;
    CountingPort* port = nullptr;
    std::unique_ptr<QTemporaryDir> dir;

    // Unwraps the port chain that init() builds: the CountingPort holds a CommPortRouter, whose
    // virtual backend is the VirtualPort. It can be called only while that chain is in place.
    VirtualPort& Module()
    {
        auto* router = dynamic_cast<CommPortRouter*>(&port->Inner());
        return *dynamic_cast<VirtualPort*>(router->VirtualBackend());
    }
    // Reads the current line settings, changes two of them and writes the whole set back, so the
    // other settings keep their values.
    void SetLine(bool powered, bool paced)
    {
        VirtualLine line = Module().Line();
        line.powered = powered;
        line.paced = paced;
        Module().SetLine(line);
    }
    QString writeFile(const QString& name, const QByteArray& text)
    {
        QFile f(dir->filePath(name));
        // QVERIFY leaves the function with a plain return, which a function returning QString does
        // not allow, hence the lambda. After a failed open the test is marked failed, but
        // writeFile() itself goes on.
        [&] { QVERIFY(f.open(QIODevice::WriteOnly)); }();
        f.write(text);
        // The QFile is closed as it goes out of scope here, so the text is on disk by the time the
        // caller opens the path.
        return dir->filePath(name);
    }
    void trigger(ActionId id)
    {
        // The enabled states must be brought up to date first: QAction::trigger() does nothing on
        // a disabled action. A failed check below returns from this helper alone, and the calling
        // test runs on with the failure recorded.
        form->ActionList1Update();
        QAction* a = form->action(id);
        QVERIFY(a->isEnabled());
        QVERIFY(!a->toolTip().contains("not available"));
        a->trigger();
    }
    // Keeps the event loop running between checks, and gives false if the job is still busy after
    // 60 seconds. With no job running it returns true at once.
    bool waitForJob() { return QTest::qWaitFor([&] { return !build->JobRunning(); }, 60000); }
    QString lines() const { return form->StatusList->Lines().join('\n'); }

    static QByteArray Printer(const QString& name, int count)
    {
        QByteArray s = "public class " + name.toUtf8() + " {\n    public static void main() {\n";
        for (int i = 1; i <= count; ++i)
            s += "        System.out.println(\"line " + QByteArray::number(i) + "\");\n";
        return s + "    }\n}\n";
    }
    static QString Expected(int count)
    {
        QString s;
        for (int i = 1; i <= count; ++i)
            s += QString("line %1\n").arg(i);
        return s;
    }

private slots:
    void init()
    {
        // A new folder for each test; assigning it removes the previous one. QFile::copy() refuses
        // to overwrite, so tests that copy the same example need an empty folder.
        dir = std::make_unique<QTemporaryDir>();
        // COM1 is the virtual module; COM2 names no device here.
        UseBundledCompilerAndVirtualModule(2);
        // Drops the answers, callbacks and counts of the test before, which would otherwise be
        // taken for this one's.
        prompter = {};
        terminal = {};
        TEditorFormServices s;
        s.prompter = &prompter;
        form = std::make_unique<TEditorForm>(s);
        build = InstallIdeServices(*form).build;
        QVERIFY(build);
        build->SetTerminal(&terminal);
        auto counting = std::make_unique<CountingPort>(MakeDebugPort());
        // The raw pointer has to be taken before the move below, which leaves the local unique_ptr
        // empty. Tests read the port's counters through it after the form has taken the port over.
        port = counting.get();
        form->SetDebugPort(std::move(counting));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup()
    {
        // A test may end with its job still running, so the job is waited for before the window it
        // belongs to is destroyed.
        build->WaitForJob();
        form.reset();
        build = nullptr;
        port = nullptr;
    }

    void programRunsTheProgramAndItsTextReachesTheTerminalInOrder()
    {
        QVERIFY(QFile::copy(CORVANE_SOURCE_DIR "/examples/HelloWorld.java", dir->filePath("HelloWorld.java")));
        form->OpenOrActivate(dir->filePath("HelloWorld.java"));
        trigger(ActionId::Program);
        // Program returns before the download is over, so the test waits for the text instead of
        // reading it at once.
        QVERIFY(QTest::qWaitFor([&] { return terminal.text == "Hello, World!\n"; }, 30000));
        QVERIFY2(lines().isEmpty(), qPrintable(lines()));
        QVERIFY(QFile::exists(dir->filePath("HelloWorld.tov")));

        // The session stays with the window, and the terminal goes on working.
        writeFile("Lines.java", Printer("Lines", 40));
        form->OpenOrActivate(dir->filePath("Lines.java"));
        trigger(ActionId::Program);
        // Comparing the whole text catches a piece that is lost, doubled or out of order, and also
        // any "Hello, World!" left over from the first program.
        QVERIFY2(QTest::qWaitFor([&] { return terminal.text == Expected(40); }, 30000),
                 qPrintable(terminal.text + lines()));
        QCOMPARE(terminal.clears, 2);
        QVERIFY(build->HasDeviceLink());
        QVERIFY(form->Services().SessionState().hasDeviceLink);
        QVERIFY(!build->Progress().isVisible());

        // The tool-bar Reset starts the held program again, after the terminal is told so.
        QCOMPARE(terminal.restarts, 0);
        trigger(ActionId::ResetButton);
        // Checked without waiting: the terminal must have been told by the time the command
        // returns. The wait that follows expects the 40 lines twice, since a restart does not
        // clear the text.
        QCOMPARE(terminal.restarts, 1);
        QVERIFY2(QTest::qWaitFor([&] { return terminal.text == Expected(40) + Expected(40); }, 30000),
                 qPrintable(terminal.text + lines()));
        QVERIFY(build->HasDeviceLink());
    }

    void theTerminalWindowShowsTheTextAndTalksToTheHeldLink()
    {
        TMessageForm* message = InstallTerminalWindow(*form);
        // Takes off the sink set in init(), so the text has to reach the message window by the
        // path that InstallTerminalWindow() set up.
        build->SetTerminal(nullptr);
        QVERIFY(!message->SendText->isEnabled());
        QVERIFY(QFile::copy(CORVANE_SOURCE_DIR "/examples/HelloWorld.java", dir->filePath("HelloWorld.java")));
        form->OpenOrActivate(dir->filePath("HelloWorld.java"));
        trigger(ActionId::Program);
        QVERIFY2(QTest::qWaitFor([&] { return message->Message->text().contains("Hello, World!"); }, 30000),
                 qPrintable(message->Message->text() + lines()));
        QVERIFY(message->SendText->isEnabled());
        // Ending the session gives up the link: sending is disabled again and the terminal window
        // is hidden.
        form->Services().EndDebug();
        QVERIFY(!message->SendText->isEnabled());
        QVERIFY(message->isHidden());
    }

    void debugHoldsTheProgramUntilProgramReplacesTheSession()
    {
        writeFile("Lines.java", Printer("Lines", 3));
        form->OpenOrActivate(dir->filePath("Lines.java"));
        trigger(ActionId::Debug);
        QVERIFY(waitForJob());
        QVERIFY2(form->DebugActive, qPrintable(lines()));
        QVERIFY(build->HasDeviceLink());
        // Held at its first instruction, the program prints nothing.
        QTest::qWait(300);
        QCOMPARE(terminal.text, QString());

        // Run to a breakpoint on the second line printed: the breakpoint
        // belongs to this session and must not stop the program that Program
        // downloads next.
        form->ActiveEditor()->SetCaret(1, 4);
        trigger(ActionId::ToggleBreakpoint);
        QCOMPARE(form->BreakpointCount, 1);
        trigger(ActionId::Run);
        // ExecEditor is tested as well as the line, because ExecLine counts only when a page is
        // marked as the place of execution.
        QVERIFY2(QTest::qWaitFor([&] { return form->ExecEditor && form->ExecLine == 4; }, 20000),
                 qPrintable(terminal.text + lines()));
        QCOMPARE(terminal.text, Expected(1));

        trigger(ActionId::Program);
        QVERIFY2(QTest::qWaitFor([&] { return terminal.text == Expected(3); }, 30000),
                 qPrintable(terminal.text + lines()));
        QVERIFY(!form->DebugActive);
    }

    void closingThePageWhileItsProgramIsBuiltLeavesTheJobToFinish()
    {
        QVERIFY(QFile::copy(CORVANE_SOURCE_DIR "/examples/HelloWorld.java", dir->filePath("HelloWorld.java")));
        form->OpenOrActivate(dir->filePath("HelloWorld.java"));
        // The progress window does not hold the main window: the user closes
        // the page once the job has saved it and goes on to compile it.
        bool closed = false;
        // The change of the step text is the way into the middle of the job. The closed flag keeps
        // the page from being closed again once CloseDocument() has succeeded.
        connect(build->Progress().ProgressText, &QLineEdit::textChanged, this, [&](const QString& step) {
            if (!closed && step == "Linking Program")
                closed = form->CloseDocument(0);
        });
        trigger(ActionId::Program);
        QVERIFY(waitForJob());
        // Without this check the test would pass even if the step never appeared or the page
        // refused to close.
        QVERIFY(closed);
        QCOMPARE(form->DocumentCount(), 0);
        QVERIFY2(QTest::qWaitFor([&] { return terminal.text == "Hello, World!\n"; }, 30000),
                 qPrintable(terminal.text + lines()));
    }

    void anUnhandledExceptionIsListedWithItsSourceLine()
    {
        QVERIFY(QFile::copy(CORVANE_SOURCE_DIR "/tests/gui/programs/DividesByZero.java",
                            dir->filePath("DividesByZero.java")));
        form->OpenOrActivate(dir->filePath("DividesByZero.java"));
        trigger(ActionId::Program);
        QVERIFY2(QTest::qWaitFor([&] { return lines().contains("at line 4"); }, 30000), qPrintable(lines()));
        // The text printed before the exception must have arrived, and nothing after it.
        QCOMPARE(terminal.text, QString("dividing\n"));
    }

    // A program that uses up the module's heap ends with its report, and the
    // window no longer takes it for running: also after a Download, whose
    // report cannot be placed without the linker.
    void aProgramOutOfMemoryEndsTheRun_data()
    {
        QTest::addColumn<bool>("download");
        QTest::addColumn<QString>("report");
        QTest::newRow("Program") << false << "[Error IDE-0028] Unhandled exception in JVM: java/lang/OutOfMemoryError";
        QTest::newRow("Download") << true << "[ Error IDE-0042] Unknown unhandled exception in JVM (";
    }
    void aProgramOutOfMemoryEndsTheRun()
    {
        QFETCH(bool, download);
        QFETCH(QString, report);
        // The device tests' program, which runs out of heap in the session too.
        QVERIFY(QFile::copy(CORVANE_SOURCE_DIR "/tests/unit/device/programs/GrowsString.java",
                            dir->filePath("GrowsString.java")));
        form->OpenOrActivate(dir->filePath("GrowsString.java"));
        if (download) {
            // Link has finished when trigger() returns, so the image is there for Download to
            // pick. The answer to the open dialog is queued before Download, which asks for it
            // while it is being triggered.
            trigger(ActionId::Link);
            prompter.openAnswers.push_back({dir->filePath("GrowsString.tov")});
            trigger(ActionId::Download);
        } else {
            trigger(ActionId::Program);
        }
        QVERIFY2(QTest::qWaitFor([&] { return lines().contains(report); }, 30000), qPrintable(lines()));
        // Waited for apart from the report, as the line may be listed before the window's running
        // state changes.
        QVERIFY2(QTest::qWaitFor([&] { return !build->DeviceRunning(); }, 5000), qPrintable(lines()));
        // Only the start is compared, since how far the string grows depends on the heap that is
        // free.
        QVERIFY(terminal.text.startsWith("x\nxx\nxxx\n"));
        // The heap ran out inside the class library's string building, whose
        // source is not beside its class files: the report names the file alone.
        const QRegularExpression where("Exception thrown in file 'String(Buffer)?\\.java' at line");
        if (!download)
            QVERIFY2(lines().contains(where), qPrintable(lines()));
    }

    void programStopsBeforeThePortWhenSaveOrCompileFails_data()
    {
        QTest::addColumn<bool>("untitled");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cancelled name") << true << "[ Error IDE-0044] File must be saved before compiling.";
        QTest::newRow("compile error") << false << "[Java Error] Broken.java(3):";
    }
    void programStopsBeforeThePortWhenSaveOrCompileFails()
    {
        QFETCH(bool, untitled);
        QFETCH(QString, expected);
        // The new document has no file name, so Program must ask for one. No answer is queued in
        // the prompter, which counts as a cancelled dialog.
        if (untitled) {
            form->NewDocument({});
            form->ActiveEditor()->setText("public class Untitled {\n    public static void main() {}\n}\n");
        } else {
            // The faulty assignment is the third line of the text, after the class and main lines,
            // which gives the (3) in the expected message.
            writeFile("Broken.java", "public class Broken {\n    public static void main() {\n"
                                     "        int count = \"text\";\n    }\n}\n");
            form->OpenOrActivate(dir->filePath("Broken.java"));
        }
        trigger(ActionId::Program);
        // Read directly after trigger(): saving and compiling are settled before the command
        // returns, so a failure in either needs no wait.
        QVERIFY2(lines().startsWith(expected), qPrintable(lines()));
        QCOMPARE(prompter.saveDialogs, untitled ? 1 : 0);
        QVERIFY(!build->JobRunning());
        // No open at all shows that the failure came before the module was touched, not merely
        // that the link was closed again.
        QCOMPARE(port->opens.load(), 0);
        QVERIFY(!build->HasDeviceLink());
    }

    // The scan opens and closes ports, the one the job downloads on among them:
    // it waits for the job.
    void identifyWaitsForARunningJob()
    {
        writeFile("Lines.java", Printer("Lines", 3));
        form->OpenOrActivate(dir->filePath("Lines.java"));
        trigger(ActionId::Program);
        // Makes sure that the job really is under way, or the rest of the test would show nothing.
        QVERIFY(build->JobRunning());
        int scans = 0;
        bool scannedDuringJob = false;
        // Runs when the scan's dialog comes up and notes the job's state at that moment. The
        // callback refers to locals of this test; init() replaces the prompter before the next
        // test.
        prompter.onDialog = [&](QDialog&) {
            ++scans;
            scannedDuringJob = build->JobRunning();
        };
        trigger(ActionId::Identify);
        // The count guards the check below, which would hold trivially if no dialog had ever come
        // up.
        QCOMPARE(scans, 1);
        QVERIFY(!scannedDuringJob);
    }

    void downloadRunsATovFileWithoutCompiling()
    {
        writeFile("Lines.java", Printer("Lines", 3));
        form->OpenOrActivate(dir->filePath("Lines.java"));
        trigger(ActionId::Link);
        QVERIFY2(lines().isEmpty(), qPrintable(lines()));
        QVERIFY(build->HasLinker());
        QCOMPARE(port->opens.load(), 0);  // Link leaves the module alone
        const QString tov = dir->filePath("Lines.tov");
        QVERIFY(QFile::exists(tov));

        // No compiler and no source: only the image can run.
        Options.CompilerPath = dir->filePath("nowhere/corvane-javac").toStdString();
        QFile::remove(dir->filePath("Lines.java"));
        prompter.openAnswers.push_back({tov});
        trigger(ActionId::Download);
        QVERIFY2(QTest::qWaitFor([&] { return terminal.text == Expected(3); }, 30000),
                 qPrintable(terminal.text + lines()));
        QVERIFY2(lines().isEmpty(), qPrintable(lines()));
        // Download remembers the folder of the chosen image for the next open dialog.
        QCOMPARE(QString::fromStdString(Options.OpenDialogPath), QFileInfo(tov).absolutePath());

        prompter.openAnswers.push_back({dir->filePath("missing.tov")});
        trigger(ActionId::Download);
        QVERIFY2(lines().startsWith("[ Error IDE-0017] Unable to open file for writing `" + dir->filePath("missing.tov") +
                                    "' (2, "),
                 qPrintable(lines()));

        // A file that is no image never reaches the module.
        const int opens = port->opens.load();
        prompter.openAnswers.push_back({writeFile("Notes.tov", "not a program image, just some text\n")});
        trigger(ActionId::Download);
        QVERIFY2(lines().contains("[ Error IDE-0057] Not a program image: "), qPrintable(lines()));
        QVERIFY(!build->JobRunning());
        QCOMPARE(port->opens.load(), opens);
    }

    void cancelDuringAPacedDownloadStopsWithinOneBlock()
    {
        // A long constant makes an image of some hundred blocks.
        QByteArray big(2400, 'x');
        writeFile("Big.java", "public class Big {\n    static String text = \"" + big +
                                  "\";\n    public static void main() {\n        System.out.println(\"big\");\n    }\n}\n");
        form->OpenOrActivate(dir->filePath("Big.java"));
        SetLine(true, true);
        trigger(ActionId::Program);
        TProgressForm& progress = build->Progress();
        // A value above 0 shows that blocks are already going out, so the click falls inside the
        // download and not in the compile or link.
        QVERIFY(QTest::qWaitFor([&] { return progress.ProgressBar->value() > 0; }, 60000));
        QCOMPARE(progress.StepText(), QString("Downloading Program"));
        QVERIFY(progress.isVisible());
        // More than half the image must still be outstanding; otherwise the download could end by
        // itself and the byte check below would say nothing about Cancel.
        QVERIFY(progress.ProgressBar->value() < progress.ProgressBar->maximum() / 2);
        // Taken immediately before the click, so the difference measured later holds only the
        // bytes written after it.
        const size_t atCancel = port->written;
        QTest::mouseClick(progress.Cancel, Qt::LeftButton);
        QVERIFY(waitForJob());
        // One block packet of 19 bytes may have been on its way.
        QVERIFY2(port->written - atCancel <= 19, qPrintable(QString::number(port->written - atCancel)));
        QVERIFY2(lines().contains("[ Error IDE-0045] Action terminated by user."), qPrintable(lines()));
        QVERIFY(!progress.isVisible());
        QVERIFY(!build->HasDeviceLink());
        QVERIFY(!build->HasLinker());

        // The next Program works end to end: the receive handler is back.
        SetLine(true, false);
        trigger(ActionId::Program);
        QVERIFY2(QTest::qWaitFor([&] { return terminal.text == "big\n"; }, 30000), qPrintable(terminal.text + lines()));
    }

    void messagesAttachesToTheRunningProgramWithoutAReset()
    {
        // The program prints "start" once and then "tick" without end, so a restart can be told
        // from a program that simply ran on.
        writeFile("Ticker.java", "import vorla.core.Timer;\n\npublic class Ticker {\n"
                                 "    public static void main() {\n        System.out.println(\"start\");\n"
                                 "        Timer timer = new Timer();\n        while (true) {\n"
                                 "            System.out.println(\"tick\");\n"
                                 "            while (!timer.timeout(50)) {\n            }\n            timer.mark();\n"
                                 "        }\n    }\n}\n");
        form->OpenOrActivate(dir->filePath("Ticker.java"));
        trigger(ActionId::Program);
        QVERIFY2(QTest::qWaitFor([&] { return terminal.text.startsWith("start\ntick\n"); }, 30000),
                 qPrintable(terminal.text + lines()));
        // Closes the link and the port but leaves the program running on the module, which is the
        // state Messages has to attach to.
        form->Services().EndDebug();
        QVERIFY(!build->HasDeviceLink());
        QVERIFY(!port->IsOpen());

        const int opens = port->opens;
        trigger(ActionId::ShowMessage);
        // The window is shown as the command is triggered, before the job that opens the port has
        // finished.
        QCOMPARE(terminal.shows, 1);
        QVERIFY(waitForJob());
        QVERIFY2(lines().isEmpty(), qPrintable(lines()));
        QVERIFY(build->HasDeviceLink());
        QVERIFY(port->opens > opens);
        QVERIFY2(QTest::qWaitFor([&] { return terminal.text.count("tick") >= 3; }, 30000),
                 qPrintable(terminal.text + lines()));
        // A missing "start" shows two things: the text of the first session was cleared, and the
        // module was not reset, for a reset would have printed it again.
        QVERIFY2(!terminal.text.contains("start"), qPrintable(terminal.text));

        // With a link held, Messages only shows the window.
        trigger(ActionId::ShowMessage);
        QCOMPARE(terminal.shows, 2);
        QVERIFY(!build->JobRunning());
    }

    void testConnectionReportsWhetherTheModuleAnswers()
    {
        SetLine(false, false);
        trigger(ActionId::TestCon);
        QVERIFY2(lines().contains("[ Error IDE-"), qPrintable(lines()));
        // Compares the complete list, so exactly one message may appear however many ports were
        // tried.
        QCOMPARE(prompter.messages, QStringList{"Information: Corvane not found on any port."});
        QVERIFY(!build->HasDeviceLink());
        QVERIFY(!port->IsOpen());
        QCOMPARE(Options.debugComLevel, 0);

        SetLine(true, false);
        trigger(ActionId::TestCon);
        QCOMPARE(prompter.messages.last(), QString("Information: Corvane found on COM1."));
        // The test of the connection must give the port back even when the module answers; it
        // leaves no session behind.
        QVERIFY(!build->HasDeviceLink());
        QVERIFY(!port->IsOpen());
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(BuildCommandsTest)
#include "build_commands_test.moc"

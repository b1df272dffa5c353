// The window's Compile command with the real corvane-javac: messages, their locations, the success text.
#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include "app/options.h"
#include "app/project_file.h"
#include "build/tcompile_command.h"
#include "platform/resident_compiler.h"
#include "teditor_form.h"
#include "ide_test_support.h"
#include "services/ide_services.h"
#include "tstatus_list.h"
#include "czorv_source.h"

// Each test opens a source file, runs compile() and reads the status list and panel 3 of the
// status bar straight afterwards. The window is new for each test, but the folder and the prompter
// are shared.
class CompileCommandTest : public QObject {
    Q_OBJECT
    TestSettings settings;
    // Not reset between the tests, so its count of save dialogs runs on. The test of the unnamed
    // document expects 1 and relies on no earlier test having opened one.
    TestPrompter prompter;
    std::unique_ptr<TEditorForm> form;
    QTemporaryDir dir;
    QTemporaryDir runtime;

    // Opening with WriteOnly empties an existing file, so tests may reuse a name such as
    // Broken.java in the shared folder.
    void writeFile(const QString& name, const QByteArray& text)
    {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Compile has finished when trigger() returns, which is why the callers check its results
    // without waiting. The update comes first because a disabled action ignores trigger().
    void compile()
    {
        form->ActionList1Update();
        QAction* a = form->action(ActionId::CompileFile);
        QVERIFY(a->isEnabled());
        a->trigger();
    }
    QString lines() const { return form->StatusList->Lines().join('\n'); }

private slots:
    void initTestCase()
    {
        // A runtime folder of the test's own: a resident compiler started
        // here meets none of the user's.
        QVERIFY(runtime.isValid());
        // Set before the first test, since processes started later inherit the environment as it
        // is at their start.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }

    void init()
    {
        // Options is global and some tests point it at missing files, so both paths are set again
        // for each test.
        Options.CompilerPath = CORVANE_BIN_DIR "/corvane-javac";
        Options.ClassPath = CORVANE_LIB_DIR;
        TEditorFormServices s;
        s.prompter = &prompter;
        form = std::make_unique<TEditorForm>(s);
        InstallIdeServices(*form);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() { form.reset(); }

    void anErrorIsListedAndItsLineSelectsTheStretch()
    {
        writeFile("Broken.java", "public class Broken {\n    public static void main() {\n        int count = 3;\n"
                                 "    }\n}\n");
        form->OpenOrActivate(dir.filePath("Broken.java"));
        CZORVSource* page = form->ActiveEditor();
        QVERIFY(page);
        // The edit is compiled: Compile saves the document first.
        page->setText("public class Broken {\n    public static void main() {\n        int count = \"text\";\n"
                      "    }\n}\n");
        // A failed compile must take this text away, or the user would read success beside an
        // error.
        form->SetStatusPanelText(3, "Compile Successful");  // left from an earlier compile
        compile();

        QVERIFY(!page->isModified());
        QCOMPARE(form->StatusList->count(), 1);
        QVERIFY2(lines().startsWith("[Java Error] Broken.java(3):     Semantic Error: "), qPrintable(lines()));
        QCOMPARE(form->StatusList->currentRow(), 0);
        QVERIFY(form->StatusPanelText(3) != "Compile Successful");

        // Another page in front; the double-click brings Broken.java back.
        writeFile("Other.java", "public class Other {}\n");
        form->OpenOrActivate(dir.filePath("Other.java"));
        QListWidgetItem* item = form->StatusList->item(0);
        // The rectangle is in the viewport's coordinates, so the clicks below are sent to the
        // viewport and not to the list itself.
        const QPoint at = form->StatusList->visualItemRect(item).center();
        QTest::mouseClick(form->StatusList->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(form->StatusList->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(form->ActiveEditor(), page);
        // The selection covers the whole faulty expression with its quotes, not just the place
        // where it begins.
        QCOMPARE(page->selectedText(), QString("\"text\""));
        int line = 0, column = 0;
        page->getCursorPosition(&line, &column);
        // The editor counts lines from 0, so 2 is the line that the message calls 3.
        QCOMPARE(line, 2);
    }

    void whatTheModuleCannotRunIsAnErrorAtItsLine()
    {
        // The module has no interfaces: the error stands at the implements clause.
        writeFile("Shape.java", "interface Area {\n    int area();\n}\n"
                                "public class Shape\n    implements Area {\n    public int area() { return 1; }\n"
                                "    public static void main() {\n    }\n}\n");
        form->OpenOrActivate(dir.filePath("Shape.java"));
        compile();
        QVERIFY2(lines().contains("[Java Error] Shape.java(5):"), qPrintable(lines()));
        QVERIFY(form->StatusPanelText(3) != "Compile Successful");
        QVERIFY(!QFile::exists(dir.filePath("Shape.class")));
        const QStringList shown = form->StatusList->Lines();
        int row = 0;
        // The error need not be the first line listed, so it is looked for. If it is missing, row
        // ends at the size of the list and the check below fails before the row is used.
        while (row < shown.size() && !shown[row].startsWith("[Java Error] Shape.java(5):"))
            row++;
        QVERIFY(row < shown.size());
        form->StatusList->setCurrentRow(row);
        form->StatusListDblClick();
        QCOMPARE(form->ActiveEditor()->selectedText(), QString("Area"));
    }

    void aCleanCompileShowsTheSuccessText()
    {
        writeFile("Fine.java", "public class Fine {\n    static int count;\n    public static void main() {\n"
                               "        count = 3;\n    }\n}\n");
        form->OpenOrActivate(dir.filePath("Fine.java"));
        // Compile must clear the list first: this line has to be gone for lines() to be empty.
        StatusPrintf("an old line");
        compile();
        QCOMPARE(lines(), QString());
        QCOMPARE(form->StatusPanelText(3), QString("Compile Successful"));
        QVERIFY(QFile::exists(dir.filePath("Fine.class")));
    }

    void theActiveProjectsClassPathIsTheCompilersClassPath()
    {
        // Without the class library the compile cannot even find java.lang.Object.
        Options.ClassPath = dir.filePath("no-library").toStdString();
        TProjectOptions project;
        project.MainFile = dir.filePath("Blink.java").toStdString();
        project.OptionsFile = dir.filePath("Blink.cpf").toStdString();
        project.Classpath = CORVANE_LIB_DIR;
        const std::vector<uint8_t> bytes = WriteProjectFile(project);
        writeFile("Blink.cpf", QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
        writeFile("Blink.java", "public class Blink {\n    public static void main() {\n    }\n}\n");
        // Opening Blink.java also takes up the project file of the same base name beside it, as
        // the next check confirms.
        form->OpenOrActivate(dir.filePath("Blink.java"));
        QVERIFY(form->ProjectSource());
        compile();
        QCOMPARE(lines(), QString());
        QCOMPARE(form->StatusPanelText(3), QString("Compile Successful"));

        // The counter-check: without the project the same source fails, so the success above did
        // come from the project's class path.
        form->SetProjectSource(nullptr);
        compile();
        QVERIFY2(lines().contains("[Java Error] Blink.java("), qPrintable(lines()));
    }

    void anUnnamedDocumentIsNotCompiledWhenItsSaveIsCancelled()
    {
        form->NewDocument({});
        form->ActiveEditor()->setText("public class Untitled {}\n");
        compile();
        QCOMPARE(prompter.saveDialogs, 1);
        QCOMPARE(lines(), QString("[ Error IDE-0044] File must be saved before compiling."));
        QVERIFY(form->StatusPanelText(3) != "Compile Successful");
    }

    void theBundledCompilerIsKeptResidentFromTheFirstShowToTheWindowsEnd()
    {
        const std::string bundled = CORVANE_BIN_DIR "/corvane-javac";
        writeFile("Broken.java", "public class Broken {\n    static int count = \"text\";\n}\n");
        form->OpenOrActivate(dir.filePath("Broken.java"));
        // Its output serves as the reference: a resident compile must list exactly the same text.
        compile();  // the window of init() keeps no resident compiler
        const QString oneShot = lines();
        QVERIFY2(oneShot.startsWith("[Java Error] Broken.java(2):"), qPrintable(oneShot));

        TEditorFormServices s;
        s.prompter = &prompter;
        qint64 pid = 0;
        {
            TEditorForm window(s);
            const TIdeServices services = InstallIdeServices(window);
            ResidentCompiler* resident = services.compile->UseResidentCompiler(bundled);
            QVERIFY(resident);
            window.show();
            // Without this wait the compile could start before the resident compiler is ready, and
            // the count of resident compiles checked below would not be certain.
            QVERIFY(resident->WaitUntilReady(30000));
            pid = resident->ServerProcessId();
            QVERIFY(pid > 0);
            window.OpenOrActivate(dir.filePath("Broken.java"));
            window.ActionList1Update();
            window.action(ActionId::CompileFile)->trigger();
            QCOMPARE(window.StatusList->Lines().join('\n'), oneShot);
            QCOMPARE(resident->ResidentCompiles(), 1);
        }
        // Signal 0 sends nothing and only asks whether the process exists. An ended child that has
        // not been waited for still exists in this sense, so the window must also have collected
        // it.
        QVERIFY2(::kill(static_cast<pid_t>(pid), 0) != 0, "the resident compiler outlived its window");

        // Another compiler named in the options is not kept resident.
        Options.CompilerPath = dir.filePath("jikes").toStdString();
        // The copy has the same contents under another path, so it is the configured path that
        // decides and not what the program does.
        QFile::copy(QString::fromStdString(bundled), dir.filePath("jikes"));
        TEditorForm other(s);
        QVERIFY(!InstallIdeServices(other).compile->UseResidentCompiler(bundled));
    }

    void aMissingCompilerIsReported()
    {
        // The folder does not exist either, so the process cannot be started, and the one line
        // expected below is about the start and not the source.
        Options.CompilerPath = dir.filePath("nowhere/corvane-javac").toStdString();
        writeFile("Fine.java", "public class Fine {}\n");
        form->OpenOrActivate(dir.filePath("Fine.java"));
        compile();
        QCOMPARE(lines(), QString("[ Error IDE-0033] Problem invoking the external compiler: Could not create process"));
    }
};

// Compiling and clicking need a running application object, which this main() creates before it
// calls the private slots in the order of their declaration.
QTEST_MAIN(CompileCommandTest)
#include "compile_command_test.moc"

// Projects: the project file read when a page opens, Make Project, Select Project and the project dialog.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/eerror.h"
#include "app/options.h"
#include "app/project_file.h"
#include "app/status.h"
#include "options/toptions_form.h"
#include "project/tdocument_project.h"
#include "project/tproject_commands.h"
#include "project/tproject_options_form.h"
#include "czorv_source.h"

namespace {

// Collects status lines in memory so a test can count and read them. Entry i of lines and entry i
// of keys belong to the same report.
class RecordingSink : public StatusSink {
public:
    void AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo> info) override
    {
        lines.push_back(text);
        // A report without info is stored as (0, 0), which keeps both vectors the same length. The
        // two numbers are copied out because info is destroyed with the call.
        keys.push_back(info ? std::make_pair(info->category, info->number) : std::make_pair(0, 0));
    }
    std::vector<std::string> lines;
    std::vector<std::pair<int, int>> keys;
};

// A file that cannot be opened and an empty file both give an empty array, so a test that needs
// the difference asks QFile::exists.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Has to return void: QVERIFY leaves the function with a plain return. The QFile destructor closes
// the file, so the bytes can be read back as soon as this returns.
void WriteBytes(const QString& path, const std::vector<uint8_t>& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

// Every test drives a new TProjectCommands through the host callbacks built in init. A test sets
// shown, session, answerYes and answer to steer a command, then reads active, ended, asked and the
// files in dir to see what it did.
class ProjectTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // Handed to the pages and to commands when they are built. Nothing here deletes those objects
    // directly, so the raw pointers below must not be used once cleanup has reset the window.
    std::unique_ptr<QWidget> window;
    RecordingSink sink;
    StatusSink* previous = nullptr;
    CZORVSource* shown = nullptr;
    // Apart from the reset in init, this changes only through SetProjectSource, so its value shows
    // what a command decided.
    CZORVSource* active = nullptr;
    bool session = false;
    int ended = 0;
    QStringList asked;
    // init does not reset this, so a test that starts a session sets it before it runs the
    // command.
    bool answerYes = false;
    std::function<int(QDialog&)> answer;
    TProjectCommands* commands = nullptr;

    QString path(const QString& name) { return dir->filePath(name); }
    // Creates the file when it is missing and leaves an existing one alone. The new page is not
    // shown by itself: the caller assigns it to shown.
    CZORVSource* page(const QString& file)
    {
        QFile f(file);
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.write("class X {}\n");
        return new CZORVSource(window.get(), file, CEditorOptions());
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        window = std::make_unique<QWidget>();
        // Options is global, so it is rebuilt for each test. The class path and port 4 differ from
        // what the tests store in projects, which makes it visible where a loaded value came from.
        Options = tOptions();
        Options.ClassPath = "/global/lib;/global/projects";
        Options.DebugPort = 4;
        sink.lines.clear();
        sink.keys.clear();
        previous = SetStatusSink(&sink);
        shown = active = nullptr;
        session = false;
        ended = 0;
        asked.clear();
        answer = [](QDialog& d) { return d.exec(); };
        TProjectHost host;
        // The callbacks capture this and read the fields when they are called, so a test can
        // change shown or session after commands has been built.
        host.ShownPage = [this] { return shown; };
        host.ProjectSource = [this] { return active; };
        host.SetProjectSource = [this](CZORVSource* p) { active = p; };
        host.HasDeviceSession = [this] { return session; };
        host.EndDebug = [this] { ++ended; session = false; };
        host.AskAbortDebugging = [this](const QString& q) { asked << q; return answerYes; };
        host.ExecDialog = [this](QDialog& d) { return answer(d); };
        commands = new TProjectCommands(window.get(), host, nullptr);
    }
    void cleanup()
    {
        // The previous sink goes back first, so nothing reported while the window is destroyed
        // reaches ours. The folder goes last, so it still exists while the window is torn down.
        SetStatusSink(previous);
        window.reset();
        dir.reset();
    }

    // The project file is looked up by the page's name: Blink.java leads to Blink.cpf in the same
    // folder. Finding none is a normal case and gives a null project.
    void projectFileFoundWhenPageOpens()
    {
        TProjectOptions stored;
        stored.MainFile = "/elsewhere/Blink.java";  // copied from another folder: kept as stored
        stored.OptionsFile = "/elsewhere/Blink.cpf";
        stored.Classpath = "/x/lib";
        stored.DebugPort = 2;
        WriteBytes(path("Blink.cpf"), WriteProjectFile(stored));
        auto project = LoadProjectForPage(S(path("Blink.java")));
        QVERIFY(project);
        QCOMPARE(project->Options, stored);
        QVERIFY(sink.lines.empty());
        QVERIFY(!LoadProjectForPage(S(path("Other.java"))));  // no project file: no project
    }

    // Class path and port are not set in the stored options, so after loading they hold the values
    // that init put into the global Options.
    void onlyMainFileAndOptionsFileKeepTheGlobals()
    {
        TProjectOptions stored;
        stored.MainFile = S(path("Blink.java"));
        stored.OptionsFile = S(path("Blink.cpf"));
        WriteBytes(path("Blink.cpf"), WriteProjectFile(stored));
        auto project = LoadProjectForPage(S(path("Blink.java")));
        QVERIFY(project);
        QCOMPARE(project->Options.Classpath, std::string("/global/lib;/global/projects"));
        QCOMPARE(project->Options.DebugPort, 4);
        QCOMPARE(project->Options.MainFile, S(path("Blink.java")));
    }

    void damagedProjectFileReportsIde50AndIsKept()
    {
        WriteBytes(path("Bad.cpf"), {0xFF, 0x0A, 0x00, 'j', 'u', 'n', 'k'});
        // Read before the load, so the comparison at the end proves that a failed load does not
        // rewrite or remove the user's file.
        const QByteArray before = ReadAll(path("Bad.cpf"));
        QVERIFY(!LoadProjectForPage(S(path("Bad.java"))));
        QCOMPARE(sink.lines.size(), size_t(1));
        QCOMPARE(sink.keys[0], std::make_pair(int(ecIDE), 50));
        QVERIFY(QString::fromStdString(sink.lines[0]).contains("Error loading the project file."));
        QCOMPARE(ReadAll(path("Bad.cpf")), before);
    }

    void makeProjectWritesTheFileAndActivates()
    {
        shown = page(path("Blink.java"));
        commands->MakeProjectExecute();
        TProjectOptions* options = ProjectOptionsOf(shown);
        QVERIFY(options);
        QCOMPARE(options->OptionsFile, S(path("Blink.cpf")));
        QCOMPARE(options->MainFile, S(path("Blink.java")));
        QCOMPARE(options->Classpath, Options.ClassPath);
        // No project was active when the command ran, so the new one became active.
        QCOMPARE(active, shown);
        const QByteArray written = ReadAll(path("Blink.cpf"));
        const std::vector<uint8_t> expected = WriteProjectFile(*options);
        // The length is passed explicitly because the data is binary: without it QByteArray would
        // stop at the first zero byte.
        QCOMPARE(written, QByteArray(reinterpret_cast<const char*>(expected.data()), int(expected.size())));
        QCOMPARE(BuildClassPath(active), Options.ClassPath);

        // Once more on a page that is a project: nothing is written.
        QFile::remove(path("Blink.cpf"));
        // The file was just removed, so a second save would show up as a new file.
        commands->MakeProjectExecute();
        QVERIFY(!QFile::exists(path("Blink.cpf")));

        // A second project does not take over the active one.
        CZORVSource* first = shown;
        shown = page(path("Second.java"));
        commands->MakeProjectExecute();
        QVERIFY(QFile::exists(path("Second.cpf")));
        QCOMPARE(active, first);

        // An unnamed page cannot become a project.
        shown = new CZORVSource(window.get(), QString(), CEditorOptions());
        commands->MakeProjectExecute();
        QVERIFY(!shown->Project());
    }

    // A length of 300 does not fit in one byte, which ends at 255. Such a string is stored as type
    // 12 with a four-byte length.
    void longClassPathIsStoredWithType12()
    {
        shown = page(path("Long.java"));
        Options.ClassPath = std::string(300, 'c');
        commands->MakeProjectExecute();
        const QByteArray bytes = ReadAll(path("Long.cpf"));
        // The name is stored behind its own length, 9. The literal is split in two because C is a
        // hex digit and would otherwise be read as part of the \x escape.
        const int at = bytes.indexOf(QByteArray("\x09" "Classpath"));
        QVERIFY(at > 0);
        // The length byte and nine letters fill at to at + 9, so the type is at at + 10 and the
        // length at at + 11 to at + 14.
        QCOMPARE(int(uint8_t(bytes[at + 10])), 12);
        // The low byte comes first: 300 is 44 + 1 * 256, so the bytes are 44, 1, 0, 0. The casts
        // to uint8_t keep bytes above 127 from turning negative.
        const uint32_t length = uint8_t(bytes[at + 11]) | uint8_t(bytes[at + 12]) << 8 |
                                uint8_t(bytes[at + 13]) << 16 | uint32_t(uint8_t(bytes[at + 14])) << 24;
        QCOMPARE(length, 300u);
        auto reread = LoadProjectForPage(S(path("Long.java")));
        QVERIFY(reread);
        QCOMPARE(reread->Options.Classpath, std::string(300, 'c'));
    }

    void selectProjectAsksDuringADebugSession()
    {
        CZORVSource* a = page(path("A.java"));
        CZORVSource* b = page(path("B.java"));
        shown = a;
        commands->MakeProjectExecute();
        shown = b;
        commands->MakeProjectExecute();
        // B became a project too, but A was already active and stays so.
        QCOMPARE(active, a);

        session = true;
        answerYes = false;
        commands->SelectProjectExecute();
        QCOMPARE(active, a);
        QCOMPARE(asked, QStringList{"A debug session is in progress. Abort debugging?"});
        // With yes, the command calls EndDebug before the switch counts as done. ended is 1 and
        // not 2, which also shows that the refused attempt left the session running.
        answerYes = true;
        commands->SelectProjectExecute();
        QCOMPARE(active, b);
        QCOMPARE(ended, 1);

        shown = page(path("C.java"));  // not a project
        commands->SelectProjectExecute();
        QCOMPARE(active, b);
    }

    void projectDialogEditsAndWritesTheActiveProject()
    {
        shown = page(path("P.java"));
        commands->MakeProjectExecute();
        // Runs in place of exec, so no modal loop blocks the test. The cast relies on
        // ProjectOptionsExecute passing a TProjectOptionsForm.
        answer = [](QDialog& d) {
            auto& f = static_cast<TProjectOptionsForm&>(d);
            // The dialog is never really shown here, so the step that fills its controls is called
            // by hand.
            f.FormShow();
            // QCOMPARE cannot be used in a lambda that returns int. A mismatch returns Rejected
            // instead, and the checks after the command then fail because "/mine" was never
            // stored.
            if (f.windowTitle() != "Project Options" || f.SerialPort->count() != 10 ||
                f.Classpath->text() != "/global/lib;/global/projects")
                return int(QDialog::Rejected);
            f.Classpath->setText("/mine");
            f.SerialPort->setCurrentIndex(2);
            f.OkClick();
            return int(QDialog::Accepted);
        };
        commands->ProjectOptionsExecute();
        QCOMPARE(commands->ActiveProjectOptions()->Classpath, std::string("/mine"));
        QCOMPARE(commands->ActiveProjectOptions()->DebugPort, 2);
        auto reread = LoadProjectForPage(S(path("P.java")));
        QCOMPARE(reread->Options.Classpath, std::string("/mine"));
        QCOMPARE(reread->Options.DebugPort, 2);
        QCOMPARE(BuildClassPath(active), std::string("/mine"));

        // Cancel changes nothing.
        answer = [](QDialog& d) {
            auto& f = static_cast<TProjectOptionsForm&>(d);
            f.FormShow();
            f.Classpath->setText("/not");
            return int(QDialog::Rejected);
        };
        commands->ProjectOptionsExecute();
        QCOMPARE(commands->ActiveProjectOptions()->Classpath, std::string("/mine"));

        // With another project's page shown, OK writes that page's file; the
        // active project's edit reaches its file when its page is saved.
        CZORVSource* p = shown;
        shown = page(path("Q.java"));
        commands->MakeProjectExecute();
        // Removed so that its return proves OK wrote the shown page's file.
        QFile::remove(path("Q.cpf"));
        answer = [](QDialog& d) {
            auto& f = static_cast<TProjectOptionsForm&>(d);
            f.FormShow();
            f.Classpath->setText("/later");
            f.OkClick();
            return int(QDialog::Accepted);
        };
        commands->ProjectOptionsExecute();
        QCOMPARE(ProjectOptionsOf(p)->Classpath, std::string("/later"));
        QVERIFY(QFile::exists(path("Q.cpf")));
        QCOMPARE(LoadProjectForPage(S(path("P.java")))->Options.Classpath, std::string("/mine"));
        SaveProjectForPage(*p);
        QCOMPARE(LoadProjectForPage(S(path("P.java")))->Options.Classpath, std::string("/later"));
    }

    void projectDialogDefaultShowsANewProjectsValues()
    {
        TProjectOptions options;
        options.Classpath = "/mine";
        options.DebugPort = 6;
        TProjectOptionsForm form;
        // The form works on the caller's object, as the checks on options below show, so options
        // is declared first and outlives the form.
        form.SetProjectOptions(&options);
        QVERIFY(form.FormShow());
        // The stored port counts from 0 and the names from 1, so 6 reads COM7.
        QCOMPARE(form.SerialPort->currentText(), QString("COM7"));
        QTest::mouseClick(form.DefaultButton, Qt::LeftButton);
        QCOMPARE(form.Classpath->text(), QString("/global/lib;/global/projects"));
        // Default takes the class path from the global Options but sets the port to 0. The global
        // port 4 would have read COM5.
        QCOMPARE(form.SerialPort->currentText(), QString("COM1"));
        QCOMPARE(options.Classpath, std::string("/mine"));  // only OK takes the controls over
        QVERIFY(!form.AutoButton->isEnabled());
        form.OkClick();
        QCOMPARE(options.Classpath, std::string("/global/lib;/global/projects"));
        QCOMPARE(options.DebugPort, 0);
    }

    void projectDialogWithoutOptionsReportsIde1With35()
    {
        TProjectOptionsForm form;
        QCOMPARE(form.exec(), int(QDialog::Rejected));
        QCOMPARE(sink.lines.size(), size_t(1));
        QVERIFY(QString::fromStdString(sink.lines[0]).contains("Internal IDE error (35)."));
    }

    void unwritableProjectFileRaisesIde17()
    {
        TProjectOptions o;
        o.OptionsFile = S(path("missing-folder/X.cpf"));
        TDocumentProject project(o);
        try {
            project.SaveProjectFile();
            // QFAIL records the failure and returns; it does not throw, so the catch below cannot
            // swallow it.
            QFAIL("no error");
        } catch (const EError& e) {
            QCOMPARE(e.Category(), int(ecIDE));
            QCOMPARE(e.Number(), 17);
        }
    }

    void projectFileSaveThatDoesNotFitKeepsTheOldFile()
    {
        // A full disk, modelled by a file-size limit in a child process.
        TProjectOptions o;
        o.OptionsFile = S(path("Full.cpf"));
        o.Classpath = "/lib";
        TDocumentProject(o).SaveProjectFile();
        const QByteArray old = ReadAll(path("Full.cpf"));
        // 8000 characters exceed the 4096-byte limit set below, so the write has to fail.
        o.Classpath = std::string(8000, 'p');
        // The limit counts for a whole process. Setting it in a child leaves the test program and
        // its later tests untouched.
        const pid_t child = fork();
        if (child == 0) {
            // Passing the limit raises SIGXFSZ, which ends the process by default. When it is
            // ignored, the write fails with an ordinary error that the save can report.
            signal(SIGXFSZ, SIG_IGN);
            rlimit small{};
            getrlimit(RLIMIT_FSIZE, &small);
            small.rlim_cur = 4096;
            setrlimit(RLIMIT_FSIZE, &small);
            int code = 0;
            try {
                TDocumentProject(o).SaveProjectFile();
            } catch (const EError& e) {
                code = e.Number();
            }
            // _exit skips destructors and exit handlers. A normal exit in the child could run
            // cleanup that belongs to the parent.
            _exit(code);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 17);
        QCOMPARE(ReadAll(path("Full.cpf")), old);
        // The folder holds just the old file, so the failed save left no partial or temporary file
        // behind.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"Full.cpf"});
    }
};

// Runs the private slots as tests in the order of their declaration, with init before and cleanup
// after each one.
QTEST_MAIN(ProjectTest)
#include "project_test.moc"

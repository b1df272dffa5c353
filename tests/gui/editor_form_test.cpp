// The main window's documents, saving, recent files, message list, enabling rules and error dialog.
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <variant>
#include <csignal>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include "action_table.h"
#include "app/eerror.h"
#include "app/status.h"
#include "teditor_form.h"
#include "terror_window.h"
#include "ide_test_support.h"
#include "crecent_file_list.h"
#include "tstatus_list.h"
#include "czorv_source.h"
#include "tzorv_tab_control.h"

namespace {
// Gives back the absolute path, so tests can compare it with the paths the window stores. A short
// write counts as a failure too, and qFatal ends the whole run, because a test without its input
// file would fail for a misleading reason.
QString WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return QFileInfo(path).absoluteFilePath();
}

// A file that cannot be opened reads as empty, the same as an empty file. Comparing the result
// with non-empty bytes therefore also checks that the file is there.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The text comes back as the tab stores it, so an "&" in a file name appears doubled here.
QString Caption(TEditorForm& form, int tab) { return form.EditorTab->tabText(tab); }

// Reads the state as it stands and runs no enabling pass. After a change to a document, call
// ActionList1Update() first, or the answer is that of the previous pass.
bool Enabled(TEditorForm& form, ActionId id) { return form.action(id)->isEnabled(); }

// As a user does it: the enabling pass has run before the command is picked.
void Trigger(TEditorForm& form, ActionId id)
{
    // QAction::trigger() does nothing on a disabled action, so this pass decides whether the
    // handler runs at all. A command that the rules leave off is skipped without any error.
    form.ActionList1Update();
    form.action(id)->trigger();
}

// Project commands belong to the project code; here they only need to exist
// for their enabling rules to show.
void GiveProjectCommands(TEditorForm& form)
{
    // A command without a handler stays disabled whatever the state of the documents, so empty
    // handlers are enough to let the rules decide.
    for (ActionId id : {ActionId::MakeProject, ActionId::SelectProject, ActionId::ProjectOptions})
        form.SetActionHandler(id, [] {});
}

// A project whose file name and saves the test can see.
class RecordingProject : public CDocumentProject {
public:
    // The counter is borrowed, not owned: it has to outlive the project. Here it is a member of
    // the fixture, while the projects belong to windows that live inside one test function.
    explicit RecordingProject(std::string file, int* saves) : file_(std::move(file)), saves_(saves) {}
    // Counts the call and writes nothing, so the project file on disk keeps the bytes the test
    // gave it.
    void SaveProjectFile() override { ++*saves_; }
    std::string ProjectFileName() const override { return file_; }

private:
    std::string file_;
    int* saves_;
};
}  // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so every one
// starts with new settings, a new prompter and a new folder. The window is a local of the test and
// is destroyed before cleanup() runs, also when a failed check returns early.
class EditorFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSettings> settings;
    // The window gets this as a raw pointer, so it must outlive the window. Answers are put into
    // it before the command that asks for them, and the questions and messages it was given are
    // read back afterwards.
    std::unique_ptr<TestPrompter> prompter;
    // The folder is deleted with this object, which happens when init() puts the next one in its
    // place or when the fixture itself goes.
    std::unique_ptr<QTemporaryDir> dir;
    // Shared by all the projects the loader in MakeForm() creates, so it counts the saves of a
    // whole test, not of one project.
    int projectSaves = 0;

    std::unique_ptr<TEditorForm> MakeForm()
    {
        TEditorFormServices services;
        services.prompter = prompter.get();
        // The presence of a project is all the window needs here, so the loader ignores its second
        // argument and does not read the file. It captures the fixture to reach the save counter.
        services.LoadProject = [this](const std::string& cpf, const std::string&) {
            return std::make_unique<RecordingProject>(cpf, &projectSaves);
        };
        auto form = std::make_unique<TEditorForm>(services);
        GiveProjectCommands(*form);
        // This registers a raw pointer to a window the caller owns. It is left behind when the
        // test function returns, and cleanup() clears it before the next test.
        SetOptionsView(form.get());
        return form;
    }
    // Builds the name and nothing more: the file need not exist, and several tests rely on that.
    QString Path(const QString& name) const { return dir->filePath(name); }
    // The default text is the same for any file name, so a B.java or C.java made without a text
    // also holds "class A {}".
    QString Java(const QString& name, const QByteArray& text = "class A {}\n")
    {
        return WriteFile(Path(name), text);
    }

private slots:
    void init()
    {
        settings = std::make_unique<TestSettings>();
        prompter = std::make_unique<TestPrompter>();
        dir = std::make_unique<QTemporaryDir>();
        projectSaves = 0;
    }
    void cleanup()
    {
        // The view is cleared first, because the window it points to is already destroyed at this
        // point and the settings go next.
        SetOptionsView(nullptr);
        settings.reset();
    }

    void startShowsOneUntitledDocument()
    {
        auto form = MakeForm();
        QCOMPARE(form->DocumentCount(), 1);
        QCOMPARE(Caption(*form, 0), QString("Untitled.java"));
        QVERIFY(!form->Document(0)->isModified());
        QCOMPARE(form->windowTitle(), QString("Corvane Vorla IDE"));
        // A never-saved document is not a file to reopen.
        QVERIFY(RecentFiles[0].empty());
    }

    void startUpWithAFileWritesTheSettingsOnce()
    {
        // The start-up order: the window, the load, then the command line's file.
        auto form = MakeForm();
        LoadOptions();
        // Creating the window and loading the options may have written too. Emptying the log here
        // leaves only what opening the file writes.
        settings->store.ClearWriteLog();
        // The number of syncs is taken before the open and subtracted afterwards, so earlier syncs
        // do not count.
        const int syncs = settings->store.Syncs();
        const QString a = Java("A.java");
        form->NewDocument(a);
        QCOMPARE(settings->store.Syncs() - syncs, 1);
        const std::vector<std::string>& log = settings->store.WriteLog();
        // The "Version" entry serves as the mark of one pass over the settings. A second pass for
        // the same open would log it again and make the count 2.
        QCOMPARE(std::count(log.begin(), log.end(), std::string("Version")), 1);
        QCOMPARE(QString::fromStdString(std::get<std::string>(settings->store.Values().at("Recent0"))), a);
    }

    // The result tells who deals with the file: true means that OpenOwnFileType() has taken care
    // of it, false leaves the opening to the caller.
    void ownFileTypesOpenTheirSourceOrDownloadOnceTheWindowIsUp()
    {
        auto form = MakeForm();
        QStringList downloads;
        form->Services().DownloadImage = [&](const QString& file) { downloads << file; };
        QStringList opened;
        auto open = [&](const QString& source) { opened << source; };

        // A project opens its main source, named like it, beside it.
        QVERIFY(form->OpenOwnFileType(Path("Blink.cpf"), open));
        // Neither Blink.cpf nor Blink.java exists in the folder. The source name is worked out
        // from the path alone, by exchanging the ending.
        QCOMPARE(opened, QStringList{Path("Blink.java")});
        // An image is downloaded, not opened as text, and not before the window is up.
        QVERIFY(form->OpenOwnFileType(Path("Blink.tov"), open));
        QCOMPARE(opened.size(), 1);
        QVERIFY(downloads.isEmpty());
        form->show();
        // The waiting download starts from the event loop once the window is shown, so the check
        // has to keep events running until it arrives. The path handed over is absolute.
        QTRY_COMPARE(downloads, QStringList{QFileInfo(Path("Blink.tov")).absoluteFilePath()});
        // Once up, at once; every other file is the caller's to open as a source.
        QVERIFY(form->OpenOwnFileType(Path("Other.TOV"), open));
        // No events are processed between the call and this check, so with the window up the
        // download is requested within the call. The upper-case ending also shows that letter case
        // does not matter.
        QCOMPARE(downloads.size(), 2);
        QVERIFY(!form->OpenOwnFileType(Path("Blink.java"), open));
        QVERIFY(!form->OpenOwnFileType(Path("notes.txt"), open));
        QCOMPARE(opened.size(), 1);
    }

    void openDialogStartsInAFolderThatExistsWithNoNameTypedIn()
    {
        // Two levels are missing, so going up one folder is not enough: the dialog has to climb
        // until it finds one that exists, here the temporary folder.
        const QString missing = Path("Projects/More");  // neither folder exists
        std::unique_ptr<QFileDialog> dialog =
            TIdePrompter::MakeOpenDialog(nullptr, missing, "Javafile (*.java)", "*.java");
        QCOMPARE(dialog->directory().absolutePath(), QFileInfo(dir->path()).absoluteFilePath());
        // This is the object name of the name field in Qt's own dialog. A native dialog has no
        // such child, and the check on the next line stops the test before a null pointer is used.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name);
        QCOMPARE(name->text(), QString());
    }

    void firstOpenReplacesUntitledSecondKeepsBoth()
    {
        auto form = MakeForm();
        const QString a = Java("A.java"), b = Java("B.java");
        // The untouched Untitled document gives up its place, so the count stays at 1. The second
        // file finds no such document and gets a tab of its own.
        form->OpenOrActivate(a);
        QCOMPARE(form->DocumentCount(), 1);
        QCOMPARE(Caption(*form, 0), QString("A.java"));
        form->OpenOrActivate(b);
        QCOMPARE(form->DocumentCount(), 2);
        QCOMPARE(Caption(*form, 1), QString("B.java"));
        QCOMPARE(form->ActiveEditor(), form->Document(1));
        QCOMPARE(form->ActiveEditor()->text(), QString("class A {}\n"));
    }

    void modifiedUntitledIsNotReplaced()
    {
        auto form = MakeForm();
        // Setting the text counts as an edit, and a modified document is not given up for an
        // opened file. A.java therefore becomes the second tab.
        form->Document(0)->setText("typed");
        form->OpenOrActivate(Java("A.java"));
        QCOMPARE(form->DocumentCount(), 2);
        QCOMPARE(Caption(*form, 0), QString("Untitled.java"));
    }

    void openInOtherLetterCaseOnlySelects()
    {
        auto form = MakeForm();
        const QString a = Java("Alpha.java"), b = Java("Beta.java");
        form->OpenOrActivate(a);
        form->OpenOrActivate(b);
        QCOMPARE(form->EditorTab->currentIndex(), 1);
        // The folder part is upper-cased as well, so on a file system that tells letter case apart
        // this path names no file. That no message appears shows that the open tabs are searched
        // before the disk is asked.
        form->OpenOrActivate(a.toUpper().replace("ALPHA.JAVA", "alpha.JAVA"));
        QCOMPARE(form->DocumentCount(), 2);
        QCOMPARE(form->EditorTab->currentIndex(), 0);
        QVERIFY(prompter->messages.isEmpty());
    }

    void missingFileShowsFileNotFound()
    {
        auto form = MakeForm();
        // A missing file opened this way is reported in a message box, and the Untitled document
        // survives because it is not replaced before the file is known to exist.
        form->OpenOrActivate(Path("Nowhere.java"));
        QCOMPARE(prompter->messages, QStringList{"Error: File not found"});
        QCOMPARE(form->DocumentCount(), 1);
    }

    void unreadableArgumentReportsIde2AndRemovesTab()
    {
        auto form = MakeForm();
        // NewDocument() with a path is the way of the command line's file. Its failure goes to the
        // message list instead of a message box, and the tab made for the file is taken away
        // again, which leaves Untitled alone.
        form->NewDocument(Path("Gone.java"));
        QCOMPARE(form->DocumentCount(), 1);
        QCOMPARE(Caption(*form, 0), QString("Untitled.java"));
        const QStringList lines = form->StatusList->Lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith("[ Error IDE-0002] Unable to open file `"), qPrintable(lines[0]));
        QVERIFY(lines[0].contains("Gone.java"));
    }

    void openDialogRemembersFolderAndOpensEveryPick()
    {
        auto form = MakeForm();
        const QString a = Java("A.java"), b = Java("B.java");
        // One answer with two paths stands for a single dialog in which the user picked two files.
        // The first replaces Untitled and the second is added, which gives 2 documents and not 3.
        prompter->openAnswers.push_back({a, b});
        Trigger(*form, ActionId::OpenFile);
        QCOMPARE(form->DocumentCount(), 2);
        QCOMPARE(Caption(*form, 0), QString("A.java"));
        QCOMPARE(QString::fromStdString(Options.OpenDialogPath), QFileInfo(a).absolutePath());
    }

    void cancelOnModifiedCloseKeepsItAndStopsWindowClose()
    {
        auto form = MakeForm();
        form->OpenOrActivate(Java("A.java"));
        form->OpenOrActivate(Java("B.java"));
        form->Document(0)->setText("changed");
        // Shown first, because a window that was never visible could not prove with isVisible()
        // that the close was refused.
        form->show();
        // One answer is enough: B.java is unmodified, so there is no question about it. Cancel
        // also keeps B.java open, so the count stays at 2.
        prompter->questionAnswers = {QMessageBox::Cancel};
        QVERIFY(!form->close());
        QCOMPARE(prompter->questions, QStringList{"Closing: Save changes to 'A.java' before closing?"});
        QCOMPARE(form->DocumentCount(), 2);
        QVERIFY(form->isVisible());

        // Answering No on the next try lets the window go; nothing is written.
        prompter->questionAnswers = {QMessageBox::No};
        QVERIFY(form->close());
        // Closing the window closes its documents, but the window object still belongs to the
        // test, so its count can be read afterwards.
        QCOMPARE(form->DocumentCount(), 0);
        QCOMPARE(ReadFile(Path("A.java")), QByteArray("class A {}\n"));
    }

    void closeYesSavesThenCloses()
    {
        auto form = MakeForm();
        form->OpenOrActivate(Java("A.java"));
        form->ActiveEditor()->setText("class A { int x; }\n");
        prompter->questionAnswers = {QMessageBox::Yes};
        // The command asks because the text was changed. With Yes the document is saved first and
        // closed after that, so the file on disk must hold the new text although no document is
        // left.
        Trigger(*form, ActionId::CloseFile);
        QCOMPARE(form->DocumentCount(), 0);
        QCOMPARE(ReadFile(Path("A.java")), QByteArray("class A { int x; }\n"));
    }

    void savingUntitledAsksForNameAndCancelLeavesItModified()
    {
        auto form = MakeForm();
        Options.SaveDialogPath = dir->path().toStdString();
        form->ActiveEditor()->setText("class Fresh {}\n");
        // No answer has been queued for the save dialog, which the prompter treats as the user
        // cancelling it.
        Trigger(*form, ActionId::SaveFile);
        QCOMPARE(prompter->saveDialogs, 1);
        QCOMPARE(prompter->lastSaveProposal, QString("Untitled.java"));
        QCOMPARE(prompter->lastSaveFolder, dir->path());
        QVERIFY(form->ActiveEditor()->isModified());
        QCOMPARE(Caption(*form, 0), QString("Untitled.java"));
        QVERIFY(form->StatusList->Lines().isEmpty());  // a cancel is no error

        // The routine the build commands use reports the cancel as IDE 44.
        try {
            // Called directly, the routine throws on a cancel so that its caller can stop. The
            // Save command before it met the same cancel and left no line in the message list.
            form->SaveDocument(*form->ActiveEditor());
            QFAIL("no IDE 44");
        } catch (const EError& e) {
            QCOMPARE(e.Number(), 44);
        }

        prompter->saveAnswers = {Path("Fresh.java")};
        Trigger(*form, ActionId::SaveFile);
        QVERIFY(!form->ActiveEditor()->isModified());
        QCOMPARE(Caption(*form, 0), QString("Fresh.java"));
        QCOMPARE(ReadFile(Path("Fresh.java")), QByteArray("class Fresh {}\n"));
        // Giving an untitled document its name makes it a file to reopen, so it enters the recent
        // list here and its folder becomes the next proposal.
        QCOMPARE(QString::fromStdString(RecentFiles[0]), QFileInfo(Path("Fresh.java")).absoluteFilePath());
        QCOMPARE(QString::fromStdString(Options.SaveDialogPath), QFileInfo(Path("Fresh.java")).absolutePath());
    }

    // The two rows fail at different points: a read-only folder refuses a new file, while the size
    // limit breaks off a write that has already begun. In both the old file must stay whole.
    void failedSaveKeepsOldFileAndDocumentModified_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("read-only folder") << true;
        QTest::newRow("file size limit") << false;
    }
    void failedSaveKeepsOldFileAndDocumentModified()
    {
        QFETCH(bool, readOnlyFolder);
        // The superuser writes into read-only folders: as the superuser, the
        // save runs as an ordinary user instead.
        uid_t saveAs = 0;
        if (readOnlyFolder && geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (!nobody)
                QSKIP("no ordinary user to save as");
            // getpwnam() returns a pointer to storage that a later call may overwrite, so just the
            // number is kept.
            saveAs = nobody->pw_uid;
            // QTemporaryDir gives access to the owner alone. The ordinary user needs read and
            // search rights on it to reach the subfolder at all, or the save would fail for the
            // wrong reason.
            QVERIFY(QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                           QFile::ReadOther | QFile::ExeOther));
        }
        auto form = MakeForm();
        // The CRLF line ends are deliberate: the comparison at the end is byte for byte, so a
        // rewrite that converted them would be noticed too.
        const QByteArray original = "class Keep {\r\n  // old\r\n}\r\n";
        const QString sub = Path("locked");
        QVERIFY(QDir().mkdir(sub));
        const QString file = WriteFile(sub + "/Keep.java", original);
        form->OpenOrActivate(file);
        // The new text is 28 + 8000 = 8028 bytes, well past the limit of 4096 set below, while the
        // original of 27 bytes fits easily.
        form->ActiveEditor()->setText("class Keep { int changed; }\n" + QString(8000, 'x'));
        rlimit old{};
        // The limit belongs to the whole process, so the old value is kept and put back before the
        // later tests write their files.
        getrlimit(RLIMIT_FSIZE, &old);
        if (readOnlyFolder) {
            QVERIFY(QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                   QFile::ExeOther));
        } else {
            // Writing past the limit fails for every user, the superuser too.
            signal(SIGXFSZ, SIG_IGN);
            rlimit small = old;
            // Lowering just the soft limit leaves the hard one as it was, so an ordinary user can
            // raise it again afterwards.
            small.rlim_cur = 4096;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        // The pass runs before the change of user, and the action is triggered directly instead of
        // through Trigger(), so that only the command itself runs with the lesser rights.
        form->ActionList1Update();
        // Only the effective user changes, so the process can become the superuser again after the
        // save. No check stands between the two switches: a failing one would return with the
        // wrong user still in force.
        const bool switched = saveAs != 0 && seteuid(saveAs) == 0;
        form->action(ActionId::SaveFile)->trigger();
        if (switched)
            QVERIFY(seteuid(0) == 0);
        // Had the switch failed, the save would have run as the superuser and succeeded. This
        // reports that as a failure of its own instead of a wrong file below.
        QVERIFY(saveAs == 0 || switched);
        // The rights and the limit are put back before the file is examined, since a failing check
        // returns at once. Without write access to the subfolder its file could not be removed
        // with the temporary folder.
        QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setrlimit(RLIMIT_FSIZE, &old);
        QCOMPARE(QDir(sub).entryList(QDir::Files), QStringList{"Keep.java"});  // no temporary file left
        // All three must hold together: the old bytes on disk, the document still modified, and
        // one line in the list, so the user loses nothing and can save again elsewhere.
        QCOMPARE(ReadFile(file), original);
        QVERIFY(form->ActiveEditor()->isModified());
        const QStringList lines = form->StatusList->Lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith("[ Error IDE-0017] Unable to open file for writing"), qPrintable(lines[0]));
    }

    void saveKeepsBytesAndPermissions()
    {
        auto form = MakeForm();
        const QString file = Java("Perm.java", "class Perm {\r\n}\r\n");
        // In Qt's flags this is 0x7000 for the owner and 0x0040 for reading by the group, 0x7040
        // in all. A file newly created by the save would not have these rights by itself.
        const auto perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ExeOwner;
        QVERIFY(QFile::setPermissions(file, perms));
        form->OpenOrActivate(file);
        form->ActiveEditor()->append("// more\r\n");
        Trigger(*form, ActionId::SaveFile);
        // Both the CRLF ends that were loaded and the one that was appended come out unchanged:
        // the save converts no line ends.
        QCOMPARE(ReadFile(file), QByteArray("class Perm {\r\n}\r\n// more\r\n"));
        // Owner, group and others (the "user" bits describe the running user).
        QCOMPARE(int(QFile::permissions(file) & 0x7077), int(perms & 0x7077));
        QVERIFY(!form->ActiveEditor()->isModified());
    }

    void saveThroughALinkWritesItsTarget()
    {
        auto form = MakeForm();
        const QString target = Java("Target.java");
        const QString link = Path("Link.java");
        // On this platform QFile::link() makes a symbolic link. A save that puts a new file in
        // place of the given name would replace the link, so the test checks both the link and the
        // text of its target.
        QVERIFY(QFile::link(target, link));
        form->OpenOrActivate(link);
        form->ActiveEditor()->append("// via link\n");
        Trigger(*form, ActionId::SaveFile);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadFile(target), QByteArray("class A {}\n// via link\n"));
    }

    void latin1FileSavesByteForByte()
    {
        auto form = MakeForm();
        // The literal is split because a hex escape takes in every hex digit that follows, and the
        // "e" is one. The bytes FC and DF here are not valid UTF-8, so the file has to be read as
        // one byte per character.
        const QByteArray bytes = "// Gr\xfc\xdf" "e\nclass L {}\n";
        const QString file = Java("L.java", bytes);
        form->OpenOrActivate(file);
        form->ActiveEditor()->append("\n");
        Trigger(*form, ActionId::SaveFile);
        QCOMPARE(ReadFile(file), bytes + "\n");
        // A character one byte cannot hold is kept: the file becomes UTF-8.
        form->ActiveEditor()->append(QString::fromUtf8("// \u20ac\n"));
        Trigger(*form, ActionId::SaveFile);
        // The whole file changes its encoding, not just the new line: FC becomes C3 BC, DF becomes
        // C3 9F, and the euro sign is E2 82 AC.
        QCOMPARE(ReadFile(file), QString::fromLatin1(bytes + "\n").toUtf8() + "// \xe2\x82\xac\n");
        QVERIFY(!form->ActiveEditor()->isModified());
    }

    void saveAllStopsAtCancelledName()
    {
        auto form = MakeForm();
        form->OpenOrActivate(Java("A.java"));
        // An empty name makes an untitled document, which lands between the two named ones. That
        // place matters: there is one file to save before the dialog and one after it.
        form->NewDocument({});
        form->OpenOrActivate(Java("C.java"));
        for (int i = 0; i < 3; ++i)
            form->Document(i)->append("// x\n");
        // With no answer queued the name dialog counts as cancelled. A.java is already written by
        // then, and C.java is not reached, so both its file and its modified state stay as they
        // were.
        Trigger(*form, ActionId::SaveAll);
        QVERIFY(!form->Document(0)->isModified());
        QVERIFY(form->Document(1)->isModified());
        QVERIFY(form->Document(2)->isModified());
        QCOMPARE(ReadFile(Path("C.java")), QByteArray("class A {}\n"));
    }

    void recentListThroughWindowAndReopen()
    {
        auto form = MakeForm();
        const QString a = Java("A.java"), b = Java("B.java");
        form->OpenOrActivate(a);
        form->OpenOrActivate(b);
        form->OpenOrActivate(a);  // already open: selecting records nothing
        QCOMPARE(QString::fromStdString(RecentFiles[0]), b);
        QCOMPARE(QString::fromStdString(RecentFiles[1]), a);
        QVERIFY(RecentFiles[2].empty());
        // Each change is stored at once.
        QCOMPARE(std::get<std::string>(settings->store.Values().at("Recent0")), b.toStdString());

        form->RebuildReopenMenu();
        // The menu shows the entries in use and no empty slots: two files give two actions, newest
        // first, so index 1 is A.java.
        QCOMPARE(form->ReopenMenu->actions().size(), 2);
        QCOMPARE(form->ReopenMenu->actions()[1]->text(), a);
        Trigger(*form, ActionId::CloseFile);
        Trigger(*form, ActionId::CloseFile);
        QCOMPARE(form->DocumentCount(), 0);
        // Closing the tabs left the list alone, so index 1 still means A.java. Opening it moves it
        // to the top, which puts B.java at index 1 for the next step.
        form->ReopenClick(1);
        QCOMPARE(form->DocumentCount(), 1);
        QCOMPARE(QString::fromStdString(form->ActiveEditor()->FileName()), a);
        QCOMPARE(QString::fromStdString(RecentFiles[0]), a);

        // A file that is gone: "File not found", and its entry stays.
        QFile::remove(b);
        form->ReopenClick(1);
        QCOMPARE(prompter->messages, QStringList{"Error: File not found"});
        QCOMPARE(QString::fromStdString(RecentFiles[1]), b);

        // An "&" in a name is shown as it is, not taken for a key mark.
        const QString amp = Java("R&D.java");
        form->OpenOrActivate(amp);
        // Tab and menu texts take a single "&" as the mark of a shortcut key. Doubling it shows
        // one, and only the display text is changed, not the stored path.
        QCOMPARE(Caption(*form, form->EditorTab->currentIndex()), QString("R&&D.java"));
        form->RebuildReopenMenu();
        QCOMPARE(form->ReopenMenu->actions()[0]->text(), QString(amp).replace("&", "&&"));
        Trigger(*form, ActionId::CloseFile);
        form->ReopenClick(0);
        // The path must come from the list and not from the menu text: with the doubled "&" the
        // file would not be found.
        QCOMPARE(QString::fromStdString(form->ActiveEditor()->FileName()), amp);
    }

    void recentListKeepsEachPathOnceAndDropsTheOldest()
    {
        // The list works directly on the slots it is given, so the test can read the result there
        // without going through the window.
        CRecentFileList::Slots entries;
        CRecentFileList list(entries);
        for (int i = 1; i <= 20; ++i)
            list.Add("/p/F" + std::to_string(i) + ".java");
        // New entries go in at the top. After 20 of them all the slots are full, with F20 at index
        // 0 and F1 at index 19.
        QCOMPARE(QString::fromStdString(entries[0]), QString("/p/F20.java"));
        QCOMPARE(QString::fromStdString(entries[19]), QString("/p/F1.java"));
        list.Add("/p/F5.java");  // moves to the top, nothing falls out
        // F5 was at index 15. The entries from 0 to 14 move down by one to fill its place, while
        // those from 16 to 19 stay where they were, so F1 is not lost.
        QCOMPARE(QString::fromStdString(entries[0]), QString("/p/F5.java"));
        QCOMPARE(QString::fromStdString(entries[19]), QString("/p/F1.java"));
        QCOMPARE(int(std::count(entries.begin(), entries.end(), "/p/F5.java")), 1);
        list.Add("/p/F21.java");  // the 21st distinct file pushes out the oldest
        QCOMPARE(QString::fromStdString(entries[0]), QString("/p/F21.java"));
        QCOMPARE(QString::fromStdString(entries[19]), QString("/p/F2.java"));
        QVERIFY(std::find(entries.begin(), entries.end(), "/p/F1.java") == entries.end());
        list.Add("/p/f21.java");  // letter case counts here
        // The open tabs match names without regard to case, but this list does not: f21 is a new
        // entry at the top and pushes F21 to index 1.
        QCOMPARE(QString::fromStdString(entries[1]), QString("/p/F21.java"));
        list.Remove(0);
        // Removing an entry moves the later ones up by one and leaves the last slot empty.
        QCOMPARE(QString::fromStdString(entries[0]), QString("/p/F21.java"));
        QVERIFY(entries[19].empty());
    }

    void caretShowsColumnThenLine()
    {
        auto form = MakeForm();
        QString text;
        for (int i = 1; i <= 20; ++i)
            text += QString("line number %1 of the text\n").arg(i);
        form->ActiveEditor()->setText(text);
        form->ActiveEditor()->setCursorPosition(11, 4);
        form->ActionList1Update();
        QCOMPARE(form->StatusPanelText(0), QString("5 : 12"));
        QCOMPARE(form->StatusPanelText(1), QString("Modified"));
        QCOMPARE(form->StatusPanelText(2), QString("Insert"));
        form->ActiveEditor()->setOverwriteMode(true);
        form->ActionList1Update();
        QCOMPARE(form->StatusPanelText(2), QString("Overwrite"));
    }

    void enablingWithNoTab()
    {
        auto form = MakeForm();
        // The Untitled document is unmodified, so it closes without a question and leaves the
        // window with no tab at all.
        Trigger(*form, ActionId::CloseFile);
        QCOMPARE(form->DocumentCount(), 0);
        form->ActionList1Update();
        QVERIFY(Enabled(*form, ActionId::MakeProject));
        QVERIFY(!Enabled(*form, ActionId::SaveFile));
        QVERIFY(!Enabled(*form, ActionId::SaveAll));
        QVERIFY(Enabled(*form, ActionId::SaveFileAs));
        // Run and Stop were given no handler by MakeForm(), so they are off here in any case;
        // debugSessionRules() looks at their own rules.
        QVERIFY(!Enabled(*form, ActionId::Run));
        QVERIFY(!Enabled(*form, ActionId::Stop));
        QCOMPARE(form->StatusPanelText(0), QString());
        QCOMPARE(form->StatusPanelText(1), QString());
        QCOMPARE(form->StatusPanelText(2), QString("Insert"));
        // Commands on the editor do nothing without a tab.
        Trigger(*form, ActionId::Undo);
        Trigger(*form, ActionId::SelectAll);
        // With no tab the document is not returned as null: the call throws, so a caller has to be
        // ready for an EError.
        QVERIFY_THROWS_EXCEPTION(EError, form->ActiveDocument());
    }

    void enablingWithModifiedDocument()
    {
        auto form = MakeForm();
        form->OpenOrActivate(Java("A.java"));
        form->ActionList1Update();
        QVERIFY(!Enabled(*form, ActionId::SaveFile));
        QVERIFY(!Enabled(*form, ActionId::SaveAll));
        QVERIFY(Enabled(*form, ActionId::MakeProject));  // named, no project
        QVERIFY(!form->AnyModified);
        form->ActiveEditor()->insert("x");
        form->ActionList1Update();
        QVERIFY(Enabled(*form, ActionId::SaveFile));
        QVERIFY(Enabled(*form, ActionId::SaveAll));
        // The enabling pass refreshes this flag, so it is read after the pass; straight after the
        // edit it may still hold the old value.
        QVERIFY(form->AnyModified);
        QCOMPARE(form->StatusPanelText(1), QString("Modified"));
        // Untitled and modified: no project can be made of it.
        form->NewDocument({});
        form->ActionList1Update();
        QVERIFY(!Enabled(*form, ActionId::MakeProject));
        // Save looks at the active document and Save All at every open one. The new tab is active
        // now, while the edited A.java waits behind it.
        QVERIFY(!Enabled(*form, ActionId::SaveFile));
        QVERIFY(Enabled(*form, ActionId::SaveAll));  // the other one still is
    }

    void enablingWithReadOnlyFile()
    {
        auto form = MakeForm();
        const QString file = Java("Ro.java");
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
        form->OpenOrActivate(file);
        QVERIFY(form->ActiveEditor()->isReadOnly());
        // Key events take the way a user's typing takes, so this tests that the editor itself
        // refuses the input.
        QTest::keyClicks(form->ActiveEditor(), "xyz");  // refused by a read-only editor
        QVERIFY(!form->ActiveEditor()->isModified());
        form->ActionList1Update();
        // The panel has one place for both states, and for a file that cannot be written it shows
        // this one.
        QCOMPARE(form->StatusPanelText(1), QString("Read only"));
        QVERIFY(!Enabled(*form, ActionId::SaveFile));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }

    void laterCommandsStayDisabledWithHint()
    {
        auto form = MakeForm();
        form->ActionList1Update();
        // None of these gets a handler from MakeForm(), and that alone keeps them disabled and
        // adds the remark to their hints.
        for (ActionId id : {ActionId::Program, ActionId::Debug, ActionId::CompileFile, ActionId::Link,
                            ActionId::ResetButton, ActionId::JogOver}) {
            QVERIFY2(!Enabled(*form, id), ActionRowOf(id).name);
            QVERIFY(form->action(id)->statusTip().endsWith("(not available yet)"));
        }
        QCOMPARE(form->action(ActionId::NewFile)->statusTip(), QString("Create a new file"));
        QCOMPARE(form->action(ActionId::NewFile)->shortcut(), QKeySequence("Ctrl+N"));
        QCOMPARE(form->action(ActionId::Cut)->text(), QString("Cu&t"));
        QCOMPARE(form->action(ActionId::Stop)->property("category").toString(), QString("Debugging"));
        // A handler given later makes the command work; the rules decide the rest.
        bool ran = false;
        form->SetActionHandler(ActionId::CompileFile, [&] { ran = true; });
        // No enabling pass runs in between: giving a handler updates the command at once, and the
        // remark disappears from its hint.
        QVERIFY(Enabled(*form, ActionId::CompileFile));
        QCOMPARE(form->action(ActionId::CompileFile)->statusTip(), QString("Compile the current file"));
        Trigger(*form, ActionId::CompileFile);
        QVERIFY(ran);
        // An error of a command becomes one status line.
        form->SetActionHandler(ActionId::Link, [] { throw EError(ecIDE, 48); });
        Trigger(*form, ActionId::Link);
        // The exception does not leave trigger(). It is caught on the way and written to the
        // message list with its number filled up to four digits, so 48 becomes 0048.
        QCOMPARE(form->StatusList->Lines(), QStringList{"[ Error IDE-0048] Internal error."});
        // Every action carries an icon, themed or bundled.
        for (int i = 0; i < kActionCount; ++i)
            QVERIFY2(!form->action(static_cast<ActionId>(i))->icon().isNull(), ActionRowOf(ActionId(i)).name);
    }

    void debugSessionRules()
    {
        // The form is built by hand because the session callback has to be in the services before
        // the window is created, and MakeForm() sets none.
        TEditorFormServices services;
        services.prompter = prompter.get();
        TEditorFormServices::Session session{true, true};
        // Captured by reference, so changing the local variable changes what the next enabling
        // pass sees. The variable is declared before the form and so outlives it.
        services.SessionState = [&] { return session; };
        TEditorForm form(services);
        // Without handlers these commands would be disabled whatever the session says, and the
        // checks below would prove nothing.
        for (ActionId id : {ActionId::Run, ActionId::Stop, ActionId::StepInto, ActionId::Reset,
                            ActionId::ExitDebugger, ActionId::ShowDebugger})
            form.SetActionHandler(id, [] {});
        form.SetActionHandler(ActionId::CompileFile, [] {});
        form.DebugActive = true;
        form.ActionList1Update();
        QCOMPARE(form.action(ActionId::CompileFile)->shortcut(), QKeySequence(Qt::Key_F9));
        // While the device runs it can be stopped, but neither started nor stepped. Once
        // deviceRunning is false, Run and Stop change places.
        QVERIFY(!Enabled(form, ActionId::Run));
        QVERIFY(!Enabled(form, ActionId::StepInto));
        QVERIFY(Enabled(form, ActionId::Stop));
        session.deviceRunning = false;
        form.ActionList1Update();
        QVERIFY(Enabled(form, ActionId::Run));
        QVERIFY(!Enabled(form, ActionId::Stop));
        // F9 runs while Run can; Compile keeps its key otherwise.
        QCOMPARE(form.action(ActionId::CompileFile)->shortcut(), QKeySequence());
        // The key is taken from Compile as it is given to Run, because Qt triggers neither of two
        // enabled actions in one window that share a shortcut.
        QCOMPARE(form.action(ActionId::Run)->shortcut(), QKeySequence(Qt::Key_F9));
        // After Program without the debugger only Exit Debugger is left.
        form.DebugActive = false;
        form.ActionList1Update();
        QVERIFY(!Enabled(form, ActionId::Run));
        QVERIFY(!Enabled(form, ActionId::Reset));
        QVERIFY(!Enabled(form, ActionId::ShowDebugger));
        // The session still exists while DebugActive is false. Leaving it must stay possible,
        // although the other debugger commands are off, and F9 goes back to Compile because Run is
        // disabled.
        QVERIFY(Enabled(form, ActionId::ExitDebugger));
        QCOMPARE(form.action(ActionId::CompileFile)->shortcut(), QKeySequence(Qt::Key_F9));
    }

    void menusToolBarsAndPopupHoldTheirCommands()
    {
        auto form = MakeForm();
        // Separators are left out, so the comparison fixes the commands and their order but not
        // the grouping. The "&" marks belong to the texts.
        auto texts = [](const QList<QAction*>& actions) {
            QStringList out;
            for (QAction* a : actions)
                if (!a->isSeparator())
                    out << a->text();
            return out;
        };
        QCOMPARE(texts(form->FileMenu->actions()), (QStringList{"New", "Insert Template", "Open...", "Reopen", "Save",
                                                                "Save As...", "Close", "Print", "Exit"}));
        QCOMPARE(texts(form->EditMenu->actions()),
                 (QStringList{"Undo", "Cu&t", "&Copy", "&Paste", "Select All", "&Find and Replace...", "Find Again",
                              "Show Code Templates"}));
        QCOMPARE(texts(form->ProjectMenu->actions()),
                 (QStringList{"Compile", "Link", "Download", "Program", "Debug", "Resume Debug", "Identify...",
                              "Test Connection", "Make Project", "Select Project", "Project Options...",
                              "Save Desktop", "Global Options..."}));
        QCOMPARE(texts(form->DebugMenu->actions()),
                 (QStringList{"Breakpoint", "Run", "Run to Cursor", "Stop", "Step Into", "Step Over", "Jog", "Reset",
                              "Show Debug Window", "Messages", "Plotter", "Pins", "Exit Debugger"}));
        QCOMPARE(texts(form->HelpMenu->actions()), (QStringList{"Help", "About..."}));
        QCOMPARE(texts(form->TabMenu->actions()),
                 (QStringList{"Open Class at Cursor", "Cu&t", "&Copy", "&Paste", "Undo", "Compile", "Debug",
                              "Program", "Show Code Templates", "Make Project", "Select Project",
                              "Project Options...", "Close"}));
        // The command bar; two buttons carry captions of their own, also
        // after their commands changed state.
        QStringList commands;
        // The bar is compared by object name, because the captions of two buttons differ from the
        // texts of their commands.
        for (QAction* a : form->ToolBar3->actions())
            if (!a->isSeparator())
                commands << a->objectName();
        QCOMPARE(commands, (QStringList{"NewFile", "OpenFile", "SaveFile", "SaveAll", "Cut", "Copy", "Paste", "Undo",
                                        "OptionsButton", "ResetButton", "CompileFile", "Program", "Debug",
                                        "ResumeButton", "OpenHelp"}));
        // Finds the action by its name among the bar's children and then asks the bar for the
        // widget that shows it. An unknown name gives null, which the checks test before the
        // button is used.
        auto button = [&](const char* name) {
            auto* a = form->ToolBar3->findChild<QAction*>(name);
            return a ? qobject_cast<QToolButton*>(form->ToolBar3->widgetForAction(a)) : nullptr;
        };
        QToolButton* options = button("OptionsButton");
        QVERIFY(options && button("ResumeButton"));
        QVERIFY(!options->isEnabled());
        QCOMPARE(options->toolTip(), QString("Global Options... (not available yet)"));
        bool ran = false;
        form->SetActionHandler(ActionId::GlobalOptions, [&] { ran = true; });
        QVERIFY(options->isEnabled());
        // The button follows its command's state and hint but keeps its own shorter caption, where
        // the command is called "Global Options...".
        QCOMPARE(options->text(), QString("Options..."));
        QCOMPARE(options->toolTip(), QString("Show the global options dialog box"));
        options->click();
        QVERIFY(ran);
        QCOMPARE(button("ResumeButton")->text(), QString("Resume"));
        QStringList menus;
        // The cast passes over widgets that are no tool buttons, so separators do not turn up in
        // the list.
        for (QAction* a : form->ToolBar5->actions())
            if (auto* b = qobject_cast<QToolButton*>(form->ToolBar5->widgetForAction(a)))
                menus << b->text();
        QCOMPARE(menus, (QStringList{"File", "Edit", "Project", "Debug", "Help"}));
    }

    void commandKeysReachTheirCommandsFromTheEditor()
    {
        // The editor has keys of its own (Ctrl+D duplicates a line); the
        // window's command keys win over them while the editor has the focus.
        auto form = MakeForm();
        QStringList ran;
        // The id is captured by value because the handler runs long after the loop has moved on;
        // the list is captured by reference so that all four write into the same one.
        for (ActionId id : {ActionId::Debug, ActionId::ToggleBreakpoint, ActionId::Program, ActionId::FindAgain})
            form->SetActionHandler(id, [&ran, id] { ran << ActionRowOf(id).name; });
        form->show();
        form->activateWindow();
        // Shortcuts and keyboard focus work only in the active window, so the test waits for that
        // before it sends keys.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        CZORVSource* editor = form->ActiveEditor();
        editor->setText("one line\n");
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        // A disabled action does not react to its shortcut, so the rules have to be applied to the
        // new handlers and the new text before the first key.
        form->ActionList1Update();
        QTest::keyClick(editor, Qt::Key_D, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_F3);
        QCOMPARE(ran, (QStringList{"Debug", "ToggleBreakpoint", "Program", "FindAgain"}));
        // The order of the names shows that each key reached its command once. The unchanged text
        // shows that the editor did not act on them as well: Ctrl+D would have left a second line.
        QCOMPARE(editor->text(), QString("one line\n"));
        // Editing keys stay the editor's and do the same thing.
        editor->selectAll(true);
        QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(editor->text(), QString());
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->text(), QString("one line\n"));
    }

    void hintsShowInTheLastPanel()
    {
        auto form = MakeForm();
        QStatusTipEvent tip(form->action(ActionId::SaveFile)->statusTip());
        // The event is sent straight to the window, as Qt does when the mouse rests on a menu
        // entry. sendEvent() returns after it has been handled, so no waiting is needed.
        QCoreApplication::sendEvent(form.get(), &tip);
        QCOMPARE(form->StatusPanelText(3), QString("Save the current file"));
        form->OpenOrActivate(Java("A.java"));  // a tab change clears it
        QCOMPARE(form->StatusPanelText(3), QString());
    }

    void locationLineOpensFileAtItsPlace()
    {
        auto form = MakeForm();
        const QString file = Java("Where.java", "class Where {\n  int a;\n  int bcdef = 1;\n}\n");
        StatusPrintfInfo(std::make_unique<TLinInfo>(file.toStdString(), 3, 7, 3, 11), "%s:3: Semantic Error",
                         "Where.java");
        QCOMPARE(form->StatusList->count(), 1);
        // The double-click handler works on the current row, so selecting the row takes the place
        // of the mouse.
        form->StatusList->setCurrentRow(0);
        form->StatusListDblClick();
        // Opening through the message list follows the same rule as any other first open: the file
        // takes the place of the untouched Untitled document.
        QCOMPARE(form->DocumentCount(), 1);
        CZORVSource* doc = form->ActiveEditor();
        QCOMPARE(QString::fromStdString(doc->FileName()), file);
        QCOMPARE(doc->selectedText(), QString("bcdef"));
        QCOMPARE(doc->CaretLine(), 3);
        QCOMPARE(doc->CaretColumn(), 7);
    }

    void moduleExceptionLineSelectsItsWholeSourceLine()
    {
        // The device link's record for "Exception thrown in file ..." (line, 0, line, 100).
        auto form = MakeForm();
        const QString file = Java("Thrower.java", "class Thrower {\n  int a;\n  int b = 1 / 0;\n}\n");
        // The range from 0 to 100 stands for the whole line. The line has just 16 characters, so
        // the end is cut back to its length and the selection does not run into the next line.
        StatusPrintfInfo(std::make_unique<TLinInfo>(file.toStdString(), 3, 0, 3, 100),
                         "Exception thrown in file '%s' at line %d", "Thrower.java", 3);
        form->StatusList->setCurrentRow(0);
        form->StatusListDblClick();
        CZORVSource* doc = form->ActiveEditor();
        QVERIFY(doc);
        QCOMPARE(doc->selectedText(), QString("  int b = 1 / 0;"));
    }

    void errorLineShowsUnformattedTemplate()
    {
        auto form = MakeForm();
        // The report puts a line with the error attached into the message list. The plain line
        // after it carries no object, so a double click on it has nothing to open.
        EError(ecIDE, 2, "/x/y.java").Report(false);
        StatusPrintf("a plain line");
        QStringList shown;
        // The prompter calls this with the dialog the window wants to show, so its contents can be
        // read without a user to close it. A failing check in here leaves just the callback, not
        // the test.
        prompter->onDialog = [&](QDialog& d) {
            auto* w = qobject_cast<TErrorWindow*>(&d);
            QVERIFY(w);
            shown << w->ShortMessage->toPlainText() << w->ProblemMessage->toPlainText()
                  << w->SolutionMessage->toPlainText();
        };
        form->StatusList->setCurrentRow(1);
        form->StatusListDblClick();  // no attached object: nothing
        QVERIFY(shown.isEmpty());
        form->StatusList->setCurrentRow(0);
        form->StatusListDblClick();
        // The window shows the message as it is in the table, with "%s" still in place; the file
        // name appears in the list line alone.
        QCOMPARE(shown, (QStringList{"Unable to open file `%s'.", "The file could not be opened.",
                                     "Check that the file exists and is not already open by another program."}));
        TErrorWindow* window = form->ErrorWindow();
        QCOMPARE(window->windowTitle(), QString("ErrorWindow"));
        QStringList labels;
        for (QLabel* l : window->findChildren<QLabel*>())
            labels << l->text();
        QCOMPARE(labels, (QStringList{"Error", "Description", "Solution"}));
        auto* close = window->findChild<QPushButton*>();
        QVERIFY(close && close->text() == "Close" && close->isDefault());
        QVERIFY(window->ShortMessage->isReadOnly() && window->SolutionMessage->isReadOnly());
        // An entry without a solution text shows an empty memo.
        window->ShowKey(ecIDE, 45);
        QVERIFY(window->SolutionMessage->toPlainText().isEmpty());
        QVERIFY(!window->ShortMessage->toPlainText().isEmpty());
    }

    void messagePanelClosesOnClearAndReopensOnLine()
    {
        auto form = MakeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->StatusPanelHeight(), 0);  // closed at creation
        StatusPrintf("first\n");
        // The first line opens the closed panel to 80, the height used when none has been
        // remembered. The newline at the end of the message is not part of the stored line.
        QCOMPARE(form->StatusPanelHeight(), 80);
        QCOMPARE(form->StatusList->Lines(), QStringList{"first"});
        form->SetStatusPanelHeight(150);
        form->ClearMessages();
        // Clearing stores the current height before it closes the panel, and the next line opens
        // it to 150 again.
        QCOMPARE(form->StatusHeight, 150);
        QCOMPARE(form->StatusPanelHeight(), 0);
        QCOMPARE(form->StatusList->count(), 0);
        StatusPrintf("again");
        QCOMPARE(form->StatusPanelHeight(), 150);
        // A panel dragged almost shut is not remembered, and reopens to 80 at least.
        form->SetStatusPanelHeight(10);
        form->StatusHeight = 40;
        form->ClearMessages();
        // The panel stood at 10, yet the 40 set before is kept, so too small a height does not
        // overwrite the remembered one. Reopening then takes the larger of 40 and 80.
        QCOMPARE(form->StatusHeight, 40);
        StatusPrintf("small");
        QCOMPARE(form->StatusPanelHeight(), 80);
    }

    void linesFromAnotherThreadArriveInOrderBeforeTheCallReturns()
    {
        auto form = MakeForm();
        std::vector<int> countsSeen;
        // This line is there to be cleared: the worker's first call removes it, so the list ends
        // with 50 lines and not 51.
        StatusPrintf("from before");
        QThread* worker = QThread::create([&] {
            form->ClearMessages();  // a build job starts by clearing the list
            for (int i = 0; i < 50; ++i) {
                StatusPrintf("worker %d", i);
                // Read right after each call, the count shows that the line is already in the list
                // when StatusPrintf() returns: 1 after the first, 50 after the last.
                countsSeen.push_back(form->StatusList->count());
            }
        });
        worker->start();
        // The worker's calls are carried out by this thread while the worker waits for them. A
        // plain wait() here would leave both threads waiting for each other, so events are
        // processed until the worker is done.
        while (!worker->isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        worker->wait();
        delete worker;
        const QStringList lines = form->StatusList->Lines();
        QCOMPARE(lines.size(), 50);
        for (int i = 0; i < 50; ++i) {
            QCOMPARE(lines[i], QString("worker %1").arg(i));
            // The vector is filled by the worker without a lock. Reading it is in order here
            // because the thread has ended before this loop starts.
            QCOMPARE(countsSeen[i], i + 1);
        }
    }

    void projectDocumentGetsImagesAndSavesItsProject()
    {
        auto form = MakeForm();
        const QString withProject = Java("Hello.java");
        // A .cpf file beside the source, with the same base name, makes the window load a project
        // for it. Its contents do not matter, as the loader does not read them.
        WriteFile(Path("Hello.cpf"), "project");
        const QString plain = Java("Plain.java");
        form->OpenOrActivate(withProject);
        form->OpenOrActivate(plain);
        QVERIFY(form->Document(0)->Project());
        QCOMPARE(QString::fromStdString(form->Document(0)->Project()->ProjectFileName()),
                 QFileInfo(Path("Hello.cpf")).absoluteFilePath());
        QVERIFY(!form->Document(1)->Project());
        // The first document with a project becomes the project source and stays so when
        // Plain.java is opened and selected after it.
        QCOMPARE(form->ProjectSource(), form->Document(0));
        QCOMPARE(form->EditorTab->ShownImageIndex(0), TEditorForm::kImageProjectSource);
        QCOMPARE(form->EditorTab->ShownImageIndex(1), -1);
        QVERIFY(!form->EditorTab->tabIcon(0).isNull());
        form->ActionList1Update();
        QVERIFY(Enabled(*form, ActionId::ProjectOptions));
        QVERIFY(!Enabled(*form, ActionId::SelectProject));  // the active one has none
        form->EditorTab->setCurrentIndex(0);
        form->ActionList1Update();
        QVERIFY(Enabled(*form, ActionId::SelectProject));
        QVERIFY(!Enabled(*form, ActionId::MakeProject));
        form->SetProjectSource(nullptr);
        // Changing the source does not by itself guarantee new tab images, so they are refreshed
        // before the check. The document keeps its project and changes from the source image to
        // that of an ordinary project page.
        form->EditorTab->UpdateImages();
        QCOMPARE(form->EditorTab->ShownImageIndex(0), TEditorForm::kImageProjectPage);
        Trigger(*form, ActionId::CloseFile);
        // The document itself was not modified, yet closing it saves its project, and exactly
        // once.
        QCOMPARE(projectSaves, 1);
    }

    void closingDocumentDropsItsBreakpointsAndExecMark()
    {
        auto form = MakeForm();
        form->OpenOrActivate(Java("A.java", "a\nb\nc\n"));
        form->OpenOrActivate(Java("B.java", "a\nb\nc\n"));
        CZORVSource* a = form->Document(0);
        CZORVSource* b = form->Document(1);
        // The second value is the line and the third the document. The entries are written
        // straight into the array, so BreakpointCount has to be set to match by hand.
        form->Breakpoints[0] = {10, 2, a};
        form->Breakpoints[1] = {20, 3, b};
        form->BreakpointCount = 2;
        form->ShowExecLine(a, 2);
        QVERIFY(a->HasMarker(2, CZORVSource::mkCurrentLineImage));
        QVERIFY(a->HasMarker(2, CZORVSource::mkBreakPointImage));  // both images on one line
        QVERIFY(b->HasMarker(3, CZORVSource::mkBreakPointImage));
        QVERIFY(form->HasBreakpointAt(3));  // B is the selected document
        QVERIFY(!form->HasBreakpointAt(2));
        form->EditorTab->setCurrentIndex(0);
        Trigger(*form, ActionId::CloseFile);
        // The remaining entries close up: the breakpoint of B moves from slot 1 to slot 0, so the
        // used slots stay together at the start.
        QCOMPARE(form->BreakpointCount, 1);
        QCOMPARE(form->Breakpoints[0].document, b);
        // The mark pointed to the closed document. It must be reset along with the breakpoints, or
        // it would point to an editor that no longer exists.
        QCOMPARE(form->ExecEditor, nullptr);
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots as
// tests. The include after it brings in the code moc generates for a Q_OBJECT class declared in a
// .cpp file.
QTEST_MAIN(EditorFormTest)
#include "editor_form_test.moc"

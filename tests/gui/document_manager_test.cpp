// The document manager alone, over documents in memory and a host that answers in place of the window.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <deque>
#include <memory>

#include "app/eerror.h"
#include "app/options.h"
#include "app/status.h"
#include "cdocument_manager.h"

namespace {
// One instance sits in the host and is shared by reference with each document the host creates, so
// a test can look at all writes in one place.
struct Disk {
    std::vector<std::string> writes;  // every path written, in order
    // Looked at on each Write, so switching it also affects documents that are already open.
    bool failWrites = false;
};

// A document whose text lives in memory; writes are recorded, not made.
class MemoryDocument : public CDocument {
public:
    // An empty path makes an untitled document. The short name is taken from fileName_ and not
    // from the parameter, so the untitled case gets one too.
    MemoryDocument(const std::string& path, Disk& disk)
        : fileName_(path.empty() ? std::string(kUntitled) : path),
          shortName_(QFileInfo(QString::fromStdString(fileName_)).fileName().toStdString()), disk_(disk)
    {
    }
    const std::string& FileName() const override { return fileName_; }
    const std::string& ShortName() const override { return shortName_; }
    // Changes the path alone; the short name has its own setter, so a rename has to call both.
    void SetFileName(const std::string& path) override { fileName_ = path; }
    void SetShortName(const std::string& name) override { shortName_ = name; }
    bool IsModified() const override { return modified_; }
    void SetModified(bool modified) override { modified_ = modified; }
    bool IsReadOnly() const override { return readOnly_; }
    void SetReadOnly(bool readOnly) override { readOnly_ = readOnly; }
    // Reads a real file, unlike Write. When the file cannot be opened it throws before text is
    // touched, which is how the tests bring about "not found".
    void Load(const std::string& path) override
    {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly))
            throw EError(ecIDE, 2, path);
        text = file.readAll().toStdString();
    }
    // A failing write throws before anything is recorded, so writes lists only the successful
    // ones. The modified flag is not cleared here, so tests that look at it after a save check the
    // manager's work.
    void Write(const std::string& path) override
    {
        if (disk_.failWrites)
            throw EError(ecIDE, 17, path, 28, "No space left on device");
        disk_.writes.push_back(path);
    }
    // The document owns its project and lends out a plain pointer, which ends with the next
    // SetProject or with the document.
    CDocumentProject* Project() const override { return project_.get(); }
    void SetProject(std::unique_ptr<CDocumentProject> project) override { project_ = std::move(project); }
    // The project file lies beside the source and swaps the last extension: A.java gives A.cpf,
    // and A.b.java would give A.b.cpf. An untitled document has no folder to look in and returns
    // an empty string.
    std::string ProjectFilePath() const override
    {
        if (IsUntitled())
            return {};
        const QFileInfo info(QString::fromStdString(fileName_));
        return info.dir().filePath(info.completeBaseName() + ".cpf").toStdString();
    }

    std::string text;

private:
    // Must stay declared before shortName_, whose initialiser reads it; members are initialised in
    // the order of declaration.
    std::string fileName_;
    std::string shortName_;
    bool modified_ = false;
    bool readOnly_ = false;
    std::unique_ptr<CDocumentProject> project_;
    // Belongs to the host, which therefore has to outlive its documents.
    Disk& disk_;
};

// Counts saves in an int that belongs to the host, so the number can still be read once closing a
// tab has destroyed the project.
class CountingProject : public CDocumentProject {
public:
    CountingProject(std::string file, int& saves) : file_(std::move(file)), saves_(saves) {}
    void SaveProjectFile() override { ++saves_; }
    std::string ProjectFileName() const override { return file_; }

private:
    std::string file_;
    int& saves_;
};

// Answers from queues and records what the manager told the window.
class FakeHost : public CDocumentHost {
public:
    Disk disk;
    // One answer is taken from the front per question; an empty queue answers Cancel.
    std::deque<SaveAnswer> closeAnswers;
    std::deque<std::string> nameAnswers;  // empty: cancel
    // Calls in the order they came, as short texts. Tests clear it just before the action they
    // look at, so that whole lists can be compared.
    QStringList events;
    int settingsSaves = 0;
    int projectSaves = 0;
    bool projectsFail = false;

    std::unique_ptr<CDocument> CreateDocument(const std::string& path) override
    {
        return std::make_unique<MemoryDocument>(path, disk);
    }
    void DocumentAdded(CDocument& d) override { events << "added " + Name(d); }
    void DocumentClosing(CDocument& d) override { events << "closing " + Name(d); }
    // Gives the index that went and then the one now active: "removed 1 0" means tab 1 is gone and
    // tab 0 is active.
    void DocumentRemoved(int index, int active) override { events << QString("removed %1 %2").arg(index).arg(active); }
    void DocumentActivated(int index) override { events << QString("activated %1").arg(index); }
    void DocumentRenamed(CDocument& d) override { events << "renamed " + Name(d); }
    // Leaves no event, so the exact comparisons of events do not depend on how often it is called.
    void ProjectsChanged() override {}
    // The question is logged before an answer is picked, so a question no test prepared for still
    // shows in events, and its Cancel keeps the document open.
    SaveAnswer AskSaveChanges(const CDocument& d) override
    {
        events << "ask " + Name(d);
        if (closeAnswers.empty())
            return SaveAnswer::Cancel;
        SaveAnswer a = closeAnswers.front();
        closeAnswers.pop_front();
        return a;
    }
    // Logs the proposed name and ignores the first argument. An empty result stands for a
    // cancelled dialog.
    std::string AskSaveName(const std::string&, const std::string& proposed) override
    {
        events << "name? " + QString::fromStdString(proposed);
        if (nameAnswers.empty())
            return {};
        std::string a = nameAnswers.front();
        nameAnswers.pop_front();
        return a;
    }
    void ShowFileNotFound(const std::string&) override { events << "not found"; }
    // The project file is never read here, so the tests can fill it with a single letter; what
    // counts is that it exists. With projectsFail set, the throw stands for a project that cannot
    // be loaded.
    std::unique_ptr<CDocumentProject> LoadProject(const std::string& cpf, const std::string&) override
    {
        if (projectsFail)
            throw EError(ecIDE, 50);
        return std::make_unique<CountingProject>(cpf, projectSaves);
    }
    void SaveSettings() override { ++settingsSaves; }

    static QString Name(const CDocument& d) { return QString::fromStdString(d.ShortName()); }
};

// Keeps the text of each line. The TLinInfo that comes with it is owned by the parameter and is
// dropped on return.
class RecordingSink : public StatusSink {
public:
    QStringList lines;
    void AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo>) override
    {
        lines << QString::fromStdString(text);
    }
};
}  // namespace

class DocumentManagerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // The manager works on host, options and recent, so it is declared after them and is destroyed
    // first.
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<RecordingSink> sink;
    std::unique_ptr<tOptions> options;
    // Lives in the test and is filled in by the manager, so the tests can read the slots directly.
    CDocumentManager::RecentSlots recent{};
    std::unique_ptr<CDocumentManager> manager;

    // Creates a real file and returns its absolute path, the form the tests compare with. A
    // failure aborts through qFatal because QVERIFY returns without a value and cannot be used in
    // a function that has to return one.
    std::string File(const QString& name, const QByteArray& text = "class A {}\n")
    {
        QFile f(dir->filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(name));
        return QFileInfo(f).absoluteFilePath().toStdString();
    }
    std::string Name(int index) const { return manager->At(index)->ShortName(); }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        host = std::make_unique<FakeHost>();
        sink = std::make_unique<RecordingSink>();
        // The sink is global to the process and is set before the manager exists, so its error
        // lines reach this test's list.
        SetStatusSink(sink.get());
        options = std::make_unique<tOptions>();
        // The same array serves every test, so the entries of the one before have to be emptied.
        recent = {};
        manager = std::make_unique<CDocumentManager>(*host, *options, recent);
        // Each test starts with one untouched untitled tab. The events from creating it are
        // cleared, so the log begins with the test's own actions.
        manager->New({});
        host->events.clear();
    }
    void cleanup()
    {
        // The manager goes while the host, options and sink are still there.
        manager.reset();
        // The old sink is destroyed when the next init replaces it; detaching it here means that
        // the global pointer never refers to a dead object.
        SetStatusSink(nullptr);
    }

    void openingAnOpenFileOnlyActivatesIt()
    {
        const std::string a = File("A.java"), b = File("B.java");
        manager->OpenOrActivate(a);
        QCOMPARE(manager->Count(), 1);  // the untouched "Untitled.java" gave way
        manager->OpenOrActivate(b);
        QCOMPARE(manager->ActiveIndex(), 1);
        host->events.clear();
        // The whole path in capitals still finds tab 0, so an open file is matched without regard
        // to case. The single "activated 0" below shows that no second document was added.
        manager->OpenOrActivate(QString::fromStdString(a).toUpper().toStdString());
        QCOMPARE(manager->Count(), 2);
        QCOMPARE(manager->ActiveIndex(), 0);
        QCOMPARE(host->events, QStringList{"activated 0"});
        // A file that cannot be read leaves the list as it was.
        manager->OpenOrActivate(dir->filePath("Missing.java").toStdString());
        QCOMPARE(manager->Count(), 2);
        QCOMPARE(host->events.last(), QString("not found"));
        // The cast holds because the host creates nothing but MemoryDocument objects.
        QCOMPARE(static_cast<MemoryDocument*>(manager->At(0))->text, std::string("class A {}\n"));
    }

    void saveAsTakesTheNewNameEverywhere()
    {
        manager->OpenOrActivate(File("A.java"));
        CDocument& doc = *manager->Active();
        doc.SetModified(true);
        // The detour through "sub/.." is there on purpose: the manager has to store the cleaned
        // path, so the name, the write and the recent entry must all equal the plain path of
        // C.java. The folder sub is never created.
        const std::string chosen = QDir(dir->path()).filePath("sub/../C.java").toStdString();
        host->nameAnswers = {chosen};
        manager->SaveActiveAs();
        const std::string c = QFileInfo(dir->filePath("C.java")).absoluteFilePath().toStdString();
        QCOMPARE(doc.FileName(), c);
        QCOMPARE(doc.ShortName(), std::string("C.java"));
        QVERIFY(!doc.IsModified());
        QCOMPARE(host->disk.writes, std::vector<std::string>{c});
        // The folder of the chosen file is remembered, not the file itself.
        QCOMPARE(options->SaveDialogPath, QFileInfo(dir->path()).absoluteFilePath().toStdString());
        QCOMPARE(recent[0], c);
        QVERIFY(host->events.contains("renamed C.java"));
        // Cancelling the dialog changes nothing.
        doc.SetModified(true);
        // The one queued name was used by the first save, so this call gets an empty answer, which
        // means cancel. The flag was set again above because that save had cleared it.
        manager->SaveActiveAs();
        QCOMPARE(doc.ShortName(), std::string("C.java"));
        QVERIFY(doc.IsModified());
    }

    void savingUntitledAsksForAName()
    {
        CDocument& untitled = *manager->Active();
        untitled.SetModified(true);
        // Save passes the cancelled dialog on as an exception, so a direct caller can tell that
        // nothing was saved; SaveActive below catches it.
        QVERIFY_THROWS_EXCEPTION(EError, manager->Save(untitled));
        QVERIFY(untitled.IsModified());
        QVERIFY(host->disk.writes.empty());
        manager->SaveActive();  // the command swallows the cancel without a line
        QVERIFY(sink->lines.isEmpty());
        // The reference taken at the start is used after this save as well: the document is
        // renamed in place and not replaced by a new one.
        host->nameAnswers = {dir->filePath("Named.java").toStdString()};
        manager->SaveActive();
        QCOMPARE(untitled.ShortName(), std::string("Named.java"));
        QVERIFY(!untitled.IsModified());
    }

    void failedWriteIsReportedAndKeepsTheDocumentModified()
    {
        manager->OpenOrActivate(File("A.java"));
        manager->Active()->SetModified(true);
        host->disk.failWrites = true;
        // The exception from Write must end here as exactly one status line and must not reach the
        // caller; clearing the flag before the write succeeded would lose the mark on unsaved
        // text.
        manager->SaveActive();
        QVERIFY(manager->Active()->IsModified());
        QCOMPARE(sink->lines.size(), 1);
    }

    // A name picked in the save dialog whose file cannot be written: the tab
    // keeps its old name and stays modified, and the failure is reported.
    void failedWriteUnderANewNameKeepsTheOldName_data()
    {
        QTest::addColumn<bool>("untitled");
        QTest::newRow("save as") << false;
        QTest::newRow("first save of Untitled.java") << true;
    }
    void failedWriteUnderANewNameKeepsTheOldName()
    {
        QFETCH(bool, untitled);
        // The untitled row keeps the tab that init made; the other row opens A.java, which takes
        // its place.
        if (!untitled)
            manager->OpenOrActivate(File("A.java"));
        CDocument& doc = *manager->Active();
        const std::string oldPath = doc.FileName(), oldName = doc.ShortName();
        // A copy is needed because recent is the live array and would otherwise be compared with
        // itself.
        const std::vector<std::string> oldRecent(recent.begin(), recent.end());
        const std::string oldFolder = options->SaveDialogPath;
        doc.SetModified(true);
        host->disk.failWrites = true;
        host->events.clear();
        host->nameAnswers = {dir->filePath("C.java").toStdString()};
        // SaveActive asks for a name only when the document is untitled, so a file that already
        // has one must go through SaveActiveAs to reach the dialog.
        if (untitled)
            manager->SaveActive();
        else
            manager->SaveActiveAs();
        QCOMPARE(doc.FileName(), oldPath);
        QCOMPARE(doc.ShortName(), oldName);
        QVERIFY(doc.IsModified());
        QVERIFY(!host->events.contains("renamed C.java"));
        QCOMPARE(std::vector<std::string>(recent.begin(), recent.end()), oldRecent);
        QCOMPARE(options->SaveDialogPath, oldFolder);
        QCOMPARE(sink->lines.size(), 1);
        // The message has to name the path that was tried, although the document still carries its
        // old name.
        QVERIFY2(sink->lines[0].contains("Unable to open file for writing") && sink->lines[0].contains("C.java"),
                 qPrintable(sink->lines[0]));
        // Once the disk takes it, the same name saves.
        host->disk.failWrites = false;
        // The failed attempt used up the first answer, so the name is queued again.
        host->nameAnswers = {dir->filePath("C.java").toStdString()};
        if (untitled)
            manager->SaveActive();
        else
            manager->SaveActiveAs();
        QCOMPARE(doc.ShortName(), std::string("C.java"));
        QVERIFY(!doc.IsModified());
    }

    // A name picked in the save dialog that another open tab has: refused
    // before anything is written, both tabs as they were; a name that differs
    // only in case is another file and saves.
    void nameOfAnotherOpenTabIsRefused_data() { failedWriteUnderANewNameKeepsTheOldName_data(); }
    void nameOfAnotherOpenTabIsRefused()
    {
        QFETCH(bool, untitled);
        const std::string b = QFileInfo(QString::fromStdString(File("B.java", "class B {}\n"))).absoluteFilePath().toStdString();
        if (untitled) {
            // Marked as modified so that opening B.java does not replace it, as it would an
            // untouched untitled tab.
            manager->Active()->SetModified(true);
            manager->OpenOrActivate(b);
            // Goes back to the untitled tab by its name. The tabs are now Untitled and B; in the
            // other row they are B and A. Either way there are two, and the one to be saved is
            // active.
            manager->OpenOrActivate(CDocument::kUntitled);
        } else {
            manager->OpenOrActivate(b);
            manager->OpenOrActivate(File("A.java"));
        }
        QCOMPARE(manager->Count(), 2);
        CDocument& doc = *manager->Active();
        const std::string oldPath = doc.FileName();
        doc.SetModified(true);
        host->disk.writes.clear();
        host->nameAnswers = {b};
        if (untitled)
            manager->SaveActive();
        else
            manager->SaveActiveAs();
        QVERIFY(host->disk.writes.empty());
        QCOMPARE(doc.FileName(), oldPath);
        QVERIFY(doc.IsModified());
        // Looking the path up again shows that the other tab can still be found under its own name
        // after the refusal.
        QCOMPARE(manager->At(manager->Find(b))->FileName(), b);
        QCOMPARE(sink->lines.size(), 1);
        QVERIFY2(sink->lines[0].startsWith(QString("[ Error IDE-0066] `%1' is open in another tab.").arg(QString::fromStdString(b))),
                 qPrintable(sink->lines[0]));

        // B.java is still open while b.java is saved, so the check for a taken name compares
        // exactly, unlike opening a file, which ignores case.
        const std::string other = QFileInfo(dir->filePath("b.java")).absoluteFilePath().toStdString();
        host->nameAnswers = {other};
        if (untitled)
            manager->SaveActive();
        else
            manager->SaveActiveAs();
        QCOMPARE(host->disk.writes, std::vector<std::string>{other});
        QCOMPARE(doc.FileName(), other);
    }

    void closingAModifiedDocumentAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("writes");
        QTest::newRow("cancel keeps it") << int(CDocumentHost::SaveAnswer::Cancel) << false << 0;
        QTest::newRow("no closes unsaved") << int(CDocumentHost::SaveAnswer::No) << true << 0;
        QTest::newRow("yes saves then closes") << int(CDocumentHost::SaveAnswer::Yes) << true << 1;
    }
    // B.java is the active tab at index 1 and the only modified one. With Yes it is written once
    // and then closed; with No it closes with no write; with Cancel, Close returns false and both
    // tabs remain.
    void closingAModifiedDocumentAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(int, writes);
        manager->OpenOrActivate(File("A.java"));
        manager->OpenOrActivate(File("B.java"));
        manager->At(1)->SetModified(true);
        host->events.clear();
        host->closeAnswers = {static_cast<CDocumentHost::SaveAnswer>(answer)};
        QCOMPARE(manager->Close(1), closed);
        QCOMPARE(manager->Count(), closed ? 1 : 2);
        QCOMPARE(int(host->disk.writes.size()), writes);
        // The question has to come before any closing event, since after Cancel nothing may have
        // been taken down.
        QCOMPARE(host->events.first(), QString("ask B.java"));
        if (closed) {
            // The tab before the closed one becomes the active one.
            QCOMPARE(host->events.mid(1), (QStringList{"closing B.java", "removed 1 0"}));
            QCOMPARE(manager->ActiveIndex(), 0);
        }
    }

    void closingAllStopsAtACancelledDocument()
    {
        manager->OpenOrActivate(File("A.java"));
        manager->OpenOrActivate(File("B.java"));
        manager->OpenOrActivate(File("C.java"));
        manager->At(1)->SetModified(true);
        // One answer is enough because only B is modified. A question about A would use it up and
        // stop the run with three tabs still open.
        host->closeAnswers = {CDocumentHost::SaveAnswer::Cancel};
        QVERIFY(!manager->CloseAll());
        QCOMPARE(manager->Count(), 2);  // A closed, B kept, C not reached
        QCOMPARE(Name(0), std::string("B.java"));
        // Answers for B; C is unmodified and closes without a question.
        host->closeAnswers = {CDocumentHost::SaveAnswer::No};
        QVERIFY(manager->CloseAll());
        QCOMPARE(manager->Count(), 0);
        // With no tabs left there is no active document, and callers get a null pointer.
        QCOMPARE(manager->Active(), nullptr);
    }

    void recentListKeepsNewestFirstWithoutDuplicatesUpToTwenty()
    {
        std::vector<std::string> files;
        // One file more than the list has slots, so that the oldest entry must drop out: F20 ends
        // in slot 0, F1 in slot 19, and F0 is gone.
        for (int i = 0; i < 21; ++i)
            files.push_back(File(QString("F%1.java").arg(i)));
        for (const std::string& f : files)
            manager->OpenOrActivate(f);
        QCOMPARE(recent[0], files[20]);
        QCOMPARE(recent[19], files[1]);  // the oldest of 21 fell out
        // The settings are saved once for each file opened; the untitled tab from init adds
        // nothing to the count.
        QCOMPARE(host->settingsSaves, 21);
        // Reopening an entry moves it to the top and keeps the list free of duplicates.
        QVERIFY(manager->CloseAll());
        // The argument is a position in the recent list: 19 is the last slot, which holds F1.java.
        // The entries before it each move down by one.
        manager->Reopen(19);
        QCOMPARE(Name(0), std::string("F1.java"));
        QCOMPARE(recent[0], files[1]);
        QCOMPARE(recent[1], files[20]);
        QCOMPARE(int(manager->RecentEntries().size()), kRecentFileSlots);
        QCOMPARE(std::count(recent.begin(), recent.end(), files[1]), 1);
        // An entry whose file is gone shows "File not found" and stays.
        QFile::remove(QString::fromStdString(files[5]));
        const std::vector<std::string> entries = manager->RecentEntries();
        // Searched for because the reopening has shifted the entries: F1 is at 0, F20 at 1, and so
        // on down, which puts F5 at 1 + (20 - 5) = 16.
        const int position = int(std::find(entries.begin(), entries.end(), files[5]) - entries.begin());
        manager->Reopen(position);
        QCOMPARE(host->events.last(), QString("not found"));
        // A failed reopening neither removes the entry nor moves it to the top.
        QCOMPARE(manager->RecentEntries(), entries);
    }

    void activeProjectFollowsOpenAndClose()
    {
        const std::string a = File("A.java"), b = File("B.java"), plain = File("Plain.java");
        // A .cpf beside A.java and B.java makes the manager load a project with each of them;
        // Plain.java has none and leaves the project source null.
        File("A.cpf", "p");
        File("B.cpf", "p");
        manager->OpenOrActivate(plain);
        QCOMPARE(manager->ProjectSource(), nullptr);
        manager->OpenOrActivate(a);
        manager->OpenOrActivate(b);
        // The tabs are Plain, A and B. A became the project source because there was none before
        // it, and opening B did not take that over although B has a project of its own.
        QCOMPARE(manager->ProjectSource(), manager->At(1));  // the first project opened
        QVERIFY(manager->At(2)->Project());
        QVERIFY(manager->Close(1));
        // Closing the source does not hand the role to B, even though B has a project; it stays
        // empty until SetProjectSource is called.
        QCOMPARE(manager->ProjectSource(), nullptr);
        QCOMPARE(host->projectSaves, 1);  // closing writes the project file
        // B moved from index 2 to 1 when A was closed.
        manager->SetProjectSource(manager->At(1));
        QCOMPARE(Name(1), std::string("B.java"));
        QCOMPARE(manager->ProjectSource(), manager->At(1));
    }

    void projectThatFailsToLoadIsReportedAndTheFileStillOpens()
    {
        // The project file has to exist before A.java is opened, or no loading would be tried and
        // nothing could fail.
        File("A.cpf", "p");
        host->projectsFail = true;
        manager->OpenOrActivate(File("A.java"));
        // The source file takes the place of the untitled tab, hence index 0, and stays open with
        // a null project and one status line about the failure.
        QCOMPARE(Name(0), std::string("A.java"));
        QVERIFY(!manager->At(0)->Project());
        QCOMPARE(manager->ProjectSource(), nullptr);
        QCOMPARE(sink->lines.size(), 1);
    }
};

// No widget is created here, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(DocumentManagerTest)
#include "document_manager_test.moc"

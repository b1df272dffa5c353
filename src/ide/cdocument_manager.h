#pragma once
// CDocumentManager: the open documents' life cycle (open, save, close, modified state, recent files, active project).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "cdocument.h"

class EError;

// What the manager asks of the window: it makes the editor pages, keeps its
// tabs in step with the list and puts the questions to the user.
class CDocumentHost {
public:
    enum class SaveAnswer { Yes, No, Cancel };

    virtual ~CDocumentHost() = default;

    // A new document for a full path, or for "Untitled.java" when path is empty.
    virtual std::unique_ptr<CDocument> CreateDocument(const std::string& path) = 0;
    // The document was appended to the list and is the active one.
    virtual void DocumentAdded(CDocument& document) = 0;
    // The document at index is closing (its tab is still there).
    virtual void DocumentClosing(CDocument& document) = 0;
    // The document at index left the list; active is the index now active (-1: none).
    virtual void DocumentRemoved(int index, int active) = 0;
    // The document at index becomes the active one.
    virtual void DocumentActivated(int index) = 0;
    // Its short name changed.
    virtual void DocumentRenamed(CDocument& document) = 0;
    // Which documents belong to a project, or which is the active project, may have changed.
    virtual void ProjectsChanged() = 0;

    virtual SaveAnswer AskSaveChanges(const CDocument& document) = 0;
    // The path picked in a save dialog that starts in folder; empty: cancelled.
    virtual std::string AskSaveName(const std::string& folder, const std::string& proposedName) = 0;
    virtual void ShowFileNotFound(const std::string& path) = 0;

    // The project of a document whose ".cpf" exists (EError when it cannot be
    // loaded); nullptr: documents get no projects.
    virtual std::unique_ptr<CDocumentProject> LoadProject(const std::string& cpfPath, const std::string& mainFile) = 0;
    // After every change of the recent-file list.
    virtual void SaveSettings() = 0;
};

class CDocumentManager {
public:
    using RecentSlots = std::array<std::string, kRecentFileSlots>;

    // options: the dialog folders; recent: the recent-file slots.
    CDocumentManager(CDocumentHost& host, tOptions& options, RecentSlots& recent);
    ~CDocumentManager();

    int Count() const { return static_cast<int>(documents_.size()); }
    CDocument* At(int index) const;
    int IndexOf(const CDocument* document) const;
    // Index of the document whose path equals path (letter case aside), or -1.
    int Find(const std::string& path) const;
    CDocument* Active() const { return At(active_); }
    int ActiveIndex() const { return active_; }
    // The window's tab change: the document at index is now the active one.
    void SetActiveIndex(int index) { active_ = (index >= 0 && index < Count()) ? index : -1; }
    bool AnyModified() const;

    // The main document of the active project, or nullptr.
    CDocument* ProjectSource() const { return projectSource_; }
    void SetProjectSource(CDocument* document);

    // Opens a document for path (empty: a new "Untitled.java"); reports IDE 2
    // and returns nullptr when the file cannot be loaded.
    CDocument* New(const std::string& path);
    // Activates the document of path, else opens it; "File not found" when it cannot be read.
    void OpenOrActivate(const std::string& path);
    // The files picked in the open dialog, in order; each failure is reported and the next one opened.
    void OpenPicked(const std::vector<std::string>& paths);

    // The save routine of Save, Save All, Close and the build commands:
    // IDE 44 when the name question is cancelled, IDE 17 when writing fails.
    void Save(CDocument& document);
    // The commands: each reports a failed write and swallows a cancelled name question.
    void SaveActive();
    void SaveActiveAs();
    void SaveAll();
    // False when the user cancelled; IDE 44 / IDE 17 when the save failed.
    bool Close(int index);
    void CloseActive();
    // Closes every document in turn; false when one of them stays open.
    bool CloseAll();

    // Records the document's path at the top of the recent-file list.
    void AddToRecent(const CDocument& document);
    // The recent files as the Reopen menu lists them (non-empty slots, in order).
    std::vector<std::string> RecentEntries() const;
    // Opens the recent entry at a menu position; an entry that fails to open is reported and dropped.
    void Reopen(int position);

private:
    // Takes the document at index out of the list; the window drops its tab.
    std::unique_ptr<CDocument> Remove(int index);
    void CloseOnlyUntitled();
    // The document takes a name picked in the save dialog; returns its full path.
    std::string TakeChosenName(CDocument& document, const std::string& chosen);
    void Write(CDocument& document, const std::string& path);
    static void ReportSaveFailure(const EError& error);
    // IDE 66 when another open document has the file path: saving document
    // there would leave that tab showing text the file no longer holds, and
    // a later save of that tab would write it back over this one.
    void RefuseNameOfAnotherTab(const CDocument& document, const std::string& path) const;

    CDocumentHost& host_;
    tOptions& options_;
    RecentSlots& recent_;
    std::vector<std::unique_ptr<CDocument>> documents_;
    int active_ = -1;
    CDocument* projectSource_ = nullptr;
};

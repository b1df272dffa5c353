/*
 * Keeps the open documents in tab order and opens, saves, closes and reopens them. The host
 * creates documents, asks the user and hears of tab changes, so the list and the tabs move
 * together. Save and Close let an EError out; SaveActive, SaveAll, CloseActive and CloseAll catch
 * it and stay silent when the user only cancelled the name question. The active document is held
 * as an index and the project source as a bare pointer into the list, so both must be put right
 * whenever a document leaves it.
 */
#include "cdocument_manager.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include "app/eerror.h"
#include "document_match.h"
#include "crecent_file_list.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string AbsolutePath(const std::string& path) { return QFileInfo(Q(path)).absoluteFilePath().toStdString(); }

std::string FolderOf(const std::string& path) { return QFileInfo(Q(path)).absolutePath().toStdString(); }

std::string FileNameOf(const std::string& path) { return QFileInfo(Q(path)).fileName().toStdString(); }

// Not writable for this user, or marked so for everyone (no write
// permission at all), which holds even for the superuser.
bool IsReadOnlyFile(const std::string& path)
{
    const QFileInfo info(Q(path));
    constexpr auto kAnyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !info.isWritable() || !(info.permissions() & kAnyWrite);
}

// Matches the error Save throws when the name question comes back empty.
bool IsCancelledName(const EError& error) { return error.Category() == ecIDE && error.Number() == 44; }
}  // namespace

CDocumentManager::CDocumentManager(CDocumentHost& host, tOptions& options, RecentSlots& recent)
    : host_(host), options_(options), recent_(recent)
{
}

CDocumentManager::~CDocumentManager() = default;

CDocument* CDocumentManager::At(int index) const
{
    // An index out of range gives nullptr; CloseActive relies on this when active_ is -1.
    return index >= 0 && index < Count() ? documents_[index].get() : nullptr;
}

int CDocumentManager::IndexOf(const CDocument* document) const
{
    // Only addresses are compared, so a null or stale pointer is never followed and simply gives
    // -1.
    for (int i = 0; i < Count(); ++i)
        if (documents_[i].get() == document)
            return i;
    return -1;
}

int CDocumentManager::Find(const std::string& path) const
{
    std::vector<std::string> paths;
    for (const auto& d : documents_)
        paths.push_back(d->FileName());
    // The path is tried as given before it is made absolute, because an unsaved document goes by
    // the bare name "Untitled.java".
    const int found = FindOpenDocument(paths, path);
    return found >= 0 ? found : FindOpenDocument(paths, AbsolutePath(path));
}

bool CDocumentManager::AnyModified() const
{
    for (const auto& d : documents_)
        if (d->IsModified())
            return true;
    return false;
}

void CDocumentManager::SetProjectSource(CDocument* document)
{
    // A document outside the list counts as none, so the pointer cannot name one the manager does
    // not own.
    projectSource_ = IndexOf(document) >= 0 ? document : nullptr;
    host_.ProjectsChanged();
}

CDocument* CDocumentManager::New(const std::string& path)
{
    CDocument* document = nullptr;
    try {
        // An empty path asks for a document without a file; the loading below is then skipped.
        std::unique_ptr<CDocument> made = host_.CreateDocument(path.empty() ? std::string() : AbsolutePath(path));
        document = made.get();
        // The document joins the list and gets its tab before its file is read, so the handler
        // below must take both back when loading fails.
        documents_.push_back(std::move(made));
        active_ = Count() - 1;
        host_.DocumentAdded(*document);

        if (!path.empty()) {
            document->Load(document->FileName());
            if (IsReadOnlyFile(document->FileName()))
                document->SetReadOnly(true);
            const std::string cpf = document->ProjectFilePath();
            if (!cpf.empty() && QFileInfo::exists(Q(cpf))) {
                // A project file that cannot be loaded is reported here, and the source stays open
                // without a project.
                try {
                    document->SetProject(host_.LoadProject(cpf, document->FileName()));
                } catch (const EError& e) {
                    e.Report(false);
                }
            }
        }
        document->SetModified(false);
        // The first document with a project becomes the project source; later ones do not displace
        // it.
        if (!projectSource_ && document->Project())
            projectSource_ = document;
        AddToRecent(*document);

        // A fresh start's empty document gives way to the first file opened.
        if (Count() == 2) {
            // The new document is at index 1 here. Closing index 0 moves it to 0, and Remove
            // selects 0, so it stays active. The old one is unmodified, so Close asks nothing.
            CDocument* first = At(0);
            if (!first->IsModified() && first->FileName() == CDocument::kUntitled)
                Close(0);
        }
    } catch (const EError&) {
        // The pointer is null if creation itself failed. Otherwise the project source is cleared
        // first, since the document is destroyed as soon as the result of Remove is dropped.
        if (document && IndexOf(document) >= 0) {
            if (projectSource_ == document)
                projectSource_ = nullptr;
            Remove(IndexOf(document));
        }
        host_.ProjectsChanged();
        // Whatever the EError was, the user sees number 2 with the path.
        EError(ecIDE, 2, path).Report(false);
        return nullptr;
    }
    host_.ProjectsChanged();
    return document;
}

void CDocumentManager::OpenOrActivate(const std::string& path)
{
    const int found = Find(path);
    if (found >= 0) {
        if (found != active_) {
            active_ = found;
            host_.DocumentActivated(found);
        }
        return;
    }
    const std::string absolute = AbsolutePath(path);
    // The file is opened once as a test, so that a missing or unreadable one gets the host's
    // message and no tab is made for it.
    QFile file(Q(absolute));
    if (!file.open(QIODevice::ReadOnly)) {
        host_.ShowFileNotFound(absolute);
        return;
    }
    file.close();
    New(absolute);
}

void CDocumentManager::OpenPicked(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    options_.OpenDialogPath = FolderOf(paths.front());
    CloseOnlyUntitled();
    for (const std::string& path : paths) {
        // Caught for each file, so one failure does not keep the rest from opening.
        try {
            OpenOrActivate(path);
        } catch (const EError& e) {
            e.Report(false);
        }
    }
}

void CDocumentManager::Write(CDocument& document, const std::string& path)
{
    document.Write(path);
    // Reached only if the write did not throw; a failed write leaves the document modified.
    document.SetModified(false);
}

std::string CDocumentManager::TakeChosenName(CDocument& document, const std::string& chosen)
{
    // The document, its tab and the save dialog's folder follow the name
    // picked in the save dialog.
    const std::string path = AbsolutePath(chosen);
    document.SetFileName(path);
    options_.SaveDialogPath = FolderOf(path);
    document.SetShortName(FileNameOf(path));
    // The host is told last, when both names are already the new ones.
    host_.DocumentRenamed(document);
    return path;
}

void CDocumentManager::Save(CDocument& document)
{
    if (!document.IsModified() || document.IsReadOnly())
        return;
    if (!document.IsUntitled()) {
        Write(document, document.FileName());
        if (CDocumentProject* project = document.Project())
            project->SaveProjectFile();
        return;
    }
    const std::string chosen = host_.AskSaveName(options_.SaveDialogPath, document.ShortName());
    // Thrown, not returned, so that a cancelled name also stops what called Save: Close keeps the
    // document, SaveAll ends, and CloseAll returns false.
    if (chosen.empty())
        throw EError(ecIDE, 44);
    // Checked before writing, which would otherwise overwrite the file another tab shows.
    RefuseNameOfAnotherTab(document, AbsolutePath(chosen));
    // Named only once the file is there: a failed write leaves "Untitled.java".
    Write(document, AbsolutePath(chosen));
    TakeChosenName(document, chosen);
    if (CDocumentProject* project = document.Project())
        project->SaveProjectFile();
    // Must follow the renaming, since AddToRecent passes over a document still called
    // "Untitled.java".
    AddToRecent(document);
}

void CDocumentManager::RefuseNameOfAnotherTab(const CDocument& document, const std::string& path) const
{
    // Exactly the same path: names that differ only in case are other files here.
    for (const auto& d : documents_)
        if (d.get() != &document && d->FileName() == path)
            throw EError(ecIDE, 66, path);
}

void CDocumentManager::ReportSaveFailure(const EError& error)
{
    // A cancelled name question is the user's choice; a file that could not
    // be written is not, and must not pass in silence.
    if (!IsCancelledName(error))
        error.Report(false);
}

void CDocumentManager::SaveActive()
{
    CDocument* active = Active();
    if (!active)
        return;
    try {
        Save(*active);
    } catch (const EError& e) {
        ReportSaveFailure(e);
    }
}

void CDocumentManager::SaveActiveAs()
{
    CDocument* active = Active();
    if (!active)
        return;
    const std::string chosen = host_.AskSaveName(options_.SaveDialogPath, active->ShortName());
    if (chosen.empty())
        return;
    // The document takes the new name only once its text is in that file: a
    // failed write leaves the tab under its old name, still modified, so that
    // nobody takes the new file for saved.
    try {
        RefuseNameOfAnotherTab(*active, AbsolutePath(chosen));
        // Goes to Write directly, because Save would skip an unmodified or read-only document.
        Write(*active, AbsolutePath(chosen));
    } catch (const EError& e) {
        ReportSaveFailure(e);
        return;
    }
    TakeChosenName(*active, chosen);
    active->SetReadOnly(false);
    AddToRecent(*active);
}

void CDocumentManager::SaveAll()
{
    // One handler around the whole loop: the first failure or cancelled name leaves the later
    // documents unsaved.
    try {
        for (int i = 0; i < Count(); ++i)
            Save(*At(i));
    } catch (const EError& e) {
        ReportSaveFailure(e);
    }
}

bool CDocumentManager::Close(int index)
{
    CDocument* document = At(index);
    if (!document)
        return false;
    if (document->IsModified()) {
        // Cancel, or an error thrown by Save, leaves before anything is changed, so the document
        // keeps its place and tab. No goes on and drops the edits.
        const CDocumentHost::SaveAnswer answer = host_.AskSaveChanges(*document);
        if (answer == CDocumentHost::SaveAnswer::Cancel)
            return false;
        if (answer == CDocumentHost::SaveAnswer::Yes)
            Save(*document);
    }
    if (projectSource_ == document)
        projectSource_ = nullptr;
    host_.DocumentClosing(*document);
    // Out of the list and its tab first; then its project file is written
    // and the document goes.
    std::unique_ptr<CDocument> owned = Remove(index);
    if (CDocumentProject* project = owned->Project()) {
        // The document has already left the list, so a failure here is reported and the close
        // still completes.
        try {
            project->SaveProjectFile();
        } catch (const EError& e) {
            e.Report(false);
        }
    }
    // Destroyed before the host hears of the change, so the document's project is gone by then.
    owned.reset();
    host_.ProjectsChanged();
    return true;
}

std::unique_ptr<CDocument> CDocumentManager::Remove(int index)
{
    // The tab before the closed one is selected, else the first one left.
    std::unique_ptr<CDocument> gone = std::move(documents_[index]);
    // The caller must pass a valid index. Removing 2 of 0 to 3 selects 1, removing 0 selects the
    // new 0, and removing the last one left gives -1, meaning no active document.
    documents_.erase(documents_.begin() + index);
    int select = index - 1;
    if (select < 0 && Count() > 0)
        select = 0;
    active_ = select;
    host_.DocumentRemoved(index, select);
    return gone;
}

void CDocumentManager::CloseActive()
{
    try {
        Close(active_);
    } catch (const EError& e) {
        ReportSaveFailure(e);
    }
}

bool CDocumentManager::CloseAll()
{
    try {
        // The front document goes each time until none is left. If the second of three is
        // cancelled, the first stays closed and two remain open.
        while (Count() > 0)
            if (!Close(0))
                return false;
    } catch (const EError& e) {
        ReportSaveFailure(e);
        return false;
    }
    return true;
}

void CDocumentManager::CloseOnlyUntitled()
{
    if (Count() != 1)
        return;
    const CDocument* only = At(0);
    // Only an unmodified document qualifies, so this Close neither asks nor saves.
    if (!only->IsModified() && only->FileName() == CDocument::kUntitled)
        Close(0);
}

void CDocumentManager::AddToRecent(const CDocument& document)
{
    // A document that was never saved has no file to reopen.
    if (document.IsUntitled() || document.FileName().empty())
        return;
    CRecentFileList{recent_}.Add(document.FileName());
    host_.SaveSettings();
}

std::vector<std::string> CDocumentManager::RecentEntries() const
{
    // Empty slots are left out, so positions in this list match those Reopen counts; change the
    // two together.
    std::vector<std::string> entries;
    for (const std::string& slot : recent_)
        if (!slot.empty())
            entries.push_back(slot);
    return entries;
}

void CDocumentManager::Reopen(int position)
{
    // Menu positions count the non-empty slots only.
    int slot = -1;
    // With slot 0 filled, slot 1 empty and slot 2 filled, position 1 gives slot 2. A position past
    // the last filled slot leaves -1, and nothing is opened.
    for (int i = 0, seen = 0; i < kRecentFileSlots; ++i) {
        if (recent_[i].empty())
            continue;
        if (seen++ == position) {
            slot = i;
            break;
        }
    }
    if (slot < 0)
        return;
    CloseOnlyUntitled();
    try {
        OpenOrActivate(recent_[slot]);
    } catch (const EError& e) {
        e.Report(false);
        CRecentFileList{recent_}.Remove(slot);
        host_.SaveSettings();
    }
}

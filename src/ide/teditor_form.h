#pragma once
// TEditorForm: the main window; owns the documents, the message list, the commands and their enabling.
//
// How other parts of the IDE hook in:
//  - Commands: every command is a QAction created once from the action table
//    (action_table.h) and reached by id: action(ActionId::Print). A command
//    without a handler is shown, disabled, with "(not available yet)" in its
//    hint. SetActionHandler(id, fn) gives it its work and makes it available;
//    from then on ActionList1Update alone decides whether it is enabled.
//    Handlers run through RunCommand, which reports an EError as one status
//    line and shows any other exception in a message box.
//  - Documents: the document manager (Documents()) keeps their life cycle;
//    the window shows each as a tab and answers the manager's questions.
//    DocumentCount(), Document(tab), ActiveEditor() (nullptr with no tab),
//    ActiveDocument() (IDE 1 with no tab), OpenOrActivate(path),
//    NewDocument(path), SaveDocument(doc), CloseDocument(tab), AddToRecent(doc)
//    forward to it.
//  - Messages: StatusList (also the process-wide StatusSink), ClearMessages(),
//    GotoLine(info).
//  - Questions and dialogs: Prompter(); tests put their own in the services.
//  - Settings: the window is the OptionsView of the settings load; the
//    options dialog joins through ShowEditorOptionsHook, the other windows'
//    placement through ApplyPlacementHook. The services' SaveOptions and
//    ReReadEditorFont default to the process-wide ones of options_store.h.
//  - Projects: the services' LoadProject makes the project of a document
//    whose ".cpf" exists; ProjectSource() is the active project's main document.
//  - Session: the services' SessionState tells the enabling rules whether a
//    device link exists and runs; OnFirstIdle runs once at the first idle.
//    DebugPort() is the serial-port component (the port router) the device
//    link drives; DebugActive, Jogging, Breakpoints, ExecEditor/ExecLine with
//    ShowExecLine, ClearExecLineMark and RefreshGutterMarks are what the marks
//    and the rules read. The debug commands (build/tdebug_commands.h) draw
//    Breakpoints from the core debug controller's slots, which own them.
//  - Everything here runs on the window's thread, except the status
//    printers and ClearMessages, which hand over to it.

#include <QColor>
#include <QFont>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "action_ids.h"
#include "app/options_view.h"
#include "cdocument_manager.h"
#include "document_project.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class CommPort;
class EError;
class TLinInfo;
class CZORVSource;
class TErrorWindow;
class TIdePrompter;
class TJavaHighlighter;
class TDataViewForm;
class TMessageForm;
class TStatusList;
class TZORVTabControl;

// What the window is given from outside; every member may stay empty.
struct TEditorFormServices {
    TIdePrompter* prompter = nullptr;  // not owned; nullptr: the ordinary dialogs
    // After every change of the recent-file list; empty: the process-wide SaveOptions.
    std::function<void()> SaveOptions;
    // Before each new document; empty: the process-wide RereadEditorFont.
    std::function<void()> ReReadEditorFont;
    // The project of a document whose ".cpf" exists; raises EError when it cannot be loaded.
    std::function<std::unique_ptr<CDocumentProject>(const std::string& cpfPath, const std::string& mainFile)>
        LoadProject;
    struct Session {
        bool hasDeviceLink = false;
        bool deviceRunning = false;
        bool programEnded = false;
    };
    std::function<Session()> SessionState;
    // Ends the debug session and frees the device link (ConfirmEndDebug's Yes).
    std::function<void()> EndDebug;
    std::function<void()> OnFirstIdle;
    // Downloads a program image file and runs it (Download without its dialog).
    std::function<void(const QString& imageFile)> DownloadImage;
    // The window starts without its empty document, because files open at
    // once and the first would replace it; whoever opens them makes the empty
    // one when none opened (EnsureDocument).
    bool filesFollow = false;
};

// One breakpoint: the module address, the 1-based source line and its document.
struct TBreakpoint {
    uint32_t address = 0;
    int line = 0;
    CZORVSource* document = nullptr;
};

class TEditorForm : public QMainWindow, public OptionsView, private CDocumentHost {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Corvane Vorla IDE";
    static constexpr int kMaxBreakpoints = 6;
    // Tab images of the tool icons: a document of a project, the active project's source.
    static constexpr int kImageProjectPage = 19;
    static constexpr int kImageProjectSource = 20;

    explicit TEditorForm(TEditorFormServices services = {}, QWidget* parent = nullptr);
    ~TEditorForm() override;

    // --- commands -------------------------------------------------------
    QAction* action(ActionId id) const { return actions_[ActionIndex(id)]; }
    void SetActionHandler(ActionId id, std::function<void()> handler);
    bool IsActionAvailable(ActionId id) const { return static_cast<bool>(handlers_[ActionIndex(id)]); }
    // Runs body; an EError becomes a status line, another exception a message box.
    void RunCommand(const std::function<void()>& body);
    // The enabling pass and the status-bar refresh.
    void ActionList1Update();

    // --- documents ------------------------------------------------------
    CDocumentManager& Documents() { return *documents_; }
    int DocumentCount() const;
    CZORVSource* Document(int tab) const;
    int TabOf(const CZORVSource* document) const;
    CZORVSource* ActiveEditor() const { return ActiveEditor_; }
    CZORVSource& ActiveDocument() const;
    // Opens a document for path (empty: a new "Untitled.java"); reports IDE 2
    // and returns nullptr when the file cannot be loaded.
    CZORVSource* NewDocument(const QString& path);
    // An empty document when the window holds none.
    void EnsureDocument();
    void OpenOrActivate(const QString& path);
    // The save routine of Save, Save All, Close and the build commands:
    // IDE 44 when the name dialog is cancelled, IDE 17 when writing fails.
    void SaveDocument(CZORVSource& document);
    // False when the user cancelled; IDE 44 / IDE 17 when the save failed.
    bool CloseDocument(int tab);
    void AddToRecent(const CZORVSource& document);
    // The main document of the active project, or nullptr.
    CZORVSource* ProjectSource() const;
    void SetProjectSource(CZORVSource* document);

    // --- messages -------------------------------------------------------
    TStatusList* StatusList = nullptr;
    // Empties and closes the list (from any thread, like the printers).
    void ClearMessages();
    // Goes to a location of a message line: opens the file, selects the stretch.
    void GotoLine(const TLinInfo& info);
    void StatusListDblClick();
    int StatusPanelHeight() const { return statusPanelHeight_; }
    void SetStatusPanelHeight(int height);
    int StatusHeight = 80;
    QString StatusPanelText(int panel) const;
    void SetStatusPanelText(int panel, const QString& text);

    // --- marks and breakpoints -----------------------------------------
    std::array<TBreakpoint, kMaxBreakpoints> Breakpoints{};
    int BreakpointCount = 0;
    CZORVSource* ExecEditor = nullptr;
    int ExecLine = 0;
    bool HasBreakpointAt(int line) const;
    // Moves the current-execution mark to a line of a document.
    void ShowExecLine(CZORVSource* document, int line);
    void ClearExecLineMark(CZORVSource* document);
    // Puts the gutter images of every document in step with ExecEditor,
    // ExecLine and the breakpoint slots.
    void RefreshGutterMarks();

    // --- state read by the enabling rules ------------------------------
    bool DebugActive = false;
    bool Jogging = false;
    bool AnyModified = false;
    bool ChangedSinceBuild = false;
    bool FirstIdle = true;

    // --- settings shown by the window ----------------------------------
    TJavaHighlighter* JavaHighlighter = nullptr;
    QFont EditorFont;       // the font new documents copy
    QColor EditorFontColor;
    // Editor font and highlighter from the settings record.
    void ApplyEditorFontFromOptions();
    void ApplyHighlighterFromOptions();
    // OptionsView: what the settings defaults and load show.
    void ShowEditorOptions(const tOptions& options) override;
    void ApplyHighlighter(uint32_t commentColor, bool commentItalic, uint32_t docColor, bool docItalic,
                          uint32_t numberColor, uint32_t stringColor) override;
    void ApplyEditorFont(const std::string& name, int size, uint32_t color) override;
    void ApplyPlacement(const TDesktopPlacement& placement) override;
    void DisconnectSerialPort() override;
    std::function<void(const tOptions&)> ShowEditorOptionsHook;      // the options dialog's controls
    std::function<void(const TDesktopPlacement&)> ApplyPlacementHook; // the debugger and terminal windows
    std::function<void()> DisconnectSerialPortHook;
    // First thing when the window goes, while its port and lists still exist (the session lets go of them).
    std::function<void()> ShutdownHook;
    // Each new document, once made (the debug commands follow its gutter clicks and edits).
    std::function<void(CZORVSource&)> DocumentCreatedHook;
    // A document about to close (the debug commands forget its breakpoints).
    std::function<void(CZORVSource&)> DocumentClosingHook;
    // A document that Save As gave another file (the debug commands let go of what
    // they marked in it for the old one).
    std::function<void(CZORVSource&)> DocumentRenamedHook;

    // --- parts of the window -------------------------------------------
    TZORVTabControl* EditorTab = nullptr;
    QWidget* StatusPanel = nullptr;
    QSplitter* Splitter1 = nullptr;
    QStatusBar* EditorStatus = nullptr;
    // The code-template list, once first shown (null before).
    QListWidget* TemplateList = nullptr;
    QToolBar* ToolBar5 = nullptr;
    QToolBar* ToolBar3 = nullptr;
    QMenu* FileMenu = nullptr;
    QMenu* ReopenMenu = nullptr;
    QMenu* EditMenu = nullptr;
    QMenu* ProjectMenu = nullptr;
    QMenu* DebugMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QMenu* TabMenu = nullptr;
    QTimer* JogTimer = nullptr;
    // The serial-port component the device link drives (owned; may be null).
    CommPort* DebugPort() const { return debugPort_.get(); }
    void SetDebugPort(std::unique_ptr<CommPort> port);
    // The terminal window (a child dock; nullptr until it is installed).
    TMessageForm* MessageForm = nullptr;
    // The debugger window (a child dock; nullptr until it is installed); debug
    // control reaches it as its DebugViewLink.
    TDataViewForm* DataViewForm = nullptr;
    TErrorWindow* ErrorWindow();
    void SetErrorWindow(TErrorWindow* window) { errorWindow_ = window; }
    TIdePrompter& Prompter() { return *prompter_; }
    TEditorFormServices& Services() { return services_; }

    // Icon of an action: the desktop theme's, else the bundled one. The
    // actions start with the bundled ones and take the theme's after the
    // first paint (ApplyThemeIcons).
    static QIcon ActionIcon(ActionId id);
    static QIcon BundledActionIcon(ActionId id);
    // A bundled icon by its file name without ".png".
    static QIcon BundledIcon(const QString& name);
    // The files of all bundled icons (to read them ahead, see TImageFormatWarmUp).
    static QStringList BundledIconFiles();
    // The theme's icon of an action, or a null icon when the theme has none that draws.
    static QIcon ThemedActionIcon(ActionId id);
    void ApplyThemeIcons();
    // Icon of an image index of the tool icons (19, 20), or a null icon.
    static QIcon ToolIcon(int image);

    // --- window services ----------------------------------------------
    // A command line handed over by a second start: opens its file words.
    void HandOffReceived(const QString& rawCommandLine, const QString& workingFolder = {});
    // The IDE's own file types given to it (command line, hand-off): a
    // project file ".cpf" opens its main source beside it (through open,
    // the caller's way of opening a source); a program image ".tov" is
    // downloaded and run once the window is up. False for any other file,
    // which the caller opens as a source.
    bool OpenOwnFileType(const QString& path, const std::function<void(const QString&)>& open);
    void BringToFront();

    // The File menu's Reopen item at position i.
    void ReopenClick(int index);
    void RebuildReopenMenu();

signals:
    // Once, after the window's first paint has reached the screen (or a
    // second after the first show, for a window that does not paint): work
    // that must not delay the first window waits on it.
    void FirstShown();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void EmitFirstShown();

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateStatusBar();
    void ConnectBuiltInCommands();
    void ScheduleUpdate();
    void EditorTabChange();
    int EditorTabGetImageIndex(int tab) const;
    void UpdateTabImages();
    void FreeCommandKeys(CZORVSource& document);
    void AppHint(const QString& hint);
    void AppIdle();
    void ReopenPanelAfterLine();
    void OpenFileExecute();

    // CDocumentHost: the editor pages, their tabs and the questions.
    std::unique_ptr<CDocument> CreateDocument(const std::string& path) override;
    void DocumentAdded(CDocument& document) override;
    void DocumentClosing(CDocument& document) override;
    void DocumentRemoved(int index, int active) override;
    void DocumentActivated(int index) override;
    void DocumentRenamed(CDocument& document) override;
    void ProjectsChanged() override;
    SaveAnswer AskSaveChanges(const CDocument& document) override;
    std::string AskSaveName(const std::string& folder, const std::string& proposedName) override;
    void ShowFileNotFound(const std::string& path) override;
    std::unique_ptr<CDocumentProject> LoadProject(const std::string& cpfPath, const std::string& mainFile) override;
    void SaveSettings() override;

    TEditorFormServices services_;
    std::unique_ptr<TIdePrompter> ownPrompter_;
    TIdePrompter* prompter_ = nullptr;
    std::array<QAction*, kActionCount> actions_{};
    std::array<std::function<void()>, kActionCount> handlers_{};
    std::unique_ptr<CDocumentManager> documents_;
    CZORVSource* ActiveEditor_ = nullptr;
    TErrorWindow* errorWindow_ = nullptr;
    std::unique_ptr<CommPort> debugPort_;
    std::array<QLabel*, 4> panels_{};
    QTimer* idleTimer_ = nullptr;
    QTimer* updateTimer_ = nullptr;
    int statusPanelHeight_ = 80;
    bool shownOnce_ = false;
    bool firstPaintSeen_ = false;
    bool firstShownSent_ = false;
};

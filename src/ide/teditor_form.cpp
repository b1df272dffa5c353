/*
 * Builds the IDE's main window and joins its editors, commands, message list and document manager.
 * The window is the manager's host: commands call the manager, and the host methods here create
 * editors, keep the tabs in step and ask the user. Tab indexes pass between the two unchanged, so
 * both must keep the same order. Commands get their look from the action table and their work from
 * handlers set later, and one enabling pass decides which of them can run. Start-up work that
 * would delay the window waits for its first paint.
 */
#include "teditor_form.h"
#include "tlazy_icon_engine.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <exception>

#include "action_table.h"
#include "app/eerror.h"
#include "app/options.h"
#include "app/options_store.h"
#include "device/comm_port.h"
#include "cdocument_manager.h"
#include "cenabling_rules.h"
#include "terror_window.h"
#include "app/ccommand_tokenizer.h"
#include "tide_prompter.h"
#include "tjava_highlighter.h"
#include "tstatus_list.h"
#include "czorv_source.h"
#include "tzorv_tab_control.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside the unnamed
// one below. The icon functions call it themselves and so do not depend on a window having been
// built first.
static void InitIdeResources() { Q_INIT_RESOURCE(icons); }

namespace {
constexpr const char* kNotAvailable = " (not available yet)";
constexpr const char* kOpenFilter = "Javafile (*.java)";
constexpr const char* kSaveFilter = "Java source (*.java);;All Files (*)";
constexpr int kPanelWidths[3] = {75, 75, 75};

// fromStdString reads UTF-8 and toStdString writes it, so names with other than ASCII letters
// survive the way between Qt and the standard strings of the manager and the options.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// A name shown as it is in a tab or a menu item, where "&" would mark a key.
QString Shown(const std::string& name)
{
    return QString::fromStdString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

TEditorForm::TEditorForm(TEditorFormServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services))
{
    InitIdeResources();
    // Made before the tab control, whose change signal passes the new index on to the manager.
    documents_ = std::make_unique<CDocumentManager>(static_cast<CDocumentHost&>(*this), Options, RecentFiles);
    setObjectName(QStringLiteral("EditorForm"));
    setWindowTitle(QLatin1String(kCaption));
    setWindowIcon(BundledIcon(QStringLiteral("program")));
    // A prompter passed in is used but not owned, so it must outlive the window. Without one the
    // window owns a TIdePrompter. Either way prompter_ is set from here on, and the methods that
    // ask or tell the user something use it without a test.
    if (services_.prompter) {
        prompter_ = services_.prompter;
    } else {
        ownPrompter_ = std::make_unique<TIdePrompter>();
        prompter_ = ownPrompter_.get();
    }

    JavaHighlighter = new TJavaHighlighter(this);
    EditorFont = QFont(QStringLiteral("Courier New"), 10);
    EditorFont.setStyleHint(QFont::Monospace);
    EditorFont.setFixedPitch(true);
    EditorFontColor = TJavaHighlighter::FromStoredColor(0x80000008u);

    EditorTab = new TZORVTabControl(this);
    // The picture on a tab takes two steps: the tab's number gives an image number, and that gives
    // an icon. The image number -1 ends in an empty icon.
    EditorTab->OnGetImageIndex = [this](int tab) { return EditorTabGetImageIndex(tab); };
    EditorTab->ImageIcon = [](int image) { return ToolIcon(image); };
    connect(EditorTab, &QTabWidget::currentChanged, this, [this](int tab) {
        if (documents_)
            documents_->SetActiveIndex(tab);
        EditorTabChange();
    });

    StatusPanel = new QWidget(this);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusPanel->setMinimumHeight(0);
    StatusList = new TStatusList(StatusPanel);
    StatusList->setMinimumHeight(0);
    auto* panelLayout = new QVBoxLayout(StatusPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(StatusList);
    connect(StatusList, &TStatusList::LineAppended, this, &TEditorForm::ReopenPanelAfterLine);
    connect(StatusList, &QListWidget::itemDoubleClicked, this, [this] { StatusListDblClick(); });

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(EditorTab);
    Splitter1->addWidget(StatusPanel);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setCollapsible(0, false);
    Splitter1->setCollapsible(1, true);
    // setSizes() does not send splitterMoved, so this records the heights the user drags, while
    // SetStatusPanelHeight records those set by code.
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = Splitter1->sizes();
        if (sizes.size() == 2)
            statusPanelHeight_ = sizes[1];
    });
    setCentralWidget(Splitter1);

    JogTimer = new QTimer(this);
    JogTimer->setObjectName(QStringLiteral("JogTimer"));
    JogTimer->setInterval(20);

    // The order of these calls matters. Menus and tool bars are filled with the actions, the first
    // tool bar reads the menus, and ConnectBuiltInCommands comes last because each handler it sets
    // runs the enabling pass, which writes into the status bar's panels.
    CreateActions();
    connect(this, &TEditorForm::FirstShown, this, &TEditorForm::ApplyThemeIcons);
    CreateMenus();
    CreateToolBars();
    CreateStatusBar();
    ConnectBuiltInCommands();

    // The platform has no idle event: the enabling pass runs soon after
    // every change and at a slow pace for states that send no signal
    // (overwrite mode, a program running on the module).
    updateTimer_ = new QTimer(this);
    updateTimer_->setSingleShot(true);
    updateTimer_->setInterval(0);
    connect(updateTimer_, &QTimer::timeout, this, &TEditorForm::ActionList1Update);
    idleTimer_ = new QTimer(this);
    idleTimer_->setInterval(250);
    connect(idleTimer_, &QTimer::timeout, this, &TEditorForm::ActionList1Update);
    idleTimer_->start();
    // Runs when the event loop first gets round to it, so the first idle work starts after the
    // constructor has returned.
    QTimer::singleShot(0, this, &TEditorForm::AppIdle);

    // The sink is global: from here on it points to this window's list, and the destructor has to
    // take it out again.
    SetStatusSink(StatusList);
    ClearMessages();
    // With filesFollow set, no blank page is made ahead of the files to come. EnsureDocument can
    // add one later if none was opened.
    if (!services_.filesFollow)
        NewDocument({});
    ActionList1Update();
    resize(900, 650);
}

TEditorForm::~TEditorForm()
{
    // Runs first, while the documents, the tabs and the message sink are all still in place.
    if (ShutdownHook)
        ShutdownHook();
    // Another list may have been set as the sink since; only this window's own is taken out.
    if (GetStatusSink() == StatusList)
        SetStatusSink(nullptr);
    // Documents go first, while the highlighter they listen to still exists.
    const QSignalBlocker block(EditorTab);
    // With the signals blocked no tab change reaches the manager while the pages go. removeTab()
    // only takes a page out; the editor itself is deleted with the manager below.
    while (EditorTab->count() > 0)
        EditorTab->removeTab(0);
    documents_.reset();
}

// --- commands ---------------------------------------------------------------

void TEditorForm::CreateActions()
{
    for (int i = 0; i < kActionCount; ++i) {
        // The loop number doubles as the ActionId, so actions_ has the same order as the enabled
        // flags read in ActionList1Update.
        const CActionRow& row = ActionRowOf(static_cast<ActionId>(i));
        // The theme's icons replace these once the window is up (the look-ups
        // search the icon theme's folders, which the first window would wait for).
        auto* a = new QAction(BundledActionIcon(row.id), QString::fromUtf8(row.caption), this);
        a->setObjectName(QLatin1String(row.name));
        a->setProperty("category", QLatin1String(row.category));
        if (*row.shortcut)
            a->setShortcut(QKeySequence(QLatin1String(row.shortcut)));
        a->setShortcutContext(Qt::WindowShortcut);
        a->setStatusTip(QLatin1String(row.hint) + QLatin1String(kNotAvailable));
        a->setToolTip(QString::fromUtf8(row.caption).remove(QLatin1Char('&')) + QLatin1String(kNotAvailable));
        // Every command starts disabled and marked as not available; SetActionHandler changes the
        // texts and the enabling pass turns it on.
        a->setEnabled(false);
        const ActionId id = row.id;
        // The handler is looked up at each trigger, so one set or replaced later works without a
        // new connection. The update is scheduled after a reported error too, since RunCommand has
        // caught it by then.
        connect(a, &QAction::triggered, this, [this, id] {
            if (const auto& handler = handlers_[ActionIndex(id)])
                RunCommand(handler);
            ScheduleUpdate();
        });
        actions_[i] = a;
        // A shortcut works only when its action belongs to a widget; adding it to the window
        // covers commands that stand in no menu or tool bar.
        addAction(a);
    }
}

// Gives a command its work and brings its texts in line. An available command shows its hint as
// tool tip, or its caption without the key mark when the hint is empty; one that is not available
// keeps the added note. The closing pass makes the change visible at once, so the status bar and
// the manager must exist before the first call.
void TEditorForm::SetActionHandler(ActionId id, std::function<void()> handler)
{
    const CActionRow& row = ActionRowOf(id);
    QAction* a = action(id);
    handlers_[ActionIndex(id)] = std::move(handler);
    const bool available = IsActionAvailable(id);
    const QString hint = QLatin1String(row.hint);
    const QString caption = QString::fromUtf8(row.caption).remove(QLatin1Char('&'));
    a->setStatusTip(available ? hint : hint + QLatin1String(kNotAvailable));
    a->setToolTip(available ? (hint.isEmpty() ? caption : hint) : caption + QLatin1String(kNotAvailable));
    ActionList1Update();
}

// Runs a command's body and turns its errors into messages, because an exception must not travel
// through Qt's event loop. EError stands first so that it is reported in its own way. Exceptions
// of neither type are not caught here.
void TEditorForm::RunCommand(const std::function<void()>& body)
{
    try {
        body();
    } catch (const EError& e) {
        e.Report(false);
    } catch (const std::exception& e) {
        // What reaches the message loop goes to the standard exception box.
        prompter_->Message(this, QLatin1String(kCaption), QString::fromLocal8Bit(e.what()), QMessageBox::Critical);
    }
}

QIcon TEditorForm::BundledIcon(const QString& name)
{
    InitIdeResources();
    // Every bundled icon is 32 by 32. The icon reads its file when it is
    // first drawn, not when it is made (reading ~70 files at the start held
    // up the first window).
    return QIcon(new TLazyIconEngine(QStringLiteral(":/icons/%1.png").arg(name), 32));
}

QStringList TEditorForm::BundledIconFiles()
{
    InitIdeResources();
    QStringList files;
    for (const QString& name : QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.png")}, QDir::Files))
        files << QStringLiteral(":/icons/") + name;
    return files;
}

QIcon TEditorForm::BundledActionIcon(ActionId id) { return BundledIcon(QLatin1String(ActionRowOf(id).icon)); }

QIcon TEditorForm::ThemedActionIcon(ActionId id)
{
    const CActionRow& row = ActionRowOf(id);
    if (!*row.themeIcon)
        return {};
    // A theme without the icon gives a null one. A theme may name an icon in
    // a format this Qt cannot draw (SVG without its plug-in): only an icon
    // that draws replaces ours.
    const QIcon themed = QIcon::fromTheme(QLatin1String(row.themeIcon));
    if (themed.isNull() || themed.pixmap(16, 16).isNull())
        return {};
    return themed;
}

QIcon TEditorForm::ActionIcon(ActionId id)
{
    const QIcon themed = ThemedActionIcon(id);
    return themed.isNull() ? BundledActionIcon(id) : themed;
}

void TEditorForm::ApplyThemeIcons()
{
    // An action keeps its bundled icon when the theme offers nothing that can be drawn; setting
    // the null icon would leave it with no picture at all.
    for (int i = 0; i < kActionCount; ++i) {
        const QIcon themed = ThemedActionIcon(static_cast<ActionId>(i));
        if (!themed.isNull())
            actions_[i]->setIcon(themed);
    }
}

// Gives the icon for an image number from EditorTabGetImageIndex; numbers other than the two
// project ones, -1 among them, give an empty icon.
QIcon TEditorForm::ToolIcon(int image)
{
    InitIdeResources();
    if (image == kImageProjectSource)
        return BundledIcon(QStringLiteral("project_source"));
    if (image == kImageProjectPage)
        return BundledIcon(QStringLiteral("project_page"));
    return {};
}

void TEditorForm::CreateMenus()
{
    // The menus hold the same action objects as the tool bars, so a change of state, text or icon
    // made on the action shows in each place.
    auto add = [this](QMenu* menu, std::initializer_list<ActionId> ids) {
        for (ActionId id : ids)
            menu->addAction(action(id));
    };
    using A = ActionId;
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    FileMenu = bar->addMenu(QStringLiteral("&File"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    add(FileMenu, {A::NewFile, A::InsertTemplate, A::OpenFile});
    ReopenMenu = FileMenu->addMenu(QStringLiteral("Reopen"));
    ReopenMenu->setObjectName(QStringLiteral("ReopenMenu"));
    add(FileMenu, {A::SaveFile, A::SaveFileAs, A::CloseFile, A::Print, A::Exit});
    // Rebuilt when File opens, not when Reopen does: the submenu's item must already be greyed or
    // not when the File menu is drawn.
    connect(FileMenu, &QMenu::aboutToShow, this, &TEditorForm::RebuildReopenMenu);

    EditMenu = bar->addMenu(QStringLiteral("&Edit"));
    EditMenu->setObjectName(QStringLiteral("EditMenu"));
    add(EditMenu, {A::Undo, A::Cut, A::Copy, A::Paste, A::SelectAll, A::FindAndReplace, A::FindAgain,
                   A::ShowCodeTemplates});

    ProjectMenu = bar->addMenu(QStringLiteral("&Project"));
    ProjectMenu->setObjectName(QStringLiteral("ProjectMenu"));
    add(ProjectMenu, {A::CompileFile, A::Link, A::Download, A::Program, A::Debug, A::ResumeDebug, A::Identify,
                      A::TestCon, A::MakeProject, A::SelectProject, A::ProjectOptions, A::SaveDesktop,
                      A::GlobalOptions});

    DebugMenu = bar->addMenu(QStringLiteral("&Debug"));
    DebugMenu->setObjectName(QStringLiteral("DebugMenu"));
    // Jog and Run to Cursor sit with the other run commands, where users look for them.
    add(DebugMenu, {A::ToggleBreakpoint, A::Run, A::RunToCursor, A::Stop, A::StepInto, A::StepOver, A::JogInto,
                    A::Reset, A::ShowDebugger, A::ShowMessage, A::ShowPlotter, A::ShowPins, A::ExitDebugger});

    HelpMenu = bar->addMenu(QStringLiteral("&Help"));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    add(HelpMenu, {A::OpenHelp, A::About});

    // The context menu of the editors; CreateDocument and EditorTabChange hand it to them.
    TabMenu = new QMenu(this);
    TabMenu->setObjectName(QStringLiteral("TabMenu"));
    add(TabMenu, {A::OpenClass, A::Cut, A::Copy, A::Paste, A::Undo, A::CompileFile, A::Debug, A::Program,
                  A::ShowCodeTemplates, A::MakeProject, A::SelectProject, A::ProjectOptions, A::CloseFile});
}

void TEditorForm::CreateToolBars()
{
    using A = ActionId;
    // The first bar holds the five menus as buttons.
    ToolBar5 = addToolBar(QStringLiteral("Menus"));
    ToolBar5->setObjectName(QStringLiteral("ToolBar5"));
    ToolBar5->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QMenu* menu : {FileMenu, EditMenu, ProjectMenu, DebugMenu, HelpMenu}) {
        auto* button = new QToolButton(ToolBar5);
        // title() returns a copy, so taking the key mark out here leaves the menu's own title as
        // it is.
        button->setText(menu->title().remove(QLatin1Char('&')));
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setAutoRaise(true);
        ToolBar5->addWidget(button);
    }
    addToolBarBreak();

    ToolBar3 = addToolBar(QStringLiteral("Commands"));
    ToolBar3->setObjectName(QStringLiteral("ToolBar3"));
    ToolBar3->setIconSize(QSize(16, 16));
    for (A id : {A::NewFile, A::OpenFile, A::SaveFile, A::SaveAll})
        ToolBar3->addAction(action(id));
    ToolBar3->addSeparator();
    for (A id : {A::Cut, A::Copy, A::Paste, A::Undo})
        ToolBar3->addAction(action(id));
    // Two buttons carry shorter captions than their menu items. A button
    // takes its text from its action again at every change of the action,
    // so each gets an action of its own that follows the command's state
    // and triggers the command.
    auto captioned = [this](A id, const char* name, const char* text) {
        QAction* command = action(id);
        auto* button = new QAction(command->icon(), QLatin1String(text), ToolBar3);
        button->setObjectName(QLatin1String(name));
        button->setIconText(QLatin1String(text));
        auto follow = [button, command] {
            button->setEnabled(command->isEnabled());
            button->setToolTip(command->toolTip());
            button->setStatusTip(command->statusTip());
        };
        // The changed signal tells only of later changes, so the present state is copied once by
        // hand.
        follow();
        // The button is the context of the connection, which therefore ends when the button is
        // deleted and never calls follow with a dead pointer.
        connect(command, &QAction::changed, button, follow);
        connect(button, &QAction::triggered, command, &QAction::trigger);
        return button;
    };
    ToolBar3->addSeparator();
    ToolBar3->addAction(captioned(A::GlobalOptions, "OptionsButton", "Options..."));
    ToolBar3->addAction(action(A::ResetButton));
    ToolBar3->addSeparator();
    for (A id : {A::CompileFile, A::Program, A::Debug})
        ToolBar3->addAction(action(id));
    ToolBar3->addAction(captioned(A::ResumeDebug, "ResumeButton", "Resume"));
    ToolBar3->addSeparator();
    ToolBar3->addAction(action(A::OpenHelp));
}

void TEditorForm::CreateStatusBar()
{
    EditorStatus = statusBar();
    EditorStatus->setObjectName(QStringLiteral("EditorStatus"));
    EditorStatus->setSizeGripEnabled(true);
    EditorStatus->setFixedHeight(std::max(19, EditorStatus->sizeHint().height()));
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(EditorStatus);
        label->setObjectName(QStringLiteral("EditorStatusPanel%1").arg(i));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        if (i < 3)
            label->setFixedWidth(kPanelWidths[i]);
        else
            label->setMinimumWidth(100);
        if (i == 0)
            label->setAlignment(Qt::AlignCenter);
        // Only the last panel has a stretch factor, so it takes the width left over beside the
        // three of 75 pixels. Panels 0 to 2 show caret, state and insert mode; panel 3 shows the
        // hints.
        EditorStatus->addWidget(label, i == 3 ? 1 : 0);
        panels_[i] = label;
    }
}

QString TEditorForm::StatusPanelText(int panel) const
{
    if (panel < 0 || panel > 3)
        return {};
    return panels_[panel]->text();
}

// Numbers outside 0 to 3 are ignored. A text put in panels 0 to 2 lasts only until the next
// enabling pass, which the idle timer starts every 250 ms; one in panel 3 stays until the next
// hint.
void TEditorForm::SetStatusPanelText(int panel, const QString& text)
{
    if (panel >= 0 && panel <= 3)
        panels_[panel]->setText(text);
}

void TEditorForm::ConnectBuiltInCommands()
{
    using A = ActionId;
    // Wraps an editor operation so that it acts on the editor active when the command runs, not on
    // the one active now. Without an active editor it does nothing.
    auto withTab = [this](void (QsciScintilla::*op)()) {
        return [this, op] {
            if (CZORVSource* e = ActiveEditor())
                (e->*op)();
        };
    };
    SetActionHandler(A::NewFile, [this] { NewDocument({}); });
    SetActionHandler(A::OpenFile, [this] { OpenFileExecute(); });
    SetActionHandler(A::SaveFile, [this] { documents_->SaveActive(); });
    SetActionHandler(A::SaveFileAs, [this] { documents_->SaveActiveAs(); });
    SetActionHandler(A::SaveAll, [this] { documents_->SaveAll(); });
    SetActionHandler(A::CloseFile, [this] { documents_->CloseActive(); });
    // Goes through closeEvent, so leaving by the menu asks the manager to close the documents just
    // as the window's close button does.
    SetActionHandler(A::Exit, [this] { close(); });
    SetActionHandler(A::Undo, withTab(&QsciScintilla::undo));
    SetActionHandler(A::Cut, withTab(&QsciScintilla::cut));
    SetActionHandler(A::Copy, withTab(&QsciScintilla::copy));
    SetActionHandler(A::Paste, withTab(&QsciScintilla::paste));
    SetActionHandler(A::SelectAll, [this] {
        if (CZORVSource* e = ActiveEditor())
            e->selectAll(true);
    });
}

void TEditorForm::ScheduleUpdate()
{
    // A running timer is left alone, so many changes within one event, such as a caret move
    // together with an edit, lead to a single pass.
    if (updateTimer_ && !updateTimer_->isActive())
        updateTimer_->start();
}

// Collects the state of the editor, the documents and the session, has CEnablingRules work out the
// result, and writes it to the actions and the first three panels. It runs several times a second,
// so it has to stay cheap and free of side effects on the documents.
void TEditorForm::ActionList1Update()
{
    CEnablingState s;
    CZORVSource* active = ActiveEditor();
    s.hasTab = active != nullptr;
    // Without an active editor these fields keep the defaults of CEnablingState; the session
    // fields do the same when there is no SessionState service.
    if (active) {
        s.activeNamed = !active->IsUntitled();
        s.activeHasProject = active->Project() != nullptr;
        s.activeModified = active->isModified();
        s.activeReadOnly = active->isReadOnly();
        s.activeInsertMode = active->InsertMode();
        s.caretColumn = active->CaretColumn();
        s.caretLine = active->CaretLine();
    }
    s.anyModified = documents_->AnyModified();
    s.projectSourceSet = documents_->ProjectSource() != nullptr;
    s.debugActive = DebugActive;
    s.jogging = Jogging;
    if (services_.SessionState) {
        const TEditorFormServices::Session session = services_.SessionState();
        s.hasDeviceLink = session.hasDeviceLink;
        s.deviceRunning = session.deviceRunning;
        s.programEnded = session.programEnded;
    }
    const CEnablingResult r = CEnablingRules::Compute(s);
    for (int i = 0; i < kActionCount; ++i) {
        // The rules alone are not enough: a command also has to be available, so one without its
        // work stays grey whatever the state.
        const bool on = r.enabled[i] && IsActionAvailable(static_cast<ActionId>(i));
        // Only real changes are written. Each one sends the action's changed signal, which the
        // captioned tool bar buttons answer by copying the state again.
        if (actions_[i]->isEnabled() != on)
            actions_[i]->setEnabled(on);
    }
    // F9 is the key of Compile and of Run: while Run can run, the key is
    // Run's, so that it does not fall between the two.
    const QKeySequence compileKey = action(ActionId::Run)->isEnabled() ? QKeySequence()
                                                                        : QKeySequence(Qt::Key_F9);
    // Must follow the loop above, because it depends on the state Run has just been given. The
    // test keeps the shortcut from being registered anew at every pass.
    if (action(ActionId::CompileFile)->shortcut() != compileKey)
        action(ActionId::CompileFile)->setShortcut(compileKey);
    AnyModified = r.anyModified;
    panels_[0]->setText(Q(r.caretPanel));
    panels_[1]->setText(Q(r.statePanel));
    panels_[2]->setText(Q(r.insertPanel));
}

// --- documents --------------------------------------------------------------

int TEditorForm::DocumentCount() const { return EditorTab->count(); }

// Gives null for a number outside the tabs, such as the -1 of an empty tab control or of a failed
// search; callers rely on that.
CZORVSource* TEditorForm::Document(int tab) const
{
    return qobject_cast<CZORVSource*>(EditorTab->widget(tab));
}

// Gives -1 for a document that has no tab, and for null as well.
int TEditorForm::TabOf(const CZORVSource* document) const
{
    for (int i = 0; i < DocumentCount(); ++i)
        if (Document(i) == document)
            return i;
    return -1;
}

// For callers that cannot go on without a document: where Document() would give null, this throws
// an EError, so it belongs inside RunCommand or another handler for it.
CZORVSource& TEditorForm::ActiveDocument() const
{
    CZORVSource* d = Document(EditorTab->currentIndex());
    if (!d)
        throw EError(ecIDE, 1, 54);
    return *d;
}

CZORVSource* TEditorForm::NewDocument(const QString& path)
{
    return dynamic_cast<CZORVSource*>(documents_->New(path.toStdString()));
}

// Adds a blank page only if the manager holds none, so calling it again changes nothing.
void TEditorForm::EnsureDocument()
{
    if (documents_->Count() == 0)
        NewDocument({});
}

void TEditorForm::OpenOrActivate(const QString& path) { documents_->OpenOrActivate(path.toStdString()); }

void TEditorForm::SaveDocument(CZORVSource& document) { documents_->Save(document); }

bool TEditorForm::CloseDocument(int tab) { return documents_->Close(tab); }

void TEditorForm::AddToRecent(const CZORVSource& document) { documents_->AddToRecent(document); }

CZORVSource* TEditorForm::ProjectSource() const
{
    return dynamic_cast<CZORVSource*>(documents_->ProjectSource());
}

void TEditorForm::SetProjectSource(CZORVSource* document) { documents_->SetProjectSource(document); }

std::unique_ptr<CDocument> TEditorForm::CreateDocument(const std::string& path)
{
    CEditorOptions options;
    // The stored index is held within 0 to 6: a setting of 9 becomes 6 and one of -1 becomes 0.
    options.tabWidthIndex = std::clamp(Options.TabWidth, 0, 6);
    options.smartTabs = Options.SmartTabs == 1;
    options.smartDelete = Options.SmartDelete == 1;
    options.autoIndent = Options.AutoIndent == 1;
    options.tabIndent = Options.TabIndent == 1;
    // The editor has two keepers: the tab control as its Qt parent and the pointer returned to the
    // manager. Deleting it through the manager takes it off its parent, but a parent deleted first
    // would delete it too and leave the manager a dead pointer. That is why the destructor resets
    // documents_ before the child widgets go.
    auto document = std::make_unique<CZORVSource>(EditorTab, Q(path), options);

    // The settings are read again for each new document. This has to come before
    // ApplyEditorFontFromOptions, which copies them into the members that SetHighlighter takes two
    // lines further on.
    if (services_.ReReadEditorFont)
        services_.ReReadEditorFont();
    else
        ::RereadEditorFont();
    ApplyEditorFontFromOptions();
    document->SetHighlighter(JavaHighlighter, EditorFont, EditorFontColor);
    document->SetPopupMenu(TabMenu);
    // Each editor has a key table of its own, so this is needed for each new document, not once
    // for the window.
    FreeCommandKeys(*document);
    // The editor's signals only schedule a pass; running it straight away would repeat the whole
    // computation at each caret step.
    connect(document.get(), &QsciScintilla::modificationChanged, this, [this] { ScheduleUpdate(); });
    connect(document.get(), &QsciScintilla::cursorPositionChanged, this, [this] { ScheduleUpdate(); });
    connect(document.get(), &CZORVSource::GutterClicked, this, [this](int) { ScheduleUpdate(); });
    // Called last, on a document that is set up but not yet in a tab, so TabOf() gives -1 for it
    // here.
    if (DocumentCreatedHook)
        DocumentCreatedHook(*document);
    return document;
}

void TEditorForm::DocumentAdded(CDocument& added)
{
    auto& document = dynamic_cast<CZORVSource&>(added);
    EditorTab->addTab(&document, Shown(document.ShortName()));
    EditorTab->setCurrentWidget(&document);
    // Called outright because setCurrentWidget sends no signal when the page is already current,
    // as the first page is once it has been added. In the other cases EditorTabChange runs twice,
    // which does no harm.
    EditorTabChange();
}

void TEditorForm::DocumentClosing(CDocument& closing)
{
    // Breakpoints and the execution mark of a closed document would name a
    // document that is gone.
    CZORVSource* document = dynamic_cast<CZORVSource*>(&closing);
    // The hook comes before the clean-up, so it still finds the breakpoints and the execution mark
    // of the document.
    if (document && DocumentClosingHook)
        DocumentClosingHook(*document);
    if (ExecEditor == document)
        ExecEditor = nullptr;
    // Moves the breakpoints of the other documents down over the gaps and keeps their order. With
    // entries for A, B, A and B closing, the third entry moves to the second place, the third
    // place is emptied and the count becomes 2.
    int kept = 0;
    for (int i = 0; i < BreakpointCount; ++i)
        if (Breakpoints[i].document != document)
            Breakpoints[kept++] = Breakpoints[i];
    if (kept != BreakpointCount) {
        for (int i = kept; i < BreakpointCount; ++i)
            Breakpoints[i] = {};
        BreakpointCount = kept;
    }
}

void TEditorForm::DocumentRemoved(int index, int active)
{
    // When a page goes, the tab control picks a new current one by itself and signals it.
    // Unblocked, that choice would reach the manager through SetActiveIndex and replace the page
    // named by active. EditorTabChange then does by hand what the signal would have done.
    const QSignalBlocker block(EditorTab);
    EditorTab->removeTab(index);
    EditorTab->setCurrentIndex(active);
    EditorTabChange();
}

void TEditorForm::DocumentActivated(int index)
{
    // When the page does change, the signal sends the same index back to the manager and brings
    // the window up to date through EditorTabChange, so nothing more is needed here.
    if (EditorTab->currentIndex() != index)
        EditorTab->setCurrentIndex(index);
}

void TEditorForm::DocumentRenamed(CDocument& document)
{
    CZORVSource* source = dynamic_cast<CZORVSource*>(&document);
    // A document without a tab gives -1: there is no title to change then, but the hook is still
    // told of the new name.
    const int tab = TabOf(source);
    if (tab >= 0)
        EditorTab->setTabText(tab, Shown(document.ShortName()));
    if (source && DocumentRenamedHook)
        DocumentRenamedHook(*source);
}

void TEditorForm::ProjectsChanged()
{
    UpdateTabImages();
    ScheduleUpdate();
}

CDocumentHost::SaveAnswer TEditorForm::AskSaveChanges(const CDocument& document)
{
    const QMessageBox::StandardButton answer = prompter_->Question(
        this, QStringLiteral("Closing"),
        QStringLiteral("Save changes to '%1' before closing?").arg(Q(document.ShortName())),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Whatever is neither Yes nor No counts as Cancel, the answer that neither saves nor discards
    // anything.
    if (answer == QMessageBox::Yes)
        return SaveAnswer::Yes;
    if (answer == QMessageBox::No)
        return SaveAnswer::No;
    return SaveAnswer::Cancel;
}

std::string TEditorForm::AskSaveName(const std::string& folder, const std::string& proposedName)
{
    return prompter_
        ->SaveFileName(this, Q(folder), Q(proposedName), QLatin1String(kSaveFilter), QStringLiteral("java"))
        .toStdString();
}

void TEditorForm::ShowFileNotFound(const std::string&)
{
    prompter_->Message(this, QStringLiteral("Error"), QStringLiteral("File not found"), QMessageBox::NoIcon);
}

std::unique_ptr<CDocumentProject> TEditorForm::LoadProject(const std::string& cpfPath, const std::string& mainFile)
{
    // Without a loader service there is no project, which the null pointer says.
    return services_.LoadProject ? services_.LoadProject(cpfPath, mainFile) : nullptr;
}

void TEditorForm::SaveSettings()
{
    if (services_.SaveOptions)
        services_.SaveOptions();
    else
        ::SaveOptions();
}

void TEditorForm::FreeCommandKeys(CZORVSource& document)
{
    // The editor claims every key it has a binding for before the window's
    // commands see it (Ctrl+D would duplicate a line instead of starting
    // Debug). It gives up those keys, except where its own binding does
    // what the command does.
    using A = ActionId;
    for (int i = 0; i < kActionCount; ++i) {
        const CActionRow& row = ActionRowOf(static_cast<A>(i));
        if (!*row.shortcut)
            continue;
        if (row.id == A::Undo || row.id == A::Cut || row.id == A::Copy || row.id == A::Paste ||
            row.id == A::SelectAll)
            continue;
        // QScintilla names a key by key code and modifiers in one number, the form toCombined()
        // gives. Only the first key of a sequence is used.
        const int key = QKeySequence(QLatin1String(row.shortcut))[0].toCombined();
        // A key may be a command's main and another's alternate key.
        for (int round = 0; round < 4; ++round) {
            // boundTo() gives one command at a time, so after a binding is cleared the key is
            // asked for again until nobody holds it. The four rounds are an upper limit, so the
            // loop ends even if a binding cannot be removed.
            QsciCommand* command = document.standardCommands()->boundTo(key);
            if (!command)
                break;
            if (command->key() == key)
                command->setKey(0);
            if (command->alternateKey() == key)
                command->setAlternateKey(0);
        }
    }
}

void TEditorForm::OpenFileExecute()
{
    const QStringList picked = prompter_->OpenFileNames(this, Q(Options.OpenDialogPath),
                                                        QLatin1String(kOpenFilter), QStringLiteral("*.java"));
    std::vector<std::string> paths;
    for (const QString& file : picked)
        paths.push_back(file.toStdString());
    documents_->OpenPicked(paths);
}

void TEditorForm::RebuildReopenMenu()
{
    // Deletes the old items, which belong to the menu, and their connections with them.
    ReopenMenu->clear();
    const std::vector<std::string> entries = documents_->RecentEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        QAction* item = ReopenMenu->addAction(Shown(entries[i]));
        // Each item remembers its place in the list and not its path. The places stay right
        // because the list is read anew whenever the File menu opens.
        const int position = static_cast<int>(i);
        connect(item, &QAction::triggered, this, [this, position] { ReopenClick(position); });
    }
    // An empty list greys the submenu out instead of opening a blank one.
    ReopenMenu->setEnabled(!ReopenMenu->isEmpty());
}

void TEditorForm::ReopenClick(int index)
{
    documents_->Reopen(index);
    ScheduleUpdate();
}

// Brings the window in line with the current tab, whether the control signalled the change or a
// document method calls it. It has to bear being run twice for one change and with no tab left,
// when ActiveEditor_ becomes null.
void TEditorForm::EditorTabChange()
{
    AppHint({});
    CZORVSource* selected = Document(EditorTab->currentIndex());
    ActiveEditor_ = selected;
    if (selected) {
        selected->SetPopupMenu(TabMenu);
        selected->setFocus();
    }
    RefreshGutterMarks();
    ScheduleUpdate();
}

int TEditorForm::EditorTabGetImageIndex(int tab) const
{
    const CZORVSource* document = Document(tab);
    if (!document)
        return -1;
    // Tested before Project(), because the project's main source can have a project too and would
    // otherwise get the picture of an ordinary project page.
    if (document == documents_->ProjectSource())
        return kImageProjectSource;
    if (document->Project())
        return kImageProjectPage;
    return -1;
}

void TEditorForm::UpdateTabImages() { EditorTab->UpdateImages(); }

// --- messages ---------------------------------------------------------------

void TEditorForm::SetStatusPanelHeight(int height)
{
    // The sizes add up to the splitter's height, since QSplitter would share out any difference
    // and miss the wanted height. At a height of 600, a panel of 80 leaves 520 for the editors.
    // While the splitter is still small, say 30, the total is taken as 180, so the editors' part
    // is never less than 100.
    statusPanelHeight_ = std::max(height, 0);
    const int total = std::max(Splitter1->height(), statusPanelHeight_ + 100);
    Splitter1->setSizes({total - statusPanelHeight_, statusPanelHeight_});
}

void TEditorForm::ClearMessages()
{
    // The build job clears the list from its own thread; the list belongs
    // to the window's thread, so the clearing happens there, and the job
    // goes on only once it is done.
    if (QThread::currentThread() != thread()) {
        // The caller waits until the window's thread has done the work, so that thread must not
        // itself be waiting for the caller, or neither would go on.
        QMetaObject::invokeMethod(this, [this] { ClearMessages(); }, Qt::BlockingQueuedConnection);
        return;
    }
    // Keeps the height to come back to. A panel that is shut or under 20 is not recorded, so
    // clearing twice in a row does not replace the remembered height with 0.
    if (StatusPanelHeight() >= 20)
        StatusHeight = StatusPanelHeight();
    SetStatusPanelHeight(0);
    StatusList->ClearLines();
}

void TEditorForm::ReopenPanelAfterLine()
{
    if (StatusPanelHeight() >= 80)
        return;
    // A panel shut at 150 comes back at 150; one shut at 50 comes back at 80, the least height
    // used here. A panel already at 80 or more was left alone above, so new lines do not undo the
    // user's own setting.
    SetStatusPanelHeight(StatusHeight > 79 ? StatusHeight : 80);
}

void TEditorForm::StatusListDblClick()
{
    const TLinInfo* info = StatusList->InfoAt(StatusList->currentRow());
    if (!info)
        return;
    // A line with a place in a source leads there, inside RunCommand because opening the file can
    // throw. Other lines that carry information open the error window at their category and
    // number.
    if (info->hasLocation) {
        RunCommand([&] { GotoLine(*info); });
        return;
    }
    TErrorWindow* window = ErrorWindow();
    window->ShowKey(info->category, info->number);
    prompter_->ExecDialog(*window);
}

TErrorWindow* TEditorForm::ErrorWindow()
{
    // Made at the first use and kept for the later ones; as a child of the main window it is
    // deleted with it.
    if (!errorWindow_)
        errorWindow_ = new TErrorWindow(this);
    return errorWindow_;
}

void TEditorForm::GotoLine(const TLinInfo& info)
{
    const TLinInfo where = info;  // the line may go with the list
    OpenOrActivate(Q(where.fileName));
    // The document is looked up again after the opening; if the file did not come up, Find leads
    // to a null pointer and the jump ends here.
    CZORVSource* document = Document(documents_->Find(where.fileName));
    if (!document)
        return;
    document->CentreLine(where.line);
    auto position = [document](int line, int column) {
        // SCI_FINDCOLUMN counts lines from 0 and takes the width of tabs into account, so a column
        // is where the text appears, not a number of characters. Values below zero are raised to
        // 0.
        return document->SendScintilla(QsciScintillaBase::SCI_FINDCOLUMN,
                                       static_cast<unsigned long>(std::max(line - 1, 0)),
                                       static_cast<long>(std::max(column, 0)));
    };
    // Columns count from 1; the end column is part of the stretch.
    const long start = position(where.line, where.column - 1);
    // The end column is passed without taking 1 off, because a position lies before its character.
    // Columns 5 to 7 give the positions 4 and 7, which enclose exactly three columns.
    const long end = position(where.endLine, where.endColumn);
    // The first argument is the anchor and the second the caret, so passing the end first leaves
    // the caret at the start of the stretch.
    document->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(end), start);
    document->setFocus();
    ScheduleUpdate();
}

// --- marks ------------------------------------------------------------------

bool TEditorForm::HasBreakpointAt(int line) const
{
    // The table holds the breakpoints of all documents together, so the line alone is not enough;
    // the document has to be the active one too.
    const CZORVSource* active = ActiveEditor();
    for (int i = 0; i < BreakpointCount; ++i)
        if (Breakpoints[i].line == line && Breakpoints[i].document == active)
            return true;
    return false;
}

void TEditorForm::ShowExecLine(CZORVSource* document, int line)
{
    if (!document)
        return;
    ExecEditor = document;
    ExecLine = line;
    document->ShowExecLine(line);
    RefreshGutterMarks();
}

void TEditorForm::ClearExecLineMark(CZORVSource* document)
{
    if (!document)
        return;
    document->ClearExecLineMark();
    // Clearing a document that does not hold the mark leaves ExecEditor alone, so the mark of
    // another document stays.
    if (ExecEditor == document)
        ExecEditor = nullptr;
    RefreshGutterMarks();
}

// Builds the marks of each open document anew from the breakpoint table and the execution line, so
// whoever changes either of them calls this afterwards. It relies on each tab holding a
// CZORVSource, since Document() would give null for a page of another kind.
void TEditorForm::RefreshGutterMarks()
{
    for (int i = 0; i < DocumentCount(); ++i) {
        CZORVSource* document = Document(i);
        std::vector<int> lines;
        for (int b = 0; b < BreakpointCount; ++b)
            if (Breakpoints[b].document == document)
                lines.push_back(Breakpoints[b].line);
        document->SetGutterMarks(document == ExecEditor ? ExecLine : 0, lines);
    }
}

// --- settings ---------------------------------------------------------------

void TEditorForm::ApplyEditorFontFromOptions()
{
    ApplyEditorFont(Options.JavaCodeFontName, Options.JavaCodeFontSize, Options.JavaCodeFontColor);
}

void TEditorForm::ApplyHighlighterFromOptions()
{
    ApplyHighlighter(Options.CommentColor, Options.CommentStyle == 1, Options.JavaDocColor,
                     Options.JavaDocStyle == 1, Options.NumberColor, Options.StringColor);
}

void TEditorForm::ShowEditorOptions(const tOptions& options)
{
    if (ShowEditorOptionsHook)
        ShowEditorOptionsHook(options);
}

void TEditorForm::ApplyHighlighter(uint32_t commentColor, bool commentItalic, uint32_t docColor, bool docItalic,
                                   uint32_t numberColor, uint32_t stringColor)
{
    JavaHighlighter->CommentAttri = {TJavaHighlighter::FromStoredColor(commentColor), commentItalic};
    JavaHighlighter->DocumentAttri = {TJavaHighlighter::FromStoredColor(docColor), docItalic};
    // For numbers and strings only the colour is replaced; the other settings of these two
    // attributes stay as they were.
    JavaHighlighter->NumberAttri.foreground = TJavaHighlighter::FromStoredColor(numberColor);
    JavaHighlighter->StringAttri.foreground = TJavaHighlighter::FromStoredColor(stringColor);
    // Told once, after all four attributes are set, so that nobody who listens redraws with a
    // mixture of old and new colours.
    JavaHighlighter->NotifyChanged();
}

void TEditorForm::ApplyEditorFont(const std::string& name, int size, uint32_t color)
{
    // A size of zero or less becomes 10. Only the two members change here; CreateDocument passes
    // them to the editors made afterwards.
    QFont font(Q(name), size > 0 ? size : 10);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    EditorFont = font;
    EditorFontColor = TJavaHighlighter::FromStoredColor(color);
}

void TEditorForm::ApplyPlacement(const TDesktopPlacement& placement)
{
    const TWindowPlacement& m = placement.main;
    // A placement without a real size leaves the window where it is, but the hook still gets it
    // for whatever else it describes.
    if (m.width > 0 && m.height > 0)
        setGeometry(m.left, m.top, m.width, m.height);
    if (ApplyPlacementHook)
        ApplyPlacementHook(placement);
}

void TEditorForm::DisconnectSerialPort()
{
    // The next connection opens the port the settings name now.
    if (debugPort_ && debugPort_->IsOpen())
        debugPort_->Close();
    if (DisconnectSerialPortHook)
        DisconnectSerialPortHook();
}

// The window takes over the port; the one it held before is destroyed by the assignment.
void TEditorForm::SetDebugPort(std::unique_ptr<CommPort> port) { debugPort_ = std::move(port); }

// --- window -----------------------------------------------------------------

void TEditorForm::AppHint(const QString& hint) { panels_[3]->setText(hint); }

void TEditorForm::AppIdle()
{
    if (FirstIdle) {
        // Cleared before the call, so that a service which opens a box with an event loop of its
        // own cannot be started a second time from there.
        FirstIdle = false;
        if (services_.OnFirstIdle)
            RunCommand(services_.OnFirstIdle);
    }
}

void TEditorForm::EmitFirstShown()
{
    // Two timers lead here, one after the first paint and one a second after the first show; the
    // flag lets the first of them through. It is set before the signal, so OpenOwnFileType called
    // from a slot already finds the window announced.
    if (firstShownSent_)
        return;
    firstShownSent_ = true;
    emit FirstShown();
}

bool TEditorForm::event(QEvent* event)
{
    if (event->type() == QEvent::Paint && shownOnce_ && !firstShownSent_ && !firstPaintSeen_) {
        // The work that waits for the window starts once this paint pass is
        // out on the screen, not before it.
        firstPaintSeen_ = true;
        QTimer::singleShot(0, this, [this] { EmitFirstShown(); });
    }
    // The tip is shown in panel 3. Left to QMainWindow, it would become a temporary message in the
    // status bar, which hides the panels while it is shown.
    if (event->type() == QEvent::StatusTip) {
        AppHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TEditorForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The sizes set in the constructor were worked out from a splitter not yet laid out, so the
    // remembered height is applied again at each show.
    SetStatusPanelHeight(statusPanelHeight_);
    if (!shownOnce_) {
        shownOnce_ = true;
        // FirstShown follows the first paint (see event()); a window that
        // does not paint (minimised) still announces itself a moment later.
        QTimer::singleShot(1000, this, [this] { EmitFirstShown(); });
    }
}

void TEditorForm::closeEvent(QCloseEvent* event)
{
    // When CloseAll gives false, the event is refused and the window stays open.
    if (documents_->CloseAll())
        event->accept();
    else
        event->ignore();
}

// Handles the two file types that are not sources. True means the path is dealt with; false tells
// the caller to open it as an ordinary document, which also happens to a "tov" file when there is
// no download service. The suffix is compared in lower case, so "A.CPF" counts too.
bool TEditorForm::OpenOwnFileType(const QString& path, const std::function<void(const QString&)>& open)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("cpf")) {
        // A project file is named after its main source, beside it.
        open(info.dir().filePath(info.completeBaseName() + QStringLiteral(".java")));
        return true;
    }
    if (suffix != QLatin1String("tov") || !services_.DownloadImage)
        return false;
    // The download reports through the window: it starts once the window is up.
    const QString image = info.absoluteFilePath();
    // Captures the absolute path by value, since the download may run long after path has gone.
    auto download = [this, image] { RunCommand([&] { services_.DownloadImage(image); }); };
    // Before the window has been announced, the download waits for FirstShown; the single-shot
    // connection makes it run once only.
    if (firstShownSent_)
        download();
    else
        connect(this, &TEditorForm::FirstShown, this, download, Qt::SingleShotConnection);
    return true;
}

void TEditorForm::HandOffReceived(const QString& rawCommandLine, const QString& workingFolder)
{
    for (const std::string& word : CCommandTokenizer::HandOffFiles(rawCommandLine.toStdString())) {
        QString path = Q(word);
        // A relative name belongs to the folder sent along with it, not to this process's own:
        // "src/A.java" with "/work" becomes "/work/src/A.java". Without a folder the name is used
        // as it stands.
        if (!workingFolder.isEmpty() && QFileInfo(path).isRelative())
            path = QDir(workingFolder).absoluteFilePath(path);
        // Each file has its own RunCommand, so an error in one is reported and the next is still
        // opened.
        RunCommand([&] {
            if (!OpenOwnFileType(path, [this](const QString& source) { OpenOrActivate(source); }))
                OpenOrActivate(path);
        });
    }
    BringToFront();
    ScheduleUpdate();
}

void TEditorForm::BringToFront()
{
    // Raising does not restore a minimised window, so that is done first.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

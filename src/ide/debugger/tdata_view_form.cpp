// TDataViewForm: draws the debugger's trees and memory page and forwards the user's opening of lines to its controller.
#include "debugger/tdata_view_form.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/eerror.h"
#include "app/options.h"
#include "debugger/module_memory_reader.h"
#include "debugger/tdebug_tree_view.h"
#include "device/tsxcomm.h"

namespace {

QLabel* Caption(const char* text, QWidget* parent) { return new QLabel(QString::fromLatin1(text), parent); }

QLabel* Figure(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QFrame* Bar(const char* name, const QColor& colour, QWidget* parent)
{
    auto* bar = new QFrame(parent);
    bar->setObjectName(QString::fromLatin1(name));
    // Without this a plain child widget does not fill itself with the palette's Window colour, and
    // the bar would show no colour.
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, colour);
    bar->setPalette(palette);
    return bar;
}

}  // namespace

TDataViewForm::TDataViewForm(QWidget* parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("DataViewForm"));
    setWindowTitle(QString::fromLatin1(kCaption));

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    ToolBar = new QToolBar(body);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    layout->addWidget(ToolBar);

    DebugTabs = new QTabWidget(body);
    DebugTabs->setObjectName(QStringLiteral("DebugTabs"));
    layout->addWidget(DebugTabs, 1);

    // The trees are made without a parent because addTab hands them over to the tab widget, which
    // then owns them.
    StackTree = new TDebugTreeView;
    StackTree->setObjectName(QStringLiteral("StackTree"));
    StaticTree = new TDebugTreeView;
    StaticTree->setObjectName(QStringLiteral("StaticTree"));
    // Each tree page is its tree.
    CallStack = StackTree;
    StaticVariables = StaticTree;
    DebugTabs->addTab(StackTree, QStringLiteral("Call Stack"));
    DebugTabs->addTab(StaticTree, QStringLiteral("Static Variables"));
    MemoryUsage = MakeMemoryPage();
    DebugTabs->addTab(MemoryUsage, QStringLiteral("Memory Usage"));
    setWidget(body);

    // The controller takes references to both trees, so they have to exist first.
    controller_ = std::make_unique<CDataViewController>(*StackTree, *StaticTree);
    // The memory figures bring bar positions in pixels, so the controller needs the same width
    // that MakeMemoryPage gives MemoryBar.
    controller_->SetBarWidth(kBarWidth);

    // Connected last because the first addTab already emits currentChanged, and DebugTabsChange
    // uses controller_, which does not exist until just above.
    connect(DebugTabs, &QTabWidget::currentChanged, this, &TDataViewForm::DebugTabsChange);
    for (TDebugTreeView* tree : {StackTree, StaticTree}) {
        // The tree is captured along with the item, so one handler serves both trees and still
        // tells the controller which of them was opened.
        connect(tree, &QTreeWidget::itemExpanded, this,
                [this, tree](QTreeWidgetItem* item) { StackTreeExpanding(tree, item); });
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this, tree] { StackTreeDblClick(tree); });
    }
}

TDataViewForm::~TDataViewForm()
{
    // The node objects go before the trees that point at them.
    controller_.reset();
}

// Builds the page with empty figures; FillMemoryPage puts the values in later. The page has no
// parent here, since addTab takes it over in the constructor.
QWidget* TDataViewForm::MakeMemoryPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("MemoryUsage"));
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    MemoryTotal = Figure("MemoryTotal", page);
    MemoryUsed = Figure("MemoryUsed", page);
    MemoryCode = Figure("MemoryCode", page);
    MemoryStrings = Figure("MemoryStrings", page);
    MemoryStatic = Figure("MemoryStatic", page);
    MemoryHeap = Figure("MemoryHeap", page);
    MemoryStack = Figure("MemoryStack", page);
    MemoryFree = Figure("MemoryFree", page);
    int row = 0;
    // row moves on only with the last cell of a line: these three cells share row 0, and the third
    // one steps to row 1.
    grid->addWidget(Caption("Total Memory", page), row, 0);
    grid->addWidget(MemoryTotal, row, 1);
    grid->addWidget(Caption("(in bytes)", page), row++, 2);
    grid->addWidget(Caption("Used:", page), row, 0);
    grid->addWidget(MemoryUsed, row++, 1);
    const std::pair<const char*, QLabel*> parts[] = {{"Code", MemoryCode},   {"Strings", MemoryStrings},
                                                     {"Static Variables", MemoryStatic},
                                                     {"Heap", MemoryHeap}, {"Stack", MemoryStack}};
    for (const auto& [caption, figure] : parts) {
        grid->addWidget(Caption(caption, page), row, 0, Qt::AlignRight);
        grid->addWidget(figure, row++, 1);
    }
    grid->addWidget(Caption("Free", page), row, 0);
    grid->addWidget(MemoryFree, row++, 1);
    layout->addLayout(grid);

    layout->addWidget(Caption("Proportions:", page));
    auto* ends = new QHBoxLayout;
    StackText = new QLabel(QStringLiteral("Stack"), page);
    StackText->setObjectName(QStringLiteral("StackText"));
    HeapText = new QLabel(QStringLiteral("Heap"), page);
    HeapText->setObjectName(QStringLiteral("HeapText"));
    HeapText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ends->addWidget(StackText);
    ends->addWidget(HeapText);
    // This wrapper is as wide as the bar, so the Stack and Heap captions line up with the bar's
    // two ends however wide the window gets.
    auto* bar = new QWidget(page);
    auto* barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addLayout(ends);
    MemoryBar = Bar("MemoryBar", QColor(Qt::white), bar);
    MemoryBar->setFrameShape(QFrame::Box);
    MemoryBar->setFixedSize(kBarWidth, kBarHeight);
    barLayout->addWidget(MemoryBar);
    bar->setFixedWidth(kBarWidth);
    // Both bars are children of MemoryBar without a layout, so their geometry is in its pixels.
    // The stack starts at the left edge and the heap at the right, each with width 0 until figures
    // arrive.
    StackBar = Bar("StackBar", QColor(0, 255, 0), MemoryBar);  // lime
    HeapBar = Bar("HeapBar", QColor(0, 128, 0), MemoryBar);    // green
    StackBar->setGeometry(0, 0, 0, kBarHeight);
    HeapBar->setGeometry(kBarWidth, 0, 0, kBarHeight);
    layout->addWidget(bar);

    ClassSizes = new QTableWidget(0, 3, page);
    ClassSizes->setObjectName(QStringLiteral("ClassSizes"));
    ClassSizes->setHorizontalHeaderLabels({QStringLiteral("Class"), QStringLiteral("Code Size"),
                                           QStringLiteral("Strings Size")});
    ClassSizes->verticalHeader()->hide();
    ClassSizes->verticalHeader()->setDefaultSectionSize(17);
    ClassSizes->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ClassSizes->setColumnWidth(0, 166);
    ClassSizes->setColumnWidth(1, 64);
    ClassSizes->setColumnWidth(2, 64);
    ClassSizes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(ClassSizes, 1);
    return page;
}

void TDataViewForm::SetToolActions(const QList<QAction*>& actions)
{
    // This takes the actions off the bar without deleting them, as the bar does not own them. Null
    // entries in the new list are skipped.
    ToolBar->clear();
    for (QAction* a : actions)
        if (a)
            ToolBar->addAction(a);
}

// Only a pointer to link is kept, so link has to live until Hide or the next Start. It is also
// asked for the module's total memory at once, so it must be ready to answer.
void TDataViewForm::Start(TSXComm& link, const LinkedProgram& program)
{
    const int total = link.QueryConfig().totalMemory;
    auto reader = std::make_unique<SXCommMemoryReader>(link);
    controller_->Start(*reader, program, total);
    // The former reader is destroyed only here, after the controller has been handed the new one.
    reader_ = std::move(reader);
    link_ = &link;
}

void TDataViewForm::Refresh(int javaPos)
{
    // The option is read again at each refresh, so a change of the setting takes effect during a
    // session.
    controller_->SetTrace(Options.debugDataView);
    // The memory figures are asked for only while their page is in front; DebugTabsChange gets
    // them when the user turns to it later.
    const bool memoryPage = DebugTabs->currentWidget() == MemoryUsage;
    StackTree->setUpdatesEnabled(false);
    StaticTree->setUpdatesEnabled(false);
    // The destructor turns painting on again even when the controller's Refresh throws; otherwise
    // both trees would stay frozen. The exception itself goes on to the caller.
    struct Resume {
        TDataViewForm* form;
        ~Resume()
        {
            form->StackTree->setUpdatesEnabled(true);
            form->StaticTree->setUpdatesEnabled(true);
        }
    } resume{this};
    controller_->Refresh(javaPos, memoryPage);
    if (memoryPage)
        FillMemoryPage(controller_->LastMemoryUsage());
}

void TDataViewForm::Hide()
{
    hide();
    // Unbind comes before the reader is destroyed, because the controller was started with a
    // reference to it. Calling the inherited hide() alone only takes the window away and leaves
    // the session bound.
    controller_->Unbind();
    link_ = nullptr;
    reader_.reset();
}

// The order matters: link_ is null before Start and after Hide, so it is tested before IsRunning
// is called on it.
bool TDataViewForm::Stopped() const { return link_ && !link_->IsRunning() && controller_->HasSnapshot(); }

QString TDataViewForm::ValueTip(const QString& name)
{
    if (!Stopped())
        return {};
    const std::string text = controller_->ValueText(name.toLatin1().toStdString());
    // The length is passed so that a zero character inside the value does not cut the tip short.
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

void TDataViewForm::DebugTabsChange(int index)
{
    if (DebugTabs->widget(index) != MemoryUsage || !controller_->HasSnapshot())
        return;
    // Called by Qt as a slot, so the error is reported here: an exception must not travel back
    // through Qt's signal code.
    try {
        controller_->SetTrace(Options.debugDataView);
        FillMemoryPage(controller_->ComputeMemoryUsage());
    } catch (const EError& e) {
        ReportExpandError(e);
    }
}

// The leading :: picks the global struct, because inside this class plain MemoryUsage is the tab
// page. The bar widths and positions are used as they come, without scaling.
void TDataViewForm::FillMemoryPage(const ::MemoryUsage& u)
{
    auto figure = [](QLabel* label, int value) { label->setText(QString::asprintf("%d", value)); };
    figure(MemoryTotal, u.total);
    figure(MemoryCode, u.code);
    figure(MemoryStrings, u.strings);
    figure(MemoryStatic, u.statics);
    figure(MemoryStack, u.stack);
    figure(MemoryHeap, u.heap);
    figure(MemoryUsed, u.used);
    figure(MemoryFree, u.free);
    // A shorter list drops the surplus rows, and setItem deletes the item it replaces, so repeated
    // filling neither leaves old classes behind nor leaks.
    ClassSizes->setRowCount(static_cast<int>(u.classes.size()));
    for (int i = 0; i < static_cast<int>(u.classes.size()); ++i) {
        const ::MemoryUsage::ClassRow& c = u.classes[static_cast<size_t>(i)];
        ClassSizes->setItem(i, 0, new QTableWidgetItem(QString::fromLatin1(c.name.c_str())));
        ClassSizes->setItem(i, 1, new QTableWidgetItem(QString::number(c.codeSize)));
        ClassSizes->setItem(i, 2, new QTableWidgetItem(QString::number(c.stringsSize)));
    }
    StackText->setText(QString::fromStdString(u.stackText));
    HeapText->setText(QString::fromStdString(u.heapText));
    StackBar->setGeometry(0, 0, u.stackBarWidth, kBarHeight);
    HeapBar->setGeometry(u.heapBarLeft, 0, u.heapBarWidth, kBarHeight);
}

void TDataViewForm::ReportExpandError(const EError& e) { e.Report(); }

void TDataViewForm::StackTreeExpanding(TDebugTreeView* tree, QTreeWidgetItem* item)
{
    // No link counts as running, so the controller is told that the module cannot be read at this
    // moment.
    const bool running = !link_ || link_->IsRunning();
    try {
        if (!controller_->ExpandLine(*tree, TDebugTreeView::LineOf(item), running)) {
            // The tree has already opened the item when this signal arrives, so a refusal has to
            // close it again. The blocker keeps that closing from sending signals of its own.
            const QSignalBlocker quiet(tree);
            item->setExpanded(false);
        }
    } catch (const EError& e) {
        ReportExpandError(e);
    }
}

void TDataViewForm::StackTreeDblClick(TDebugTreeView* tree)
{
    // The line is looked up from the place where the mouse button went down, not from the item in
    // the signal; a place without a line gives null and ends the method.
    QTreeWidgetItem* item = tree->itemAt(tree->LastMouseDown());
    if (!item || !link_ || link_->IsRunning())
        return;
    try {
        // The check above has ruled out a missing link and a running module, so false can be
        // passed for running.
        controller_->ExpandLine(*tree, TDebugTreeView::LineOf(item), false);
    } catch (const EError& e) {
        ReportExpandError(e);
    }
}

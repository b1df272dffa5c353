#pragma once
// TDataViewForm: the "Debugger" dock window: the call stack with its locals, the static fields and the module's memory use.

#include <QDockWidget>
#include <QList>
#include <memory>

#include "debugger/cdata_view_controller.h"
#include "debugger/debug_view_link.h"

class EError;
class QAction;
class QFrame;
class QLabel;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QTreeWidgetItem;
class SXCommMemoryReader;
class TDebugTreeView;

class TDataViewForm : public QDockWidget, public DebugViewLink {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Debugger";
    static constexpr int kBarWidth = 175;
    static constexpr int kBarHeight = 12;

    explicit TDataViewForm(QWidget* parent = nullptr);
    ~TDataViewForm() override;

    // The tool bar repeats these actions of the main window (Run, Stop, the steps,
    // Toggle Breakpoint, Reset, Messages).
    void SetToolActions(const QList<QAction*>& actions);

    // DebugViewLink: bound at the debugger's start, rebuilt at each stop, let go at the end.
    void Start(TSXComm& link, const LinkedProgram& program) override;
    void Refresh(int javaPos) override;
    void Hide() override;

    // The module is stopped in a bound session: values can be read.
    bool Stopped() const;
    // The line the name shows as a local of the current frame or a static (empty: none).
    QString ValueTip(const QString& name);
    CDataViewController& Controller() { return *controller_; }

    // DebugTabsChange: the Memory Usage page, when it becomes active, shows the last snapshot.
    void DebugTabsChange(int index);
    // StackTreeExpanding: a line opened; refused while the module runs.
    void StackTreeExpanding(TDebugTreeView* tree, QTreeWidgetItem* item);
    // StackTreeDblClick: expands the line at the last mouse-down position.
    void StackTreeDblClick(TDebugTreeView* tree);

    // --- parts of the window -------------------------------------------
    QToolBar* ToolBar = nullptr;
    QTabWidget* DebugTabs = nullptr;
    QWidget* CallStack = nullptr;
    QWidget* StaticVariables = nullptr;
    QWidget* MemoryUsage = nullptr;
    TDebugTreeView* StackTree = nullptr;
    TDebugTreeView* StaticTree = nullptr;
    QLabel* MemoryTotal = nullptr;
    QLabel* MemoryUsed = nullptr;
    QLabel* MemoryCode = nullptr;
    QLabel* MemoryStrings = nullptr;
    QLabel* MemoryStatic = nullptr;
    QLabel* MemoryHeap = nullptr;
    QLabel* MemoryStack = nullptr;
    QLabel* MemoryFree = nullptr;
    QFrame* MemoryBar = nullptr;
    QFrame* StackBar = nullptr;
    QFrame* HeapBar = nullptr;
    QLabel* StackText = nullptr;
    QLabel* HeapText = nullptr;
    QTableWidget* ClassSizes = nullptr;

private:
    QWidget* MakeMemoryPage();
    void FillMemoryPage(const ::MemoryUsage& usage);
    void ReportExpandError(const EError& e);

    std::unique_ptr<CDataViewController> controller_;
    std::unique_ptr<SXCommMemoryReader> reader_;
    TSXComm* link_ = nullptr;
};

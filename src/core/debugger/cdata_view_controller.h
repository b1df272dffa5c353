#pragma once
// CDataViewController: the debugger window's logic: the stack snapshot, the memory cache, the two variable trees and their refresh at each stop.

#include <memory>
#include <string>
#include <vector>

#include "debugger/debug_tree.h"
#include "debugger/memory_usage.h"
#include "debugger/tdebug_node.h"
#include "debugger/tjvm_heap.h"
#include "debugger/tjvm_stack.h"
#include "linker/linked_program.h"

class ModuleMemoryReader;
class TDebugMethod;

class CDataViewController {
public:
    static constexpr int kDefaultBarWidth = 175;

    CDataViewController(DebugTree& stackTree, DebugTree& staticTree);
    ~CDataViewController();
    CDataViewController(const CDataViewController&) = delete;
    CDataViewController& operator=(const CDataViewController&) = delete;

    // Debugging starts: reads go through reader, the program gives the classes and
    // the stack base, totalMemory is the module's (QueryConfig). Forgets which lines were open.
    void Start(ModuleMemoryReader& reader, const LinkedProgram& program, int totalMemory);
    // The session ended: no more reads; the trees stay as they are.
    void Unbind();
    bool Bound() const { return reader_ != nullptr; }

    // Rebuilds both trees for a stop at javaPc in the current frame; with memoryPage
    // also the memory figures. The errors of the stack and first memory reads
    // propagate; errors of the frame walk are reported and end it.
    void Refresh(int javaPc, bool memoryPage);
    // The memory figures of the last snapshot (none before the first refresh).
    bool HasSnapshot() const { return hasSnapshot_; }
    MemoryUsage ComputeMemoryUsage();
    void SetBarWidth(int width) { barWidth_ = width; }
    // The figures the last refresh computed for the memory page.
    const MemoryUsage& LastMemoryUsage() const { return lastMemory_; }

    // The user opens a line of one of the trees: refused (false) for a line with a
    // node object while the module runs or without a connection; otherwise the
    // node is expanded (its errors propagate) and the line may open.
    bool ExpandLine(DebugTree& tree, DebugTree::Line line, bool moduleRunning);

    // The line a local of the current frame, or else a static field, of that name
    // shows (several statics of that name: one line each); empty when there is none
    // or it cannot be read.
    std::string ValueText(const std::string& name);

    // Trace of the snapshot and the bars ("Stack: ...", "sp = ...") when set.
    void SetTrace(bool trace) { trace_ = trace; }

    const TJVMStack& Stack() const { return stack_; }
    TJVMHeap& Heap() { return heap_; }
    int StaticsBase() const;
    int StackBase() const { return stackBase_; }
    int TotalMemory() const { return totalMemory_; }
    // The key that keeps a line open across a refresh: its text up to the first "=".
    static std::string LineKey(const std::string& text);
    const std::vector<std::string>& StackKeys() const { return stackKeys_; }
    const std::vector<std::string>& StaticKeys() const { return staticKeys_; }

private:
    void TraceSnapshot() const;
    void SaveKeys(DebugTree& tree, std::vector<std::string>& keys);
    void ReopenKeys(DebugTree& tree, DebugTree::Line parent, const std::vector<std::string>& keys);
    void WalkFrames(int javaPc, DebugNodeContext& context);
    void ClearTrees();

    DebugTree& stackTree_;
    DebugTree& staticTree_;
    ModuleMemoryReader* reader_ = nullptr;
    // The program the nodes read their classes from; the one before the last Start
    // stays until the refresh that frees the nodes made with it.
    struct Binding {
        LinkedProgram program;
        std::unique_ptr<DebugNodeContext> context;
    };
    Binding current_;
    Binding retired_;
    int totalMemory_ = 0;
    int stackBase_ = 0;
    int barWidth_ = kDefaultBarWidth;
    bool trace_ = false;
    bool hasSnapshot_ = false;
    TJVMStack stack_;
    TJVMHeap heap_;
    std::vector<std::unique_ptr<TDebugNode>> nodes_;
    TDebugMethod* currentFrame_ = nullptr;
    std::vector<std::string> stackKeys_;
    std::vector<std::string> staticKeys_;
    MemoryUsage lastMemory_;
};

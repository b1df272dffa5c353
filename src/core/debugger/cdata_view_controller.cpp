// CDataViewController: refresh, frame walk, kept-open lines, memory figures and the value of a name.
#include "debugger/cdata_view_controller.h"

#include <algorithm>

#include "app/eerror.h"
#include "app/status.h"
#include "classfile/cjava_class.h"
#include "debugger/add_variable.h"
#include "debugger/cdebug_text_tree.h"
#include "debugger/module_memory_reader.h"
#include "debugger/second_word.h"
#include "debugger/stack_trace_lines.h"
#include "debugger/tdebug_class.h"
#include "debugger/tdebug_method.h"
#include "debugger/tdebug_static.h"
#include "linker/ctov_linker.h"
#include "linker/tov_layout.h"

// Keeps a stack tree and a static tree in step with a stopped module. Start binds a reader and a
// program and must come before Refresh, which takes a new stack snapshot, empties the memory
// cache, notes the open lines and rebuilds both trees, walking from the current frame to its
// callers. The node objects live in nodes_ while tree lines and currentFrame_ point at them, so
// all of these are dropped together. Between refreshes, ExpandLine and ValueText work from the
// same cache.
CDataViewController::CDataViewController(DebugTree& stackTree, DebugTree& staticTree)
    : stackTree_(stackTree), staticTree_(staticTree)
{
    nodes_.reserve(50);
}

CDataViewController::~CDataViewController()
{
    // The trees may outlive this controller: they must not point at freed nodes.
    ClearTrees();
}

void CDataViewController::Start(ModuleMemoryReader& reader, const LinkedProgram& program, int totalMemory)
{
    stackKeys_.clear();
    staticKeys_.clear();
    // The nodes still in the trees refer to the old context. Moving the binding leaves that
    // context at its address until ClearTrees has freed those nodes.
    if (current_.context)
        retired_ = std::move(current_);
    current_.program = program;
    current_.context.reset(new DebugNodeContext{heap_, *current_.program.linker, nodes_});
    reader_ = &reader;
    // Nothing read over the previous connection is kept.
    heap_.Clear();
    heap_.SetReader(reader_);
    totalMemory_ = totalMemory;
    stackBase_ = current_.program.linker->StackBase();
}

void CDataViewController::Unbind()
{
    reader_ = nullptr;
    heap_.SetReader(nullptr);
}

int CDataViewController::StaticsBase() const
{
    // Statics take two bytes a slot near the top of memory: with a total of 32768 and 10 slots the
    // base is 32768 - 20 - 1 = 32747. Before the first Start there is no linker, which counts as
    // no slots.
    const int slots = current_.program.linker ? current_.program.linker->StaticFieldCount() : 0;
    return totalMemory_ - 2 * slots - 1;
}

std::string CDataViewController::LineKey(const std::string& text)
{
    // The value is left out so that a changed variable keeps its key: "int i = 5" and "int i = 6"
    // both give "int i ", with the blank.
    const size_t equals = text.find('=');
    return equals == std::string::npos ? text : text.substr(0, equals);
}

void CDataViewController::ClearTrees()
{
    for (DebugTree* tree : {&stackTree_, &staticTree_}) {
        std::vector<DebugTree::Line> lines = tree->Children(nullptr);
        for (DebugTree::Line line : lines)
            tree->CloseLine(line);
        tree->Clear();
    }
    // The order matters: the lines that point at nodes are gone by now, then the nodes go, and
    // last the retired binding, whose context and classes those nodes may still refer to.
    currentFrame_ = nullptr;
    nodes_.clear();
    retired_ = Binding();
}

void CDataViewController::Refresh(int javaPc, bool memoryPage)
{
    if (!reader_ || !current_.context)
        throw EError(ecIDE, 1, 98);
    // The snapshot and the first memory read come before anything is cleared, so an error in
    // either leaves the old trees standing. The stack base must be set before the query that uses
    // it.
    stack_.StackBase = stackBase_;
    stack_.QueryStack(*reader_);
    heap_.Clear();
    heap_.SetReader(reader_);
    heap_.Fetch(0, 1);
    hasSnapshot_ = true;
    if (memoryPage)
        lastMemory_ = ComputeMemoryUsage();
    if (trace_)
        TraceSnapshot();

    // Keys are read from the old lines, so they must be saved before ClearTrees and applied only
    // once the new lines exist.
    SaveKeys(stackTree_, stackKeys_);
    SaveKeys(staticTree_, staticKeys_);
    ClearTrees();

    DebugNodeContext& context = *current_.context;
    auto statics = std::make_unique<TDebugStatic>(staticTree_, context, StaticsBase());
    TDebugStatic& root = *statics;
    nodes_.push_back(std::move(statics));
    root.CreateNode(nullptr);

    WalkFrames(javaPc, context);

    ReopenKeys(stackTree_, nullptr, stackKeys_);
    ReopenKeys(staticTree_, nullptr, staticKeys_);
}

void CDataViewController::TraceSnapshot() const
{
    for (const std::string& line : StackTraceLines(stack_.Contents))
        DebugPrintf("Stack: %s", line.c_str());
}

void CDataViewController::SaveKeys(DebugTree& tree, std::vector<std::string>& keys)
{
    keys.clear();
    std::vector<DebugTree::Line> pending = tree.Children(nullptr);
    // The list grows while it is walked, hence the index instead of an iterator. Open lines below
    // a closed parent are found too, and keys of all levels end up in one flat list.
    for (size_t i = 0; i < pending.size(); ++i) {
        DebugTree::Line line = pending[i];
        const std::string text = tree.LineText(line);
        if (tree.IsOpen(line) && !text.empty())
            keys.push_back(LineKey(text));
        for (DebugTree::Line child : tree.Children(line))
            pending.push_back(child);
    }
}

void CDataViewController::ReopenKeys(DebugTree& tree, DebugTree::Line parent, const std::vector<std::string>& keys)
{
    if (keys.empty())
        return;
    for (DebugTree::Line line : tree.Children(parent)) {
        const std::string text = tree.LineText(line);
        if (!text.empty() && !tree.IsOpen(line) &&
            std::find(keys.begin(), keys.end(), LineKey(text)) != keys.end())
            tree.OpenLine(line);
        ReopenKeys(tree, line, keys);
    }
}

void CDataViewController::WalkFrames(int javaPc, DebugNodeContext& context)
{
    const CTOVLinker& linker = context.linker;
    int f = stack_.FramePointer;
    int m = stack_.CurrentMethod;
    int p = javaPc;
    bool first = true;
    try {
        while (true) {
            auto node = std::make_unique<TDebugMethod>(stackTree_, context, stack_, f, m, p);
            TDebugMethod& frame = *node;
            // The node is handed over before CreateNode, so an error there cannot leave a line
            // pointing at a freed node.
            nodes_.push_back(std::move(node));
            frame.CreateNode(nullptr);
            // Only the innermost frame is expanded and opened here; it is also the one whose
            // locals ValueText searches.
            if (first) {
                currentFrame_ = &frame;
                frame.Expand();
                stackTree_.OpenLine(frame.Node);
                first = false;
            }
            const int locals = frame.JavaClass()->Method(frame.MethodIndex()).maxLocals;
            // The frame's links follow its locals, two bytes each: a frame at offset 40 with 3
            // locals has its links at 46.
            const int links = f + 2 * locals;
            // The return address gives the caller's Java position, which the next round passes to
            // that frame's node. At offset 0 it is not looked up and p keeps its value.
            if (f > 0)
                p = linker.SourcePositionOfPc(stack_.WordAt(links + tov::kFrameReturnAt)).codePosition;
            m = stack_.WordAt(links + tov::kFrameCallerMethodAt);
            if (m == tov::kNoCaller)
                break;
            // The stored frame pointer is an absolute address, while f counts from the stack base:
            // 1024 with a base of 1000 gives 24.
            const int callerFp = stack_.WordAt(links + tov::kFrameCallerFpAt) - stackBase_;
            // Each caller's frame lies below its callee's; a link that does not go
            // down would walk the same frames for ever.
            if (callerFp >= f)
                throw EError(ecIDE, 15);
            f = callerFp;
        }
    } catch (const EError& e) {
        // The frames added so far stay in the tree, and Refresh goes on to reopen lines.
        e.Report();
    }
}

MemoryUsage CDataViewController::ComputeMemoryUsage()
{
    MemoryUsage u;
    const CTOVLinker* linker = current_.program.linker.get();
    u.total = totalMemory_;
    if (linker) {
        // The image is code up to the string table and strings from there on: 6000 bytes with the
        // table at 4500 give 4500 of code and 1500 of strings.
        u.code = linker->StringTableOffset();
        u.strings = linker->ImageSize() - linker->StringTableOffset();
        u.statics = linker->StaticBytes();
        for (int i = 0; i < linker->ClassCount(); ++i)
            u.classes.push_back({linker->Class(i)->ClassName(), linker->ClassSize(i), linker->ClassStringBytes(i)});
    }
    u.stack = stack_.size();
    u.heap = heap_.HeapInUse();
    u.used = u.code + u.strings + u.statics + u.stack + u.heap;
    u.free = u.total - u.used;

    const int m = totalMemory_ - stackBase_;
    if (trace_)
        DebugPrintf("sp = %d hp = %d memSize = %d", u.stack, u.heap, m);
    u.stackText = DebugFormat("Stack: %d", u.stack);
    u.heapText = DebugFormat("Heap: %d", u.heap);
    u.barWidth = barWidth_;
    // The bars share out only the memory above the stack base: a stack of 700 in 7000 bytes takes
    // 17 of 175, the fraction being cut off.
    const MemoryBars bars = ComputeMemoryBars(totalMemory_, stackBase_, u.stack, u.heap, barWidth_);
    u.stackBarWidth = bars.stackWidth;
    u.heapBarWidth = bars.heapWidth;
    u.heapBarLeft = bars.heapLeft;
    return u;
}

bool CDataViewController::ExpandLine(DebugTree& tree, DebugTree::Line line, bool moduleRunning)
{
    TDebugNode* node = line ? tree.LineNode(line) : nullptr;
    // A line without a node needs no memory read, so it may open even while the module runs.
    if (!node)
        return true;
    if (moduleRunning || !reader_)
        return false;
    node->Expand();
    return true;
}

std::string CDataViewController::ValueText(const std::string& name)
{
    if (!reader_ || !hasSnapshot_ || !current_.context || name.empty())
        return {};
    CDebugTextTree scratch;
    // Nodes made for this text go into a local list instead of nodes_, so they die with the call
    // and the visible trees are untouched.
    std::vector<std::unique_ptr<TDebugNode>> scratchNodes;
    DebugNodeContext context{heap_, current_.context->linker, scratchNodes};
    std::string text;
    try {
        if (currentFrame_) {
            const CJavaClass& cls = *currentFrame_->JavaClass();
            const int method = currentFrame_->MethodIndex();
            for (int k = 0; k < cls.Method(method).maxLocals; ++k) {
                const FrameLocal local = currentFrame_->LocalOfSlot(k);
                if (!local.entry || cls.Utf8(local.entry->nameIndex) != name)
                    continue;
                // The first matching slot wins, and a local hides any static of the same name. The
                // high half goes in as the first word.
                return scratch.LineText(AddVariable(scratch, context, nullptr, local.high, false,
                                                    cls.Utf8(local.entry->descriptorIndex), name, local.low));
            }
        }
        const CTOVLinker& linker = context.linker;
        const int base = StaticsBase();
        std::vector<std::pair<std::string, std::string>> found;  // class, line
        for (int s = 0; s < linker.StaticFieldCount(); ++s) {
            const StaticFieldEntry& entry = linker.StaticField(s);
            const CJavaClass& cls = *entry.declaringClass;
            if (cls.FieldName(entry.fieldIndex) != name || !TDebugClass::IsShownStatic(cls, entry.fieldIndex))
                continue;
            const std::string& d = cls.FieldDescriptor(entry.fieldIndex);
            const int at = base + 2 * s;
            // Slot 3 with a base of 32747 is read at 32753, and a long or double there also takes
            // the word at 32755.
            const int w = NeedsSecondWord(d) ? heap_.WordAt(at + 2) : 0;
            found.emplace_back(cls.ClassName(), scratch.LineText(AddVariable(scratch, context, nullptr,
                                                                              heap_.WordAt(at), false, d, name, w)));
        }
        // Statics of one name in several classes: each line says whose it is.
        for (const auto& [owner, line] : found) {
            if (!text.empty())
                text += '\n';
            text += found.size() > 1 ? owner + ": " + line : line;
        }
    } catch (const EError&) {
        return {};  // a tool tip shows nothing rather than an error
    }
    return text;
}

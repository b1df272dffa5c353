// TDebugArray: the elements of an array, byte-sized ones read as signed bytes.
#include "debugger/tdebug_array.h"

#include <algorithm>
#include <cstdint>

#include "debugger/add_variable.h"
#include "debugger/second_word.h"
#include "debugger/tjvm_heap.h"
#include "linker/tov_layout.h"

// Shows an array in module memory as a line that opens to its elements. TakeLine has to run before
// the line is opened, because it binds the line to this node and adds the placeholder. AddChildren
// then takes the length from the array header and passes the elements behind it to AddVariable.
TDebugArray::TDebugArray(DebugTree& tree, DebugNodeContext& context, int reference, std::string descriptor)
    : TDebugNode(tree, context, reference), descriptor_(std::move(descriptor))
{
}

void TDebugArray::TakeLine(DebugTree::Line line)
{
    Attach(line);
    AddPlaceholder();
}

void TDebugArray::AddChildren()
{
    TJVMHeap& heap = context.heap;
    const std::string element = descriptor_.substr(1);
    // Boolean, byte and char elements take one byte each, so 0xFF in a "[B" array is shown as -1.
    const bool byteSized = !element.empty() && (element[0] == 'Z' || element[0] == 'B' || element[0] == 'C');
    const int count = heap.WordAt(Address + tov::kArrayLengthAt);
    const int shown = std::min(count, kMaxElements);
    const int at = Address + tov::kArrayHeaderSize;
    for (int i = 0; i < shown; ++i) {
        const int v = byteSized ? static_cast<int8_t>(heap.ByteAt(at + i)) : heap.WordAt(at + 2 * i);
        const int w = NeedsSecondWord(element) ? heap.WordAt(at + 2 + 2 * i) : 0;
        AddVariable(tree, context, Node, v, true, element, DebugFormat("[%d]", i), w);
    }
    // With 1000 elements, the lines [0] to [299] are followed by "Elements 300 to 999 not shown".
    if (count > kMaxElements)
        tree.AddLine(Node, DebugFormat("Elements %d to %d not shown", kMaxElements, count - 1), kImageNotShown);
}

// TDebugClass: class lines and their static fields.
#include "debugger/tdebug_class.h"

#include "classfile/cjava_class.h"
#include "debugger/add_variable.h"
#include "debugger/second_word.h"
#include "debugger/tjvm_heap.h"

// Shows a class as a line that opens to its static fields. CreateNode adds the line with a
// placeholder; the first expansion runs AddChildren, which reads the words of each shown field
// through the heap cache and hands them to AddVariable.
TDebugClass::TDebugClass(DebugTree& tree, DebugNodeContext& context, int staticsBase, const CJavaClass& javaClass)
    : TDebugNode(tree, context, staticsBase), class_(javaClass)
{
}

bool TDebugClass::IsShownStatic(const CJavaClass& cls, int f)
{
    const FieldInfo& field = cls.Field(f);
    if (!(field.accessFlags & ACC_STATIC))
        return false;
    const std::string& d = cls.FieldDescriptor(f);
    // Strings and arrays are not primitive, so a static final int is left out while a static final
    // int[] stays.
    const bool primitive = d.empty() || (d[0] != 'L' && d[0] != '[');
    return !((field.accessFlags & ACC_FINAL) && primitive);
}

DebugTree::Line TDebugClass::CreateNode(DebugTree::Line parent)
{
    Attach(tree.AddLine(parent, DebugFormat("%s ", class_.ClassName().c_str()), kImageObject));
    AddPlaceholder();
    return Node;
}

void TDebugClass::AddChildren()
{
    for (int f = 0; f < class_.FieldCount(); ++f) {
        if (!IsShownStatic(class_, f))
            continue;
        const std::string& descriptor = class_.FieldDescriptor(f);
        // Slots are two bytes wide: slot 3 lies 6 bytes past Address, and a two-word value
        // continues at byte 8.
        const int at = Address + 2 * class_.Field(f).slot;
        const int w = NeedsSecondWord(descriptor) ? context.heap.WordAt(at + 2) : 0;
        AddVariable(tree, context, Node, context.heap.WordAt(at), false, descriptor, class_.FieldName(f), w);
    }
}

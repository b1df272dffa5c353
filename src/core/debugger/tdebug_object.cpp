// TDebugObject: object lines, String texts and instance fields.
#include "debugger/tdebug_object.h"

#include "classfile/cjava_class.h"
#include "debugger/add_variable.h"
#include "debugger/jvm_string.h"
#include "debugger/second_word.h"
#include "debugger/tjvm_heap.h"
#include "linker/ctov_linker.h"
#include "linker/tov_layout.h"

namespace {
// Shows a heap object as a line whose form depends on its declared type. CreateNode finds the
// class through the object's class word, then adds either a String's text or a line that opens to
// the fields. In the second case it moves Address from the reference to the first field, which
// AddChildren relies on, so CreateNode must run once and before any expansion.
const char* const kStringDescriptor = "Ljava/lang/String;";
}

TDebugObject::TDebugObject(DebugTree& tree, DebugNodeContext& context, int reference, std::string descriptor,
                           std::string name, std::string type)
    : TDebugNode(tree, context, reference), descriptor_(std::move(descriptor)), name_(std::move(name)),
      type_(std::move(type))
{
}

DebugTree::Line TDebugObject::CreateNode(DebugTree::Line parent)
{
    const int reference = Address;
    class_ = context.linker.ClassByOffset(context.heap.WordAt(reference + tov::kObjectClassWordAt));
    // The declared type decides, so a String element of an array shows its text too.
    if (descriptor_ == kStringDescriptor) {
        int value = 0;
        const std::string text = ReadJavaString(context.heap, *class_, reference, value);
        // A 250-character line is cut to 199 characters, and the five-character ending brings it
        // to 204.
        std::string line = DebugFormat("%s %s = \"%s\" (0x%4.4X)", type_.c_str(), name_.c_str(), text.c_str(), value);
        if (line.size() > kMaxLineLength)
            line = line.substr(0, kMaxLineLength) + " ...\"";
        // Attach is not called and no placeholder is added, so the String line does not open to
        // fields.
        Node = tree.AddLine(parent, line, kImageString);
        return Node;
    }
    Attach(tree.AddLine(parent, DebugFormat("%s %s = ", type_.c_str(), name_.c_str()), kImageObject));
    Address = reference + tov::kObjectHeaderSize;
    // The fields of "this" are filled in and opened at once, so it needs no placeholder.
    if (name_ == "this") {
        Expand();
        tree.OpenLine(Node);
    } else if (class_->FieldTableSize() > 0) {
        AddPlaceholder();
    }
    return Node;
}

void TDebugObject::AddChildren()
{
    for (const FieldSlot& field : class_->FieldTable()) {
        // Offsets count words from behind the header: wordOffset 3 is 6 bytes past Address.
        const int at = Address + 2 * field.wordOffset;
        const int v = context.heap.WordAt(at);
        const int w = NeedsSecondWord(field.descriptor) ? context.heap.WordAt(at + 2) : 0;
        AddVariable(tree, context, Node, v, false, field.descriptor, field.fieldName, w);
    }
}

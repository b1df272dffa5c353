#pragma once
// AddVariable: the one operation that writes a variable, field or array element as a line of the debugger's trees.

#include <string>

#include "debugger/tdebug_node.h"

// Adds the line of a value whose first word is v and second word w (w matters for
// long and double): a primitive, null, or an object or array node that makes its
// own line. element: an array element (no type text; v is already the element,
// sign-extended for byte-sized elements). Returns the line. IDE 18 for a type the
// debugger cannot show; the memory, class and field errors of the nodes propagate.
DebugTree::Line AddVariable(DebugTree& tree, DebugNodeContext& context, DebugTree::Line parent, int v, bool element,
                            const std::string& descriptor, const std::string& name, int w);

// printf into a string (the line formats of the trees).
std::string DebugFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

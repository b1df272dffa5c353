#pragma once
// ReadJavaString: the text of a java.lang.String object in module memory, as the debugger shows it.

#include <string>

class CJavaClass;
class TJVMHeap;

// A String shows at most this many characters.
inline constexpr int kMaxStringChars = 256;

// The first min(length, array count, 256) bytes of the String at reference, each byte
// below 20 hex or from 80 hex upwards shown as "."; valueRef receives its "value"
// reference. stringClass: the object's class, whose instance fields "value" and
// "length" are found by name (JVM 14 when one is missing).
std::string ReadJavaString(TJVMHeap& heap, const CJavaClass& stringClass, int reference, int& valueRef);
// Word slot of the instance field of that name, the subclass's one first; JVM 14 when none.
int InstanceFieldWord(const CJavaClass& cls, const std::string& fieldName);

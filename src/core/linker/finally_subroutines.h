#pragma once
// FinallySubroutine: the code of a finally block that a method enters by jsr, found by following its control flow.

#include <vector>

class CJavaClass;

// A finally block as corvane-javac compiles it: a subroutine that the try body, each catch
// and the catch-any handler enter by jsr. Java pcs relative to the method's code.
struct FinallySubroutine {
    int start = 0;  // the jsr target, its first instruction
    int end = 0;    // the start of its last instruction: the ret, or a return or throw
};

// The method's subroutines, one for each jsr target. A subroutine's code is what runs from
// its start until it returns (ret), leaves the method or throws: its branches are followed,
// a jsr inside it goes on behind the jsr (that subroutine is one of its own), and its end
// is the furthest instruction so reached. A finally block nested in another therefore
// lies inside the outer one's range, and the outer one ends at its own ret, not at the
// inner one's.
std::vector<FinallySubroutine> FinallySubroutines(const CJavaClass& cls, int methodIndex);

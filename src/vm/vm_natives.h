#pragma once
// The native methods of the first native table, as the class library documents them.

class VmInterpreter;

// Registers a handler for every row of the native table that has a method.
void RegisterStandardNatives(VmInterpreter& vm);

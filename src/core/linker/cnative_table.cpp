// The two native tables, in the firmware's dispatch order, and their lookup.
#include "linker/cnative_table.h"

#include <cstdio>
#include <cstring>

#include "app/eerror.h"

// Maps native methods to the numbers by which the firmware dispatches them. A row's position is
// its number, so inserting, removing or moving a row renumbers what follows. Select picks one of
// the two tables, the lookups scan it from the front, and DispatchListing prints it as a jump
// table. All scans stop at the row with the empty class name, which must therefore stay last.
const NativeRow kVorlaNativeTable[] = {
    {"vorla/core/CPU", "writeRegister"},   // 0
    {"vorla/core/CPU", "readRegister"},    // 1
    {"vorla/core/CPU", "writeObject"},     // 2
    {"vorla/core/CPU", "delay"},           // 3
    {"vorla/core/CPU", "message"},         // 4
    {"page", ""},                          // 5
    {"vorla/core/CPU", "count"},           // 6
    {"vorla/core/CPU", "rcTime"},          // 7
    {"vorla/core/CPU", "pulseIn"},         // 8
    {"vorla/core/CPU", "pulseOut"},        // 9
    {"vorla/core/CPU", "readPin"},         // 10
    {"vorla/core/CPU", "writePin"},        // 11
    {"vorla/core/CPU", "shiftIn"},         // 12
    {"vorla/core/CPU", "shiftOut"},        // 13
    {"vorla/core/CPU", "carry"},           // 14
    {"page", ""},                          // 15
    {"vorla/core/CPU", "uninstall"},       // 16
    {"vorla/core/CPU", "install"},         // 17
    {"vorla/core/CPU", "nap"},             // 18
    {"vorla/core/CPU", "setOutput"},       // 19
    {"page", ""},                          // 20
    {"vorla/core/CPU", "setInput"},        // 21
    {"page", ""},                          // 22
    {"vorla/core/CPU", "readSRAM"},        // 23
    {"page", ""},                          // 24
    {"vorla/core/CPU", "writeSRAM"},       // 25
    {"page", ""},                          // 26
    {"vorla/core/EEPROM", "eeRead"},       // 27
    {"page", ""},                          // 28
    {"vorla/core/EEPROM", "eeWrite"},      // 29
    {"page", ""},                          // 30
    {"vorla/core/Uart", "txInit"},         // 31
    {"vorla/core/Uart", "rxInit"},         // 32
    {"vorla/core/Uart", "rxRead"},         // 33
    {"vorla/core/Callback", "returnTwo"},  // 34
    {"vorla/core/Timer", "init"},          // 35
    {"vorla/core/Timer", "latch"},         // 36
    {"page", ""},                          // 37
    {"vorla/core/PWM", "install"},         // 38
    {"page", ""},                          // 39
    {"vorla/core/PWM", "updateInternal"},  // 40
    {"page", ""},                          // 41
    {"vorla/core/DAC", "install"},         // 42
    {"page", ""},                          // 43
    {"vorla/core/ADC", "install"},         // 44
    {"page", ""},                          // 45
    {"vorla/core/Terminal", "getByte"},    // 46
    {"page", ""},                          // 47
    {"", ""},
};

// The numbers are separate from those of the other table: writePin is 6 here and 11 there, so a
// number means something only together with the table it came from.
const NativeRow kAmbrithNativeTable[] = {
    {"ambrith/core/CPU", "writeRegister"},   // 0
    {"ambrith/core/CPU", "readRegister"},    // 1
    {"ambrith/core/CPU", "writeObject"},     // 2
    {"ambrith/core/CPU", "delay"},           // 3
    {"ambrith/core/CPU", "message"},         // 4
    {"ambrith/core/CPU", "readPin"},         // 5
    {"ambrith/core/CPU", "writePin"},        // 6
    {"ambrith/core/CPU", "carry"},           // 7
    {"ambrith/core/CPU", "flashRead"},       // 8
    {"ambrith/core/CPU", "flashWrite"},      // 9
    {"ambrith/core/Uart", "txInit"},         // 10
    {"ambrith/core/Uart", "rxInit"},         // 11
    {"ambrith/core/Uart", "rxRead"},         // 12
    {"ambrith/core/Callback", "returnTwo"},  // 13
    {"ambrith/core/Timer", "init"},          // 14
    {"", ""},
};

CNativeTable CNativeTable::Select(bool debugLMNative)
{
    return CNativeTable(debugLMNative ? kAmbrithNativeTable : kVorlaNativeTable);
}

int CNativeTable::RowCount() const
{
    int n = 0;
    // Page rows count too, since they have a class name. The result is 48 for the vorla table and
    // 15 for the ambrith one, one more than the last number.
    while (rows_[n].className[0] != '\0')
        ++n;
    return n;
}

int CNativeTable::FindNativeNumber(const std::string& className, const std::string& methodName) const
{
    for (int n = 0; rows_[n].className[0] != '\0'; ++n) {
        const NativeRow& row = rows_[n];
        if (row.methodName[0] == '\0')
            continue;  // page rows never match
        // Only the names are compared, with no descriptor, which is why overloads get the same
        // number. The class name must be in slash form, as in the rows.
        if (className == row.className && methodName == row.methodName)
            return n;
    }
    return -1;
}

int CNativeTable::NativeNumber(const std::string& className, const std::string& methodName) const
{
    int n = FindNativeNumber(className, methodName);
    // Only a negative result means failure, because 0 is a valid number (writeRegister).
    if (n < 0)
        throw EError(ecLNK, 4, className, methodName);
    return n;
}

std::string CNativeTable::DispatchListing() const
{
    std::string out = ";\n; Native method dispatch table.\n;\n";
    // Page rows are listed as well, so that each line's place in the jump table equals its number.
    // Row 5 of the vorla table becomes a jump to nm_page_ with the comment 5.
    for (int n = 0; rows_[n].className[0] != '\0'; ++n) {
        std::string cls = rows_[n].className;
        // Slashes become underscores to form the label: vorla/core/CPU with delay gives
        // nm_vorla_core_CPU_delay.
        for (char& c : cls)
            if (c == '/')
                c = '_';
        // The buffer must hold the longest row with its label and number, because snprintf cuts
        // off what does not fit, the newline included.
        char line[256];
        std::snprintf(line, sizeof line, "\tjmp\tnm_%s_%s\t; %d\n", cls.c_str(), rows_[n].methodName, n);
        out += line;
    }
    return out;
}

// The hex rows of received bytes: layout, offsets across pieces, and the bound on what is kept.

#include "device/terminal_hex_dump.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(TerminalHexDump, RowsShowOffsetHexAndPrintableText)
{
    CTerminalHexDump dump;
    dump.Add("Hello,\n");
    dump.Add(std::string_view("world!\x01\x7F\xFF" "0123", 13));
    EXPECT_EQ(dump.Text(),
              "00000000  48 65 6C 6C 6F 2C 0A 77 6F 72 6C 64 21 01 7F FF  Hello,.world!...\n"
              "00000010  30 31 32 33" + std::string(12 * 3, ' ') + "  0123\n");
    dump.Clear();
    EXPECT_EQ(dump.Text(), "");
    dump.Add("A");
    EXPECT_EQ(dump.Text().substr(0, 13), "00000000  41 ");
}

TEST(TerminalHexDump, ALongRunKeepsTheLastRowsWithTheirTrueOffsets)
{
    CTerminalHexDump dump;
    const std::string row(CTerminalHexDump::RowBytes, 'r');
    for (int i = 0; i < 100000; ++i)
        dump.Add(row);
    dump.Add("end");
    EXPECT_LE(dump.HeldBytes(), 2 * CTerminalHexDump::MaxRows * CTerminalHexDump::RowBytes + CTerminalHexDump::RowBytes);
    const std::string text = dump.Text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(CTerminalHexDump::MaxRows));
    // 100,000 full rows before: the last row starts at 100000 * 16 = 0x186A00.
    EXPECT_NE(text.find("00186A00  65 6E 64"), std::string::npos);
    // The first row kept is row 100001 - 300 = 99701, at offset 99701 * 16.
    EXPECT_EQ(text.substr(0, 8), "00185750");
}

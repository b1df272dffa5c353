// The image header, records and strings as the module reads them; the image reader and dump.
#include "linker/cimage_emitter.h"
#include "linker/cnative_table.h"
#include "linker/tov_dump.h"
#include "linker/ctov_image.h"
#include "linker/tov_layout.h"
#include "linker_test_support.h"

using namespace linker_test;

namespace {

// Checks the image byte by byte against what the linker reports about itself. The fixture tests
// link a program, take offsets from the linker, read the words there with U16 and follow them from
// header to class, method, exception and string records. One test then sends the same image
// through CTOVImage and DumpTOVImage, so that reader and linker are held to one layout. Page
// arithmetic, the emitter, the native tables and the opcode listing are tested without linking
// anything.
class ImageFormat : public LinkerTest {};

// Reads a word stored high byte first, so 0x12 0x34 gives 4660. The position is not checked
// against the size.
int U16(const std::vector<uint8_t>& b, int p) { return (b[p] << 8) | b[p + 1]; }

// Gives the index in class order, which is what ClassOffset takes, or -1 when no class has the
// name.
int IndexNamed(const CTOVLinker& linker, const std::string& name)
{
    for (int i = 0; i < linker.ClassCount(); ++i)
        if (linker.Class(i)->ClassName() == name)
            return i;
    return -1;
}

TEST(ImageArithmetic, PageCountStackBaseAndHex)
{
    // A thousand bytes would fill only four pages of 256, so 20 is a lower limit. Above it the
    // count rounds up: 6000 / 256 is 23.4 and gives 24.
    EXPECT_EQ(CTOVLinker::PageCount(1000), 20);
    EXPECT_EQ(CTOVLinker::PageCount(6000), 24);
    EXPECT_EQ(CTOVLinker::PageCount(40000), 157);
    // The expected base is the next multiple of 16 strictly above the argument: 1000 gives 1008,
    // and 32, itself a multiple, still moves on to 48. With the flag set the result is 0 whatever
    // the size.
    EXPECT_EQ(CTOVLinker::StackBaseFor(32, false), 48);
    EXPECT_EQ(CTOVLinker::StackBaseFor(1000, false), 1008);
    EXPECT_EQ(CTOVLinker::StackBaseFor(1000, true), 0);
    EXPECT_EQ(CTOVLinker::HexText({0xA4, 0x14, 0x01}), "A4 14 01 ");
}

TEST(ImageEmitter, ListsEveryByteAndRefusesToOverflow)
{
    std::vector<uint8_t> image;
    std::string listing;
    // The second argument is the most bytes the emitter accepts; the three emitted below use it up
    // exactly.
    CImageEmitter out(image, 3, &listing);
    out.Emit(0xA4, "\tdw\t%d\t; Placeholder for run/debug.\n", 164);
    out.Text("; text\n");
    // Each half is listed on its own line, with the byte as the first value and the whole word as
    // the second: 18 and 52 are 0x12 and 0x34, 4660 is 0x1234. The text line before it takes no
    // position, so numbering goes on at 1.
    out.Emit16(0x1234, "\tdw\t%d\t; hi = %d\n", "\tdw\t%d\t; lo = %d\n");
    EXPECT_EQ(listing, "0:\tdw\t164\t; Placeholder for run/debug.\n; text\n1:\tdw\t18\t; hi = 4660\n2:\tdw\t52\t; lo = 4660\n");
    EXPECT_EQ(image, (std::vector<uint8_t>{0xA4, 0x12, 0x34}));
    try {
        out.Emit(0, "\n");
        FAIL() << "the buffer is full";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), "Binary too long.");
    }
    std::vector<uint8_t> quiet;
    // Without a listing the emitter must still store bytes; only the text is dropped.
    CImageEmitter silent(quiet, 1, nullptr);
    silent.Text("nothing");
    silent.Emit(7, "x");
    EXPECT_EQ(quiet, std::vector<uint8_t>{7});
    // A long string's text line is listed whole.
    std::string longListing;
    // The limit of 1 counts bytes, not listing text, so 5000 characters pass through Text without
    // reaching it.
    CImageEmitter wide(image, 1, &longListing);
    const std::string text(5000, 'x');
    wide.Text("String Data: \"%s\"\n", text.c_str());
    EXPECT_EQ(longListing, "String Data: \"" + text + "\"\n");
}

TEST_F(ImageFormat, HeaderAndRecordsOfAProgramWithStrings)
{
    auto linker = Link("Shapes", FixturePath("linker"));
    const auto& b = linker->Image();
    ASSERT_EQ(static_cast<int>(b.size()), linker->ImageSize());
    EXPECT_EQ(b[0], 164);
    EXPECT_EQ(b[1], CTOVLinker::PageCount(linker->ImageSize()));
    EXPECT_EQ(b[2], 1);
    // Each static field takes two bytes, so the four fields here make this byte 8.
    EXPECT_EQ(b[3], linker->StaticFieldCount() * 2);
    EXPECT_EQ(linker->StaticFieldCount(), 4);  // made, total, instances, count
    const CJavaClass* object = ClassNamed(*linker, "java/lang/Object");
    const int objectOffset = U16(b, 6);
    EXPECT_EQ(linker->ClassByOffset(objectOffset), object);
    // 0xFFFF stands for "none" in the superclass word, since 0 would read as an offset.
    EXPECT_EQ(U16(b, objectOffset), 0xFFFF);  // no superclass
    EXPECT_EQ(linker->ClassByOffset(U16(b, 8))->ClassName(), "java/lang/String");
    EXPECT_EQ(U16(b, 12), linker->StringTableOffset());
    EXPECT_EQ(U16(b, 14), 0);
    EXPECT_EQ(linker->ClassByOffset(U16(b, 16))->ClassName(), "java/lang/OutOfMemoryError");
    EXPECT_EQ(U16(b, 18), linker->StackBase());
    // The first class record follows directly on the 20-byte header.
    EXPECT_EQ(linker->ClassOffset(0), 20);

    // "shape" is used by Shapes and Base: one entry, charged to Shapes.
    ASSERT_EQ(linker->StringCount(), 2);
    // The entry is looked up by its text, so the test does not depend on the order in which
    // strings were numbered.
    const StringEntry* shape = nullptr;
    for (int i = 0; i < linker->StringCount(); ++i)
        if (linker->String(i).text == "shape")
            shape = &linker->String(i);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->firstUser->ClassName(), "Shapes");
    // From d on come the String class offset, the length 5, and a reference to d + 6, where the
    // character array starts. The array has its own header, Object's class offset and the length
    // again, so the characters begin at d + 10.
    const int d = shape->dataOffset;
    // The string table holds one two-byte offset per string, indexed by its number.
    EXPECT_EQ(U16(b, linker->StringTableOffset() + 2 * shape->number), d);
    EXPECT_EQ(U16(b, d), U16(b, 8));
    EXPECT_EQ(U16(b, d + 2), 5);
    EXPECT_EQ(U16(b, d + 4), d + 6);
    EXPECT_EQ(U16(b, d + 6), objectOffset);
    EXPECT_EQ(U16(b, d + 8), 5);
    EXPECT_EQ(std::string(b.begin() + d + 10, b.begin() + d + 15), "shape");

    // Two static initialisers, called from the entry method's prologue; Shapes's calls
    // Counter.start, so Counter's runs first although Shapes comes first in class order.
    ASSERT_EQ(linker->InitialiserCount(), 2);
    const CJavaClass* shapes = ClassNamed(*linker, "Shapes");
    const int main = MethodNamed(*shapes, "main");
    const int code = shapes->Method(main).imageOffset;
    // Each initialiser call is three bytes, opcode 37 and a 16-bit operand, so the second call
    // sits at code + 3. The operand is the offset of a method record, not of the method's code.
    EXPECT_EQ(b[code], 37);
    EXPECT_EQ(U16(b, code + 1), linker->InitialiserOffset(0));
    EXPECT_EQ(b[code + 3], 37);
    EXPECT_EQ(U16(b, code + 4), linker->InitialiserOffset(1));
    EXPECT_EQ(linker->InitialiserOffset(0), ClassNamed(*linker, "Counter")->MethodRecordOffset("<clinit>", "()V"));
    EXPECT_EQ(linker->InitialiserOffset(1), shapes->MethodRecordOffset("<clinit>", "()V"));

    // A subclass's record repeats the inherited entries, pointing at the superclass's code.
    const CJavaClass* square = ClassNamed(*linker, "Square");
    const CJavaClass* base = ClassNamed(*linker, "Base");
    const int sides = square->MethodRecordOffset("sides", "()I");
    // The word at record + 3 is the code offset. Square has a record of its own for sides, but it
    // leads to Base's code.
    EXPECT_EQ(U16(b, sides + 3), base->Method(MethodNamed(*base, "sides")).imageOffset);
    EXPECT_EQ(b[sides], 2);  // the receiver
    const int area = square->MethodRecordOffset("area", "()I");
    EXPECT_EQ(U16(b, area + 3), square->Method(MethodNamed(*square, "area")).imageOffset);
    // An override keeps the position its method has in the superclass, so one position picks the
    // right method in either class's table.
    EXPECT_EQ(square->MethodRecordPosition("area", "()I"), base->MethodRecordPosition("area", "()I"));
    // The byte just before the first method record gives the size of an instance's fields, two
    // bytes for each.
    EXPECT_EQ(b[square->MethodTable()[0].recordOffset - 1], 4);  // two instance fields, inherited first
}

TEST_F(ImageFormat, ProgramWithoutStringsAndItsExceptionTables)
{
    auto linker = Link("Flow", FixturePath("linker"));
    const auto& b = linker->Image();
    EXPECT_EQ(linker->StringCount(), 0);
    // With no strings the String class word is 0, and the string table offset points at the very
    // end of the image.
    EXPECT_EQ(U16(b, 8), 0);
    EXPECT_EQ(U16(b, 12), linker->ImageSize());

    const CJavaClass* flow = ClassNamed(*linker, "Flow");
    const int m = MethodNamed(*flow, "guarded");
    const int record = flow->MethodRecordOffset("guarded", "(I)I");
    const MethodInfo& method = flow->Method(m);
    ASSERT_FALSE(method.exceptionTable.empty());
    // The top bit of the record's first byte is set for this method, which has an exception table;
    // the word at record + 5 then locates that table.
    EXPECT_EQ(b[record] & 0x80, 0x80);
    EXPECT_EQ(b[record + 1], (method.maxLocals - 1) * 2);
    const int table = U16(b, record + 5);
    // The table follows the last code byte. It opens with a one-byte entry count.
    EXPECT_EQ(table, method.imageOffset + static_cast<int>(method.code.size()));
    ASSERT_EQ(b[table], method.exceptionTable.size());
    // Index 1 is only an assumption about class order; the next line confirms it before the offset
    // is used in the loop.
    const int throwable = linker->ClassOffset(1);
    EXPECT_EQ(ClassNamed(*linker, "java/lang/Throwable"), linker->Class(1));
    bool sawFinally = false;
    for (size_t e = 0; e < method.exceptionTable.size(); ++e) {
        const ExceptionEntry& x = method.exceptionTable[e];
        // Entries are eight bytes behind the count byte: start, end, class, handler. Entry 1
        // therefore starts at table + 9.
        const int p = table + 1 + 8 * static_cast<int>(e);
        // Start and end are stored one higher than the class file's pcs, the handler is not: a
        // range from 0 to 4 becomes code + 1 to code + 5.
        EXPECT_EQ(U16(b, p), method.imageOffset + x.startPc + 1);
        EXPECT_EQ(U16(b, p + 2), method.imageOffset + x.endPc + 1);
        EXPECT_EQ(U16(b, p + 6), method.imageOffset + x.handlerPc);
        // A catch type of 0 means "any exception" in a class file. The image has no such marker
        // and names Throwable instead, which matches whatever is thrown.
        if (x.catchType == 0) {
            sawFinally = true;
            EXPECT_EQ(U16(b, p + 4), throwable);
        } else {
            EXPECT_EQ(linker->ClassByOffset(U16(b, p + 4))->ClassName(), "java/lang/RuntimeException");
        }
    }
    // Without this the loop would also pass on a table that has no catch-all entry.
    EXPECT_TRUE(sawFinally);
    // The compiler makes finally blocks with jsr and ret.
    bool jsr = false, ret = false;
    // Stepping by whole instructions keeps an operand byte of 168 or 169 from being taken for jsr
    // or ret.
    for (int pos = 0; pos < static_cast<int>(method.code.size()); pos += flow->InstructionLength(m, pos)) {
        jsr |= method.code[pos] == 168;
        ret |= method.code[pos] == 169;
    }
    EXPECT_TRUE(jsr && ret);
}

TEST_F(ImageFormat, ExceptionTableOfAMainBehindItsInitialiserCalls)
{
    // The option has to be set before Link, which writes the stack base into the header.
    Options.debugZeroStackOffset = true;
    auto linker = Link("Guarded", FixturePath("linker"));
    const auto& b = linker->Image();
    EXPECT_EQ(U16(b, 18), 0);  // the stack base is left to the module
    ASSERT_EQ(linker->InitialiserCount(), 1);
    const CJavaClass* guarded = ClassNamed(*linker, "Guarded");
    const int m = MethodNamed(*guarded, "main");
    const MethodInfo& method = guarded->Method(m);
    const int code = method.imageOffset;
    const int record = guarded->MethodRecordOffset("main", "()V");
    EXPECT_EQ(b[code], 37);
    EXPECT_EQ(U16(b, code + 1), guarded->MethodRecordOffset("<clinit>", "()V"));
    ASSERT_EQ(method.exceptionTable.size(), 1u);
    const int table = U16(b, record + 5);
    // The three-byte call is not part of method.code, so the table, the range and the handler all
    // lie 3 further on than the class file's pcs suggest. A start pc of 0 is stored as code + 4.
    EXPECT_EQ(table, code + 3 + static_cast<int>(method.code.size()));
    EXPECT_EQ(b[table], 1);
    const ExceptionEntry& x = method.exceptionTable[0];
    EXPECT_EQ(U16(b, table + 1), code + 3 + x.startPc + 1);
    EXPECT_EQ(U16(b, table + 3), code + 3 + x.endPc + 1);
    EXPECT_EQ(linker->ClassByOffset(U16(b, table + 5))->ClassName(), "java/lang/RuntimeException");
    EXPECT_EQ(U16(b, table + 7), code + 3 + x.handlerPc);
}

TEST_F(ImageFormat, ReaderAndDumpAgreeWithTheLinker)
{
    auto linker = Link("Shapes", FixturePath("linker"));
    CTOVImage image(linker->Image());
    EXPECT_EQ(image.Header().stringTable, linker->StringTableOffset());

    // Every header field, read through its named offset, holds what the linker meant.
    const TOVHeader& h = image.Header();
    const std::vector<uint8_t>& b = linker->Image();
    const CJavaClass* throwable = ClassNamed(*linker, "java/lang/Throwable");
    // Each row names one header word, what the reader made of it and what the linker expects. The
    // loop checks the reader's value and the raw word separately, so a wrong named offset cannot
    // hide behind a reader that shares it.
    const struct {
        const char* field;
        int at;
        int read;
        int expected;
    } fields[] = {
        {"main", tov::kMainMethodAt, h.mainMethod, ClassNamed(*linker, "Shapes")->MethodRecordOffset("main", "()V")},
        {"Object", tov::kObjectClassAt, h.objectClass, linker->ClassOffset(IndexNamed(*linker, "java/lang/Object"))},
        {"String", tov::kStringClassAt, h.stringClass, linker->ClassOffset(IndexNamed(*linker, "java/lang/String"))},
        {"throwVMException", tov::kThrowVMExceptionAt, h.throwVMException,
         throwable->MethodRecordOffset("throwVMException", "(I)V")},
        {"string table", tov::kStringTableAt, h.stringTable, linker->StringTableOffset()},
        {"callback", tov::kCallbackMethodAt, h.callbackMethod, 0},
        {"OutOfMemoryError", tov::kOutOfMemoryClassAt, h.outOfMemoryClass,
         linker->ClassOffset(IndexNamed(*linker, "java/lang/OutOfMemoryError"))},
        {"stack base", tov::kStackBaseAt, h.stackBase, linker->StackBase()},
    };
    for (const auto& f : fields) {
        EXPECT_EQ(f.read, f.expected) << f.field;
        EXPECT_EQ(U16(b, f.at), f.expected) << f.field;
    }
    EXPECT_EQ(h.runByte, tov::kRunMark);
    EXPECT_EQ(h.version, tov::kFormatVersion);
    EXPECT_EQ(h.staticBytes, linker->StaticBytes());
    EXPECT_EQ(b[tov::kStaticBytesAt], linker->StaticBytes());
    EXPECT_EQ(h.pageCount, CTOVLinker::PageCount(linker->ImageSize()));
    EXPECT_EQ(b[tov::kPageCountAt], h.pageCount);
    ASSERT_EQ(static_cast<int>(image.Classes().size()), linker->ClassCount());
    for (int i = 0; i < linker->ClassCount(); ++i) {
        const TOVClassRecord& c = image.Classes()[i];
        EXPECT_EQ(c.offset, linker->ClassOffset(i));
        // The counts must agree before the loop indexes both tables with the same k.
        ASSERT_EQ(static_cast<int>(c.methods.size()), linker->Class(i)->MethodTableSize());
        for (size_t k = 0; k < c.methods.size(); ++k)
            EXPECT_EQ(c.methods[k].offset, linker->Class(i)->MethodTable()[k].recordOffset);
    }
    ASSERT_EQ(static_cast<int>(image.Strings().size()), linker->StringCount());
    EXPECT_EQ(image.Strings()[1].text, linker->String(1).text);
    const std::string dump = DumpTOVImage(image);
    EXPECT_NE(dump.find("j_invokevirtual"), std::string::npos);
    EXPECT_NE(dump.find("\"shape\""), std::string::npos);
    // Ten bytes do not even cover the header, so the constructor has to throw before it reads the
    // fields beyond them.
    EXPECT_THROW(CTOVImage(std::vector<uint8_t>(10, 0)), EError);
}

TEST(NativeTable, NumbersAndDispatchListing)
{
    const CNativeTable vorla = CNativeTable::Select(false);
    EXPECT_EQ(vorla.RowCount(), 48);
    // Numbers are row positions from 0, so the 48 rows end at 47.
    EXPECT_EQ(vorla.NativeNumber("vorla/core/CPU", "writeRegister"), 0);
    EXPECT_EQ(vorla.NativeNumber("vorla/core/CPU", "count"), 6);
    EXPECT_EQ(vorla.NativeNumber("vorla/core/Terminal", "getByte"), 46);
    EXPECT_EQ(vorla.NativeNumber("vorla/core/PWM", "install"), 38);
    // The listing below shows page rows at 5 and 47, which take up a number but are not natives to
    // be looked up. FindNativeNumber answers -1 for a name it does not find, where NativeNumber
    // throws.
    EXPECT_EQ(vorla.FindNativeNumber("page", ""), -1);
    EXPECT_THROW(vorla.NativeNumber("ambrith/core/Timer", "init"), EError);
    // The flag selects a separate table with its own numbering; a native of one table is unknown
    // in the other, as both throwing lookups show.
    const CNativeTable ambrith = CNativeTable::Select(true);
    EXPECT_EQ(ambrith.RowCount(), 15);
    EXPECT_EQ(ambrith.NativeNumber("ambrith/core/Timer", "init"), 14);
    try {
        ambrith.NativeNumber("vorla/core/CPU", "delay");
        FAIL();
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), "Unknown native method `vorla/core/CPU.delay'.");
    }
    const std::string listing = vorla.DispatchListing();
    EXPECT_EQ(listing.rfind(";\n; Native method dispatch table.\n;\n\tjmp\tnm_vorla_core_CPU_writeRegister\t; 0\n", 0), 0u);
    EXPECT_NE(listing.find("\tjmp\tnm_page_\t; 5\n"), std::string::npos);
    EXPECT_NE(listing.find("\tjmp\tnm_vorla_core_Terminal_getByte\t; 46\n\tjmp\tnm_page_\t; 47\n"), std::string::npos);
}

TEST(OpcodeListing, BothLayouts)
{
    const std::string normal = CTOVLinker::OpcodeListing(false);
    EXPECT_EQ(normal.substr(0, 30), "; Tov opcodes.\n\tj_nop\t=\t0\n\tj_i");
    EXPECT_NE(normal.find("\tj_lookupswitch\t=\t119\n; Tov dispatch table.\n\tjmp\tl_j_nop\t; $00\n"), std::string::npos);
    // In this layout a nop fills slot $34, between ineg at $33 and ior at $35.
    EXPECT_NE(normal.find("\tjmp\tl_j_ineg\t; $33\n\tnop\n\tjmp\t@_l_j_ior\t; $35\n"), std::string::npos);
    const std::string jvm2 = CTOVLinker::OpcodeListing(true);
    // The other layout has no filler: ior moves down to $34, which is the 52 its opcode line
    // gives, and a page instruction stands before its jump.
    EXPECT_EQ(jvm2.find("\tnop\n"), std::string::npos);
    EXPECT_NE(jvm2.find("\tpage\tl_j_ior\n\tjmp\tl_j_ior\t; $34\n"), std::string::npos);
    EXPECT_NE(jvm2.find("\tj_ior\t=\t52\n"), std::string::npos);
}

}  // namespace

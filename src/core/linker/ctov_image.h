#pragma once
// CTOVImage: a read-only view of a program image: header fields, class and method records, string records.

#include <cstdint>
#include <string>
#include <vector>

// The 20-byte header.
struct TOVHeader {
    int runByte = 0;          // 164 run, 29 debug
    int pageCount = 0;
    int version = 0;
    int staticBytes = 0;
    int mainMethod = 0;       // method-record offset of main
    int objectClass = 0;
    int stringClass = 0;      // 0 without string constants
    int throwVMException = 0; // method-record offset
    int stringTable = 0;      // offset of the string index table
    int callbackMethod = 0;
    int outOfMemoryClass = 0;
    int stackBase = 0;
};

// One 7-byte method record.
struct TOVMethodRecord {
    int offset = 0;           // image offset of the record
    int position = 0;         // position inside its class record
    int parameterBytes = 0;   // receiver included, without the exception bit
    bool hasExceptionTable = false;
    int localBytes = 0;
    bool native = false;
    int codeOffset = 0;       // native: the native number
    int exceptionTable = 0;   // 0 when none
};

// One class record with its method records.
struct TOVClassRecord {
    int offset = 0;
    int superClass = 0;       // 0xFFFF without superclass
    int instanceFieldBytes = 0;
    std::vector<TOVMethodRecord> methods;
};

// One entry of the string tables.
struct TOVString {
    int offset = 0;           // data record
    int stringClass = 0;
    int length = 0;
    int pointer = 0;
    std::string text;
};

// Reads the records of an image. The image carries no record count, so the class
// records are found by walking from offset 20: a record ends where the next one
// starts, the first code byte is the lowest code offset any method record names,
// and every superclass offset must name a record already seen or to come.
class CTOVImage {
public:
    // Checks the image before anything reads it: IDE 57 "Not a program image: %s."
    // with what is wrong (header fields, offsets outside the file, record chains,
    // string records, a file cut short or extended).
    explicit CTOVImage(std::vector<uint8_t> bytes);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    const TOVHeader& Header() const { return header_; }
    const std::vector<TOVClassRecord>& Classes() const { return classes_; }
    const std::vector<TOVString>& Strings() const { return strings_; }
    // Start of the code area (end of the last method record).
    int CodeStart() const { return codeStart_; }

    int U8(int offset) const;
    int U16(int offset) const;
    // The class record at offset, nullptr if none starts there.
    const TOVClassRecord* ClassAt(int offset) const;
    // The method record at offset, nullptr if none.
    const TOVMethodRecord* MethodAt(int offset) const;

    // Header decoding alone (at least 20 bytes; IDE 48 otherwise).
    static TOVHeader ReadHeader(const std::vector<uint8_t>& bytes);
    // Direct decoding of one record at a known offset (IDE 48 past the end): what
    // an interpreter needs, without the walk.
    static TOVMethodRecord ReadMethodRecord(const std::vector<uint8_t>& bytes, int offset);
    static TOVClassRecord ReadClassHead(const std::vector<uint8_t>& bytes, int offset);

private:
    void ReadClasses();
    void ReadStrings();
    // The checks of an image (tov_image_check.cpp); IDE 57 with the reason.
    void CheckHeader() const;
    void CheckRecords() const;

    std::vector<uint8_t> bytes_;
    TOVHeader header_;
    std::vector<TOVClassRecord> classes_;
    std::vector<TOVString> strings_;
    int codeStart_ = 0;
};

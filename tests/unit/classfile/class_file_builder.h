/*
 * Builds the bytes of a Java class file in memory, with every number big-endian. Each constant is
 * appended to the pool when it is requested, and its index is returned for use in code or in later
 * entries. Fields are encoded as they are added, while methods are kept as structures and encoded
 * by Bytes(). The pool precedes the methods in the output, so every name a method needs must enter
 * it in AddMethod, before Bytes() runs. Indexes, code and counts are written without checks, which
 * lets a test produce malformed files.
 */
#pragma once
// ClassFileBuilder: assembles class-file bytes in a test, for the cases the compiler never makes.

#include <cstdint>
#include <string>
#include <vector>

class ClassFileBuilder {
public:
    struct Method {
        uint16_t flags = 0;
        std::string name;
        std::string descriptor;
        // When false, Bytes() writes the method with no attributes and ignores code, lines and
        // locals.
        bool hasCode = true;
        std::vector<uint8_t> code;
        // Each entry needs both values, because Bytes() indexes them unchecked. An empty list
        // leaves out the whole table.
        std::vector<std::vector<uint16_t>> lines;   // {startPc, line}
        std::vector<std::vector<uint16_t>> locals;  // {startPc, length, slot, name, descriptor} as pool indexes
        // Decides whether the table is written at all: true with empty locals gives a table of
        // zero entries, false ignores locals.
        bool withLocals = false;
    };

    uint32_t magic = 0xCAFEBABE;
    uint16_t minor = 3;
    uint16_t major = 45;
    // Bytes() writes the superclass index once for each interface counted here.
    uint16_t interfaceCount = 0;

    // Takes the first pool indexes: 1 and 2 for the class's name and entry, 3 and 4 for the
    // superclass, so the next constant gets 5. An empty superName writes index 0, the form
    // java/lang/Object itself has.
    ClassFileBuilder(const std::string& thisName = "T", const std::string& superName = "java/lang/Object")
    {
        thisClass_ = Class(thisName);
        superClass_ = superName.empty() ? 0 : Class(superName);
    }

    // Equal strings are not shared; each call adds an entry. The length field has 16 bits, so s
    // must not exceed 65535 bytes.
    uint16_t Utf8(const std::string& s)
    {
        pool_.push_back(1);
        U16(pool_, static_cast<uint16_t>(s.size()));
        pool_.insert(pool_.end(), s.begin(), s.end());
        return next_++;
    }
    uint16_t Class(const std::string& name)
    {
        // The name must be complete in the pool before this entry's tag is pushed, or its bytes
        // would land inside the entry.
        uint16_t n = Utf8(name);
        pool_.push_back(7);
        U16(pool_, n);
        return next_++;
    }
    uint16_t String(const std::string& text)
    {
        uint16_t n = Utf8(text);
        pool_.push_back(8);
        U16(pool_, n);
        return next_++;
    }
    uint16_t Integer(int32_t v)
    {
        pool_.push_back(3);
        U32(pool_, static_cast<uint32_t>(v));
        return next_++;
    }
    uint16_t Float(uint32_t bits)
    {
        pool_.push_back(4);
        U32(pool_, bits);
        return next_++;
    }
    uint16_t Long(uint32_t high, uint32_t low, uint8_t tag = 5)
    {
        pool_.push_back(tag);
        U32(pool_, high);
        U32(pool_, low);
        uint16_t index = next_;
        // A long or double takes two pool indexes: stored at 5, it makes the next constant 7. Tag
        // 6 makes it a double.
        next_ += 2;
        return index;
    }
    uint16_t NameAndType(const std::string& name, const std::string& descriptor)
    {
        uint16_t n = Utf8(name), d = Utf8(descriptor);
        pool_.push_back(12);
        U16(pool_, n);
        U16(pool_, d);
        return next_++;
    }
    uint16_t Ref(uint8_t tag, const std::string& cls, const std::string& name, const std::string& descriptor)
    {
        // Adds six entries in all, with the reference last: on a new builder with a superclass it
        // returns 10.
        uint16_t c = Class(cls), nt = NameAndType(name, descriptor);
        pool_.push_back(tag);
        U16(pool_, c);
        U16(pool_, nt);
        return next_++;
    }
    // A raw entry: a tag and the bytes that follow it.
    uint16_t Raw(uint8_t tag, const std::vector<uint8_t>& body)
    {
        // Moves on by one index whatever the tag, so eight-byte constants belong in Long.
        pool_.push_back(tag);
        pool_.insert(pool_.end(), body.begin(), body.end());
        return next_++;
    }

    void AddField(uint16_t flags, const std::string& name, const std::string& descriptor, uint16_t constantIndex = 0)
    {
        U16(fields_, flags);
        U16(fields_, Utf8(name));
        U16(fields_, Utf8(descriptor));
        // Index 0 is never a valid constant, so it can mean that the field has no ConstantValue.
        if (constantIndex) {
            U16(fields_, 1);
            U16(fields_, Utf8("ConstantValue"));
            U32(fields_, 2);
            U16(fields_, constantIndex);
        } else {
            U16(fields_, 0);
        }
        ++fieldCount_;
    }

    void AddMethod(const Method& m)
    {
        methods_.push_back(m);
        // Kept in step with methods_: the same position in both describes one method.
        methodNames_.push_back({Utf8(m.name), Utf8(m.descriptor)});
        if (m.hasCode)
            codeName_ = Utf8("Code");
        // The same condition decides in Bytes() whether the table is written. Each call adds a new
        // entry and the last index serves all methods, which works because the text is the same.
        if (!m.lines.empty())
            linesName_ = Utf8("LineNumberTable");
        if (m.withLocals)
            localsName_ = Utf8("LocalVariableTable");
    }
    // A method with only code (static, descriptor ()V).
    void AddCode(const std::vector<uint8_t>& code, const std::string& name = "m")
    {
        Method m;
        m.flags = 0x0008;
        m.name = name;
        m.descriptor = "()V";
        m.code = code;
        AddMethod(m);
    }

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out;
        U32(out, magic);
        U16(out, minor);
        U16(out, major);
        // The format wants the highest index plus one, which is what next_ holds: 5 after four
        // entries.
        U16(out, next_);
        out.insert(out.end(), pool_.begin(), pool_.end());
        U16(out, 0x0020);
        U16(out, thisClass_);
        U16(out, superClass_);
        U16(out, interfaceCount);
        for (uint16_t i = 0; i < interfaceCount; ++i)
            U16(out, superClass_);
        U16(out, fieldCount_);
        out.insert(out.end(), fields_.begin(), fields_.end());
        U16(out, static_cast<uint16_t>(methods_.size()));
        for (size_t i = 0; i < methods_.size(); ++i) {
            const Method& m = methods_[i];
            U16(out, m.flags);
            U16(out, methodNames_[i].first);
            U16(out, methodNames_[i].second);
            if (!m.hasCode) {
                U16(out, 0);
                continue;
            }
            U16(out, 1);
            // Built apart because the attribute's length comes before its content.
            std::vector<uint8_t> body;
            // Stack and local limits are fixed at 4 each, whatever the code uses.
            U16(body, 4);
            U16(body, 4);
            U32(body, static_cast<uint32_t>(m.code.size()));
            body.insert(body.end(), m.code.begin(), m.code.end());
            U16(body, 0);  // no handlers
            U16(body, static_cast<uint16_t>((m.lines.empty() ? 0 : 1) + (m.withLocals ? 1 : 0)));
            if (!m.lines.empty()) {
                U16(body, linesName_);
                U32(body, static_cast<uint32_t>(2 + 4 * m.lines.size()));
                U16(body, static_cast<uint16_t>(m.lines.size()));
                for (const auto& l : m.lines) {
                    U16(body, l[0]);
                    U16(body, l[1]);
                }
            }
            if (m.withLocals) {
                U16(body, localsName_);
                // Two bytes for the count and ten for each entry, so one variable gives 12.
                U32(body, static_cast<uint32_t>(2 + 10 * m.locals.size()));
                U16(body, static_cast<uint16_t>(m.locals.size()));
                for (const auto& v : m.locals) {
                    U16(body, v[0]);
                    U16(body, v[1]);
                    // The slot is third in the test's list but last in the file, hence the jump to
                    // 3 and 4 before 2.
                    U16(body, v[3]);
                    U16(body, v[4]);
                    U16(body, v[2]);
                }
            }
            U16(out, codeName_);
            U32(out, static_cast<uint32_t>(body.size()));
            out.insert(out.end(), body.begin(), body.end());
        }
        U16(out, 0);  // class attributes
        return out;
    }

    static void U16(std::vector<uint8_t>& v, uint16_t x)
    {
        v.push_back(static_cast<uint8_t>(x >> 8));
        v.push_back(static_cast<uint8_t>(x));
    }
    static void U32(std::vector<uint8_t>& v, uint32_t x)
    {
        // High half first: 0xCAFEBABE becomes CA FE BA BE.
        U16(v, static_cast<uint16_t>(x >> 16));
        U16(v, static_cast<uint16_t>(x));
    }

private:
    std::vector<uint8_t> pool_;
    // Starts at 1 because the format reserves index 0.
    uint16_t next_ = 1;
    uint16_t thisClass_ = 0;
    uint16_t superClass_ = 0;
    std::vector<uint8_t> fields_;
    uint16_t fieldCount_ = 0;
    std::vector<Method> methods_;
    std::vector<std::pair<uint16_t, uint16_t>> methodNames_;
    uint16_t codeName_ = 0;
    uint16_t linesName_ = 0;
    uint16_t localsName_ = 0;
};

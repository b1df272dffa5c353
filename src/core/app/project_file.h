#pragma once
// TProjectOptions and the project file (.cpf) that stores them: reader and writer over bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The options of one project: the main file, the project file, a class path
// and a port index. Texts are UTF-8.
class TProjectOptions {
public:
    std::string MainFile;
    std::string OptionsFile;
    std::string Classpath;
    int DebugPort = 0;  // index into the project dialog's "COM1".."COM10" list

    bool operator==(const TProjectOptions&) const = default;
};

// A new project's options: "options.cpf", the global class path and port.
TProjectOptions NewProjectOptions();

// The project file beside a source file: same folder and base name, ".cpf".
std::string ProjectFileNameFor(const std::string& sourcePath);

// The bytes of the project file: only the properties that differ from their
// defaults are written.
std::vector<uint8_t> WriteProjectFile(const TProjectOptions& options);

// Writes the project file of options to options.OptionsFile, replacing it
// only once the new bytes are safely on the disk (WriteFileAtomically).
// Throws EError IDE 17 when it cannot be written; the old file then stays.
void SaveProjectFile(const TProjectOptions& options);

// Reads a project file's bytes over options: the values it holds replace
// those in options. Throws EError IDE 50 when the bytes are not a project
// file, are damaged or truncated, or name a property the options lack;
// options is then left as it was.
void ReadProjectFile(const uint8_t* data, size_t size, TProjectOptions& options);
inline void ReadProjectFile(const std::vector<uint8_t>& bytes, TProjectOptions& options)
{
    ReadProjectFile(bytes.data(), bytes.size(), options);
}

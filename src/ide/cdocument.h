#pragma once
// CDocument: what the document manager needs of one open source: its names, state, file and project.

#include <memory>
#include <string>

#include "document_project.h"

// The editor page implements this; the manager's tests use a document in
// memory. Load and Write raise EError (IDE 2, IDE 17) when the file fails.
class CDocument {
public:
    static constexpr const char* kUntitled = "Untitled.java";

    virtual ~CDocument() = default;

    virtual const std::string& FileName() const = 0;
    virtual const std::string& ShortName() const = 0;
    virtual void SetFileName(const std::string& path) = 0;
    virtual void SetShortName(const std::string& name) = 0;
    bool IsUntitled() const { return FileName() == kUntitled; }

    virtual bool IsModified() const = 0;
    virtual void SetModified(bool modified) = 0;
    virtual bool IsReadOnly() const = 0;
    virtual void SetReadOnly(bool readOnly) = 0;

    // Reads the file into the document; writes the text to a file.
    virtual void Load(const std::string& path) = 0;
    virtual void Write(const std::string& path) = 0;

    virtual CDocumentProject* Project() const = 0;
    virtual void SetProject(std::unique_ptr<CDocumentProject> project) = 0;
    // The ".cpf" beside the source: same folder and name, extension ".cpf".
    virtual std::string ProjectFilePath() const = 0;
};

#pragma once
// CDocumentProject: what a document needs of the project options the project code attaches to it.

#include <string>

// A document owns at most one of these; the project code derives its
// project options from it. The document saves the project file when it is
// saved and when it is closed.
class CDocumentProject {
public:
    virtual ~CDocumentProject() = default;
    // Writes the project file; raises EError on failure.
    virtual void SaveProjectFile() = 0;
    // The ".cpf" file this project lives in.
    virtual std::string ProjectFileName() const = 0;
};

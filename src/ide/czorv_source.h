#pragma once
// CZORVSource: one open Java source, an editor with its file names, project and current-execution line.

#include <Qsci/qsciscintilla.h>

#include <QFont>
#include <memory>
#include <string>
#include <vector>

#include "cdocument.h"

class QMenu;
class QsciLexerJava;
class TJavaHighlighter;

// The editing options a document takes at creation (from the settings).
struct CEditorOptions {
    int tabWidthIndex = 6;  // 0..6 for 2..8 columns
    bool smartTabs = true;
    bool smartDelete = true;
    bool autoIndent = true;
    bool tabIndent = true;
};

class CZORVSource : public QsciScintilla, public CDocument {
    Q_OBJECT
public:
    // Marker numbers: gutter images, then whole-line colours.
    enum Marker { mkCurrentLineImage = 0, mkBreakPointImage = 1, mkBreakPointLine = 2, mkCurrentLineLine = 3 };

    // path: the full path, or empty for a new document ("Untitled.java").
    CZORVSource(QWidget* owner, const QString& path, const CEditorOptions& options);
    ~CZORVSource() override;

    const std::string& FileName() const override { return fileName_; }
    const std::string& ShortName() const override { return shortName_; }
    void SetFileName(const std::string& path) override;
    void SetShortName(const std::string& name) override;

    bool IsModified() const override { return isModified(); }
    void SetModified(bool modified) override { setModified(modified); }
    bool IsReadOnly() const override { return isReadOnly(); }
    void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    void Load(const std::string& path) override { LoadFromFile(QString::fromStdString(path)); }
    void Write(const std::string& path) override { WriteToFile(QString::fromStdString(path)); }

    CDocumentProject* Project() const override { return project_.get(); }
    void SetProject(std::unique_ptr<CDocumentProject> project) override { project_ = std::move(project); }
    std::string ProjectFilePath() const override;

    int ExecLine = 0;  // 1-based line that last received the current-execution mark

    // The shared highlighter and this document's copy of the editor font.
    void SetHighlighter(TJavaHighlighter* highlighter, const QFont& font, const QColor& textColor);
    const QFont& EditorFont() const { return font_; }
    int EditorTabWidth() const { return tabWidth(); }

    // Reads the file into the editor (IDE 2 when it cannot be read).
    void LoadFromFile(const QString& path);
    // Writes the text through a temporary file renamed over the old one, so
    // that the old file stays whole when writing fails (IDE 17).
    void WriteToFile(const QString& path);

    // 1-based caret column (tabs expanded) and line.
    int CaretColumn() const;
    int CaretLine() const;
    // Puts the caret at a 1-based column and line.
    void SetCaret(int column, int line);
    bool InsertMode() const { return !overwriteMode(); }

    // Puts (on) or takes away (off) the whole-line colour of a mark on a
    // 1-based line; kind is "BreakPoint" or "CurrentLine".
    void MarkLine(int line, const char* kind, bool on);
    // The gutter images: the current-execution line (0: none) and the
    // breakpoint lines of this document.
    void SetGutterMarks(int execLine, const std::vector<int>& breakpointLines);
    // Lines (1-based) that carry a gutter image of the given marker.
    bool HasMarker(int line, Marker marker) const;
    // Stores the line, scrolls so the line two above it is centred, marks it.
    void ShowExecLine(int line);
    void ClearExecLineMark();
    // Scrolls so the 1-based line is in the middle of the view.
    void CentreLine(int line);

    void SetPopupMenu(QMenu* menu) { popup_ = menu; }

signals:
    // A click in the gutter on a 1-based line.
    void GutterClicked(int line);
    // Text was inserted or deleted by editing (not by loading the file).
    void TextEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ApplyHighlighter();
    bool SmartTab();

    std::string fileName_;
    std::string shortName_;
    std::unique_ptr<CDocumentProject> project_;
    CEditorOptions options_;
    QsciLexerJava* lexer_ = nullptr;
    TJavaHighlighter* highlighter_ = nullptr;
    QFont font_;
    QColor textColor_;
    bool loading_ = false;  // the file's text goes in: no edit to report
    bool latin1_ = false;  // the file was not UTF-8: write it back byte for byte where it can be
    QMenu* popup_ = nullptr;
};

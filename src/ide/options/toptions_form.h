#pragma once
// TOptionsForm: the "Global Options" dialog over the settings record (compiler, debugger and editor pages).

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TChoosePath;
class TChoosePort;
class TColorBox;
class tOptions;

// What the dialog asks of the rest of the program; an empty member takes the
// process-wide default named beside it.
struct TOptionsFormHooks {
    std::function<bool()> CtrlHeld;                 // the keyboard's Ctrl state
    std::function<void()> SaveOptions;              // SaveOptions() over the settings store
    std::function<void()> SetDefaultOptions;        // SetDefaultOptions() (resets the editor page through the view)
    std::function<void()> SaveDesktop;              // the main window's Save Desktop; nothing when empty
    std::function<void()> FontAndColor;             // the main window's font dialog on the shared editor font
    // The shared editor font, copied into the record at OK; the record's font stays when empty.
    std::function<void(std::string& name, int& size, uint32_t& color)> EditorFont;
    // The shared highlighter (the options view's ApplyHighlighter when empty).
    std::function<void(uint32_t commentColor, bool commentItalic, uint32_t docColor, bool docItalic,
                       uint32_t numberColor, uint32_t stringColor)>
        ApplyHighlighter;
    // Runs a sub-dialog modally (tests answer it themselves).
    std::function<int(QDialog&)> ExecDialog;
    // Tells the user why OK cannot go on (a message box when empty).
    std::function<void(QWidget*, const QString& text)> ShowError;
    // The compiler file chooser; returns the chosen file or the empty text.
    std::function<QString(QWidget*, const QString& current)> ChooseCompiler;
};

class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kDebugFlagNames[10] = {
        "debugLinker",     "debugLineTranslate", "debugStepping",        "debugClassLoader", "debugDataView",
        "debugTOVFile",    "debugIgnoreEchoes",  "debugZeroStackOffset", "debugLMNative",    "debugJVM2"};

    explicit TOptionsForm(QWidget* parent = nullptr, TOptionsFormHooks hooks = {});

    // The class-path editor and the port-list editor, created with the dialog
    // and shared with the project dialog.
    TChoosePath* ChoosePath() const { return choosePath_; }
    TChoosePort* ChoosePort() const { return choosePort_; }
    TOptionsFormHooks& Hooks() { return hooks_; }

    // The editor page shows the record's editor options (the settings'
    // defaults and load call this through their view).
    void ShowEditorOptions(const tOptions& options);

    // The show routine: compiler and debugger pages from the record.
    void FormShow();
    // OK: every control into the record in order, then the settings are
    // saved. False (with a message, the record untouched and the dialog open)
    // when an entry is no number.
    bool OkClick();
    void DefaultClick();
    void AutoClick();  // the "..." button: the port-list editor
    void ClasspathBrowseClick();
    void CompilerBrowseClick();

    QTabWidget* Pages = nullptr;
    // Compiler page.
    QLineEdit* Classpath = nullptr;
    QToolButton* ClasspathBrowse = nullptr;
    QLineEdit* CompilerPath = nullptr;
    QToolButton* CompilerBrowse = nullptr;
    // Debugger page.
    QComboBox* SerialPort = nullptr;
    QPushButton* Auto = nullptr;
    QGroupBox* DebuggingGroup = nullptr;
    QLineEdit* debugComLevel = nullptr;
    std::array<QCheckBox*, 10> DebugFlags{};
    QCheckBox* SingleStep = nullptr;
    // Editor page.
    QCheckBox* CheckBox1 = nullptr;  // Smart Tab Insert
    QCheckBox* CheckBox2 = nullptr;  // Auto Indent
    QCheckBox* CheckBox3 = nullptr;  // Smart Tab Delete
    QCheckBox* CheckBox4 = nullptr;  // Tab Indent
    QListWidget* ListBox1 = nullptr; // tab width 2..8
    QPushButton* FontColor = nullptr;
    TColorBox* ColorBox1 = nullptr;  // JavaDoc
    TColorBox* ColorBox2 = nullptr;  // Comment
    TColorBox* ColorBox3 = nullptr;  // Number
    TColorBox* ColorBox4 = nullptr;  // String
    QRadioButton* RadioButton1 = nullptr;  // JavaDoc Normal
    QRadioButton* RadioButton2 = nullptr;  // JavaDoc Italic
    QRadioButton* RadioButton3 = nullptr;  // Comment Normal
    QRadioButton* RadioButton4 = nullptr;  // Comment Italic
    // Buttons.
    QPushButton* DefaultButton = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // The number of a port entry ("COM" and digits); false when it has none.
    static bool PortNumber(const QString& entry, int& number);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildCompilerPage();
    QWidget* BuildDebuggerPage();
    QWidget* BuildEditorPage();
    int Exec(QDialog& dialog);
    void ShowError(const QString& text);

    TOptionsFormHooks hooks_;
    TChoosePath* choosePath_ = nullptr;
    TChoosePort* choosePort_ = nullptr;
};

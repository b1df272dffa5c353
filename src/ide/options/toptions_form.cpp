/*
 * Shows the shared Options record on three tabbed pages and writes it back. FormShow loads the
 * compiler and debugger pages at each show, while ShowEditorOptions loads the editor page and
 * first runs when that page is built. Edits stay in the widgets until OkClick, which checks the
 * numbers, copies the fields to the record, applies the highlighting and font, and saves. Calls
 * that reach beyond the form go mostly through hooks_; an unset hook falls back to the real
 * function or does nothing.
 */
#include "options/toptions_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/options.h"
#include "app/options_store.h"
#include "app/options_view.h"
#include "app/port_list.h"
#include "options/dialog_parts.h"
#include "options/tchoose_path.h"
#include "options/tchoose_port.h"
#include "options/tcolor_box.h"


TOptionsForm::TOptionsForm(QWidget* parent, TOptionsFormHooks hooks) : QDialog(parent), hooks_(std::move(hooks))
{
    setObjectName("OptionsForm");
    setWindowTitle("Global Options");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(365, 326);

    // Both dialogs live as long as the form and are run again and again; each reloads its content
    // when it is shown.
    choosePath_ = new TChoosePath(this);
    choosePort_ = new TChoosePort(this);

    auto* top = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    // The builders create the member widgets that FormShow and OkClick use without a null test, so
    // all three must run before the form is shown.
    Pages->addTab(BuildCompilerPage(), "Compiler");
    Pages->addTab(BuildDebuggerPage(), "Debugger");
    Pages->addTab(BuildEditorPage(), "Editor");
    top->addWidget(Pages, 1);

    AddDefaultOkCancel(*this, *top, DefaultButton, OkButton, CancelButton);

    connect(DefaultButton, &QPushButton::clicked, this, &TOptionsForm::DefaultClick);
    connect(OkButton, &QPushButton::clicked, this, [this] {
        // A failed check keeps the dialog open with the user's entries still in the widgets.
        if (OkClick())
            accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* TOptionsForm::BuildCompilerPage()
{
    // Created without a parent, because addTab takes the page over.
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);

    // PathGroup creates the edit and the button and stores them in the two members, so naming and
    // connecting them has to come afterwards.
    lay->addWidget(PathGroup("Classpath", "Enter the path to the root of the Java class library.", page, Classpath,
                             ClasspathBrowse));
    Classpath->setObjectName("Classpath");
    lay->addWidget(PathGroup("Java Compiler", "Enter the path of the Jikes compiler.", page, CompilerPath,
                             CompilerBrowse));
    CompilerPath->setObjectName("CompilerPath");
    lay->addStretch();

    connect(ClasspathBrowse, &QToolButton::clicked, this, &TOptionsForm::ClasspathBrowseClick);
    connect(CompilerBrowse, &QToolButton::clicked, this, &TOptionsForm::CompilerBrowseClick);
    return page;
}

QWidget* TOptionsForm::BuildDebuggerPage()
{
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    auto* portLabel = new QLabel("Serial Port", page);
    portLabel->setStyleSheet("font-weight: bold;");
    lay->addWidget(portLabel);
    auto* portRow = new QHBoxLayout;
    SerialPort = new QComboBox(page);
    SerialPort->setObjectName("SerialPort");
    SerialPort->setMaxVisibleItems(10);
    SerialPort->setToolTip("COM port the debug cable is connected to.");
    Auto = new QPushButton("...", page);
    Auto->setObjectName("Auto");
    Auto->setToolTip("Edit port list");
    portRow->addWidget(SerialPort, 1);
    portRow->addWidget(Auto);
    lay->addLayout(portRow);

    DebuggingGroup = new QGroupBox("TOV Debugging", page);
    DebuggingGroup->setObjectName("DebuggingGroup");
    auto* grid = new QGridLayout(DebuggingGroup);
    grid->addWidget(new QLabel("debugComLevel", DebuggingGroup), 0, 0);
    debugComLevel = new QLineEdit("0", DebuggingGroup);
    debugComLevel->setObjectName("debugComLevel");
    grid->addWidget(debugComLevel, 0, 1);
    // Two columns from row 1 down: flag 5 lands in row 3, column 1. Ten flags fill rows 1 to 5 and
    // leave row 6 for SingleStep.
    for (int i = 0; i < 10; ++i) {
        DebugFlags[i] = new QCheckBox(kDebugFlagNames[i], DebuggingGroup);
        DebugFlags[i]->setObjectName(kDebugFlagNames[i]);
        grid->addWidget(DebugFlags[i], 1 + i / 2, i % 2);
    }
    SingleStep = new QCheckBox("Step single bytecode", DebuggingGroup);
    SingleStep->setObjectName("SingleStep");
    grid->addWidget(SingleStep, 6, 0, 1, 2);
    lay->addWidget(DebuggingGroup);
    // FormShow shows the group when Ctrl is held. Hidden or not, its fields are loaded from the
    // record and stored by OK.
    DebuggingGroup->setVisible(false);
    lay->addStretch();

    connect(Auto, &QPushButton::clicked, this, &TOptionsForm::AutoClick);
    return page;
}

QWidget* TOptionsForm::BuildEditorPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    CheckBox1 = new QCheckBox("Smart Tab Insert", page);
    CheckBox1->setToolTip("Move cursor to next non-whitespace of previous line");
    CheckBox3 = new QCheckBox("Smart Tab Delete", page);
    CheckBox3->setToolTip("Same as smart tab insert but when deleting");
    CheckBox2 = new QCheckBox("Auto Indent", page);
    CheckBox2->setToolTip("Move cursor on new lines to first non-whitespace of preceeding line");
    CheckBox4 = new QCheckBox("Tab Indent", page);
    CheckBox4->setToolTip("Move selected text to next tab position");
    auto* checks = new QVBoxLayout;
    for (QCheckBox* c : {CheckBox1, CheckBox3, CheckBox2, CheckBox4})
        checks->addWidget(c);
    grid->addLayout(checks, 0, 0);

    auto* tabLay = new QVBoxLayout;
    tabLay->addWidget(new QLabel("Tab Width", page));
    ListBox1 = new QListWidget(page);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setToolTip("Tab replaced by number of spaces");
    for (int w = 2; w <= 8; ++w)
        ListBox1->addItem(QString::number(w));
    ListBox1->setMaximumHeight(80);
    tabLay->addWidget(ListBox1);
    grid->addLayout(tabLay, 0, 1);

    auto* code = new QGroupBox("Code", page);
    auto* codeLay = new QGridLayout(code);
    FontColor = new QPushButton("Font+Color", code);
    ColorBox3 = new TColorBox(code);
    ColorBox3->setObjectName("ColorBox3");
    ColorBox4 = new TColorBox(code);
    ColorBox4->setObjectName("ColorBox4");
    codeLay->addWidget(FontColor, 0, 0, 1, 2);
    codeLay->addWidget(new QLabel("Number Color", code), 1, 0);
    codeLay->addWidget(ColorBox3, 1, 1);
    codeLay->addWidget(new QLabel("String Color", code), 2, 0);
    codeLay->addWidget(ColorBox4, 2, 1);
    grid->addWidget(code, 1, 0, 1, 2);

    auto styledGroup = [page](const QString& title, TColorBox*& box, QRadioButton*& normal, QRadioButton*& italic) {
        auto* g = new QGroupBox(title, page);
        auto* l = new QGridLayout(g);
        l->addWidget(new QLabel("Color", g), 0, 0);
        box = new TColorBox(g);
        l->addWidget(box, 0, 1);
        // Radio buttons exclude each other within one parent, so each pair gets a Style box of its
        // own; in a shared parent, choosing a comment style would clear the JavaDoc style.
        auto* style = new QGroupBox("Style", g);
        auto* sl = new QHBoxLayout(style);
        normal = new QRadioButton("Normal", style);
        italic = new QRadioButton("Italic", style);
        sl->addWidget(normal);
        sl->addWidget(italic);
        l->addWidget(style, 1, 0, 1, 2);
        return g;
    };
    grid->addWidget(styledGroup("JavaDoc", ColorBox1, RadioButton1, RadioButton2), 2, 0);
    grid->addWidget(styledGroup("Comment", ColorBox2, RadioButton3, RadioButton4), 2, 1);
    ColorBox1->setObjectName("ColorBox1");
    ColorBox2->setObjectName("ColorBox2");

    // Without the hook the button does nothing.
    connect(FontColor, &QPushButton::clicked, this, [this] {
        if (hooks_.FontAndColor)
            hooks_.FontAndColor();
    });

    // Until the settings' defaults or load show theirs: the record's values.
    ShowEditorOptions(Options);
    return page;
}

// The numbers in the widget names do not follow the order on the page: CheckBox3 is SmartDelete
// and CheckBox2 is AutoIndent. OkClick must keep the same pairing, or settings would change places
// on saving. A flag counts as on only when it is exactly 1.
void TOptionsForm::ShowEditorOptions(const tOptions& o)
{
    ColorBox3->SetSelectedColor(o.NumberColor);
    ColorBox4->SetSelectedColor(o.StringColor);
    ColorBox1->SetSelectedColor(o.JavaDocColor);
    ColorBox2->SetSelectedColor(o.CommentColor);
    CheckBox1->setChecked(o.SmartTabs == 1);
    CheckBox3->setChecked(o.SmartDelete == 1);
    CheckBox2->setChecked(o.AutoIndent == 1);
    CheckBox4->setChecked(o.TabIndent == 1);
    // The record holds the row, not the width shown: the rows start at 2, so a stored 2 selects
    // "4".
    ListBox1->setCurrentRow(o.TabWidth);
    (o.JavaDocStyle == 1 ? RadioButton2 : RadioButton1)->setChecked(true);
    (o.CommentStyle == 1 ? RadioButton4 : RadioButton3)->setChecked(true);
}

// The port and path dialogs both run through here, so a hook can answer for them without opening a
// window.
int TOptionsForm::Exec(QDialog& dialog) { return hooks_.ExecDialog ? hooks_.ExecDialog(dialog) : dialog.exec(); }

void TOptionsForm::ShowError(const QString& text)
{
    if (hooks_.ShowError)
        hooks_.ShowError(this, text);
    else
        QMessageBox::warning(this, windowTitle(), text);
}

void TOptionsForm::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

bool TOptionsForm::PortNumber(const QString& entry, int& number)
{
    // The digits after "COM" (from the fourth character on), as an integer;
    // what the port is may follow them ("COM2 — /dev/ttyUSB0").
    bool ok = false;
    // "COM2 — /dev/ttyUSB0" leaves "2 — /dev/ttyUSB0" after the cut, and the part before the first
    // space is "2". "AUTO" leaves "O", which fails, so callers skip that entry.
    number = entry.mid(3).trimmed().section(QChar(' '), 0, 0).toInt(&ok);
    return ok;
}

// Loads the compiler and debugger pages from the record, replacing whatever the widgets held; the
// editor page is not touched. DefaultClick also calls this to show the record again.
void TOptionsForm::FormShow()
{
    Classpath->setText(QString::fromStdString(Options.ClassPath));
    CompilerPath->setText(QString::fromStdString(Options.CompilerPath));

    SingleStep->setChecked(Options.SingleStep);
    debugComLevel->setText(QString::number(Options.debugComLevel));
    // The order must match the pointer array in OkClick and the names the boxes were built with,
    // since the index alone ties a flag to its box.
    const bool flags[10] = {Options.debugLinker,     Options.debugLineTranslate,  Options.debugStepping,
                            Options.debugClassLoader, Options.debugDataView,      Options.debugTOVFile,
                            Options.debugIgnoreEchoes, Options.debugZeroStackOffset, Options.debugLMNative,
                            Options.debugJVM2};
    for (int i = 0; i < 10; ++i)
        DebugFlags[i]->setChecked(flags[i]);

    SerialPort->clear();
    // AUTO takes index 0, so the port at list position i appears at combo index i + 1; OkClick
    // counts on this shift.
    SerialPort->addItem("AUTO");
    // Stays at AUTO when the stored debug port is not among the known ones.
    int selected = 0;
    for (int i = 0; i < Options.NumValidPorts && i < static_cast<int>(Options.ValidPorts.size()); ++i) {
        const int port = Options.ValidPorts[i];
        SerialPort->addItem(QString::fromStdString(PortDisplayName(port)));
        const std::string where = PortLocation(port);
        // The location goes into the tooltip of the entry just added, which is the last one.
        if (!where.empty())
            SerialPort->setItemData(SerialPort->count() - 1, QString::fromStdString(where), Qt::ToolTipRole);
        if (port == Options.DebugPort)
            selected = SerialPort->count() - 1;
    }
    SerialPort->setCurrentIndex(selected);

    // Asks for the keys held at this moment rather than those of the last event handled. A hook,
    // when set, answers instead.
    const bool ctrl = hooks_.CtrlHeld ? hooks_.CtrlHeld()
                                      : (QApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
    DebuggingGroup->setVisible(ctrl);
    Pages->setCurrentIndex(0);
}

// Returns false, with an error shown, when an entry does not parse; the caller then leaves the
// dialog open. On true the record has been filled and the save called.
bool TOptionsForm::OkClick()
{
    // Every entry that must be a number is read first, so that a bad one
    // leaves the whole record as it was and saves nothing.
    bool ok = false;
    const int comLevel = debugComLevel->text().trimmed().toInt(&ok);
    if (!ok) {
        ShowError(QString("'%1' is not a valid integer value for debugComLevel.").arg(debugComLevel->text()));
        // Index 1 is the Debugger page. It is turned to first so that the field to correct is on
        // the page in view.
        Pages->setCurrentIndex(1);
        debugComLevel->setFocus();
        return false;
    }
    std::vector<int> ports;
    // Starts after AUTO, which has no number, so ports[i - 1] belongs to combo entry i.
    for (int i = 1; i < SerialPort->count(); ++i) {
        int n = 0;
        if (!PortNumber(SerialPort->itemText(i), n)) {
            ShowError(QString("'%1' is not a valid port: a port is \"COM\" followed by its number.")
                          .arg(SerialPort->itemText(i)));
            Pages->setCurrentIndex(1);
            return false;
        }
        ports.push_back(n);
    }

    // Colours and tab width.
    Options.NumberColor = ColorBox3->SelectedColor();
    // The pairing of boxes and fields mirrors ShowEditorOptions.
    Options.StringColor = ColorBox4->SelectedColor();
    Options.JavaDocColor = ColorBox1->SelectedColor();
    Options.CommentColor = ColorBox2->SelectedColor();
    // With no row selected the old value stays; otherwise the row index is stored, as
    // ShowEditorOptions expects.
    Options.TabWidth = ListBox1->currentRow() < 0 ? Options.TabWidth : ListBox1->currentRow();
    // Editing options.
    Options.SmartTabs = CheckBox1->isChecked() ? 1 : 0;
    Options.AutoIndent = CheckBox2->isChecked() ? 1 : 0;
    Options.SmartDelete = CheckBox3->isChecked() ? 1 : 0;
    Options.TabIndent = CheckBox4->isChecked() ? 1 : 0;
    // Styles; they reach the shared highlighter together with the colours.
    Options.JavaDocStyle = RadioButton2->isChecked() ? 1 : 0;
    Options.CommentStyle = RadioButton4->isChecked() ? 1 : 0;
    // Runs after the colours and styles are stored, because the arguments are read from the
    // record. The hook takes the place of the view; with neither, the new values are only kept in
    // the record.
    if (hooks_.ApplyHighlighter)
        hooks_.ApplyHighlighter(Options.CommentColor, Options.CommentStyle == 1, Options.JavaDocColor,
                                Options.JavaDocStyle == 1, Options.NumberColor, Options.StringColor);
    else if (OptionsView* view = GetOptionsView())
        view->ApplyHighlighter(Options.CommentColor, Options.CommentStyle == 1, Options.JavaDocColor,
                               Options.JavaDocStyle == 1, Options.NumberColor, Options.StringColor);
    // The shared editor font.
    if (hooks_.EditorFont)
        hooks_.EditorFont(Options.JavaCodeFontName, Options.JavaCodeFontSize, Options.JavaCodeFontColor);
    // Paths.
    Options.ClassPath = Classpath->text().toStdString();
    Options.CompilerPath = CompilerPath->text().toStdString();
    // Debugging.
    Options.SingleStep = SingleStep->isChecked();
    Options.debugComLevel = comLevel;
    // Pointers to the fields, in the order FormShow uses, let one loop store all ten boxes.
    bool* flags[10] = {&Options.debugLinker,     &Options.debugLineTranslate,  &Options.debugStepping,
                       &Options.debugClassLoader, &Options.debugDataView,      &Options.debugTOVFile,
                       &Options.debugIgnoreEchoes, &Options.debugZeroStackOffset, &Options.debugLMNative,
                       &Options.debugJVM2};
    for (int i = 0; i < 10; ++i)
        *flags[i] = DebugFlags[i]->isChecked();
    // The port: entry 0 is AUTO.
    const int sel = SerialPort->currentIndex();
    // With COM1 and COM3 listed, index 2 stores ports[1], which is 3. AUTO at 0 and no selection
    // at -1 both store 0.
    Options.DebugPort = sel > 0 ? ports[sel - 1] : 0;
    // The known ports, at most 20.
    Options.NumValidPorts = std::min<int>(static_cast<int>(ports.size()), static_cast<int>(Options.ValidPorts.size()));
    // Slots past the new count keep their old numbers; the count is what marks them as unused.
    for (int i = 0; i < Options.NumValidPorts; ++i)
        Options.ValidPorts[i] = ports[i];
    // Saving comes last, once every field of the record has its new value.
    if (hooks_.SaveOptions)
        hooks_.SaveOptions();
    else
        ::SaveOptions();
    return true;
}

// Changes only the combo box; the record's ports follow when OkClick reads the entries back
// through PortNumber. A cancelled dialog leaves the list as it was.
void TOptionsForm::AutoClick()
{
    if (Exec(*choosePort_) != QDialog::Accepted)
        return;
    SerialPort->clear();
    SerialPort->addItem("AUTO");
    SerialPort->addItems(choosePort_->Entries());
    // The port chosen before may no longer be listed, so the choice goes back to AUTO.
    SerialPort->setCurrentIndex(0);
}

void TOptionsForm::DefaultClick()
{
    // The defaults are set and saved at once, not on OK, so pressing Cancel afterwards does not
    // bring the earlier settings back.
    if (hooks_.SetDefaultOptions)
        hooks_.SetDefaultOptions();
    else
        ::SetDefaultOptions();
    if (hooks_.SaveOptions)
        hooks_.SaveOptions();
    else
        ::SaveOptions();
    // Unlike the two calls above, this one has no fallback and is skipped when the hook is unset.
    if (hooks_.SaveDesktop)
        hooks_.SaveDesktop();
    AutoClick();
    FormShow();
}

void TOptionsForm::ClasspathBrowseClick()
{
    // Path has to be filled before the dialog runs, because the dialog splits it into its list on
    // show. After Cancel the class path here is unchanged.
    choosePath_->Path->setText(Classpath->text());
    if (Exec(*choosePath_) == QDialog::Accepted)
        Classpath->setText(choosePath_->Path->text());
}

void TOptionsForm::CompilerBrowseClick()
{
    QString file;
    // The hook replaces the whole file dialog and gets the current path to start from.
    if (hooks_.ChooseCompiler) {
        file = hooks_.ChooseCompiler(this, CompilerPath->text());
    } else {
        QFileDialog dialog(this, "Java Compiler Executable");
        dialog.setFileMode(QFileDialog::ExistingFile);
#ifdef _WIN32
        dialog.setNameFilter("Executable Files (*.exe)");
        dialog.setDefaultSuffix("exe");
        // Offers the usual file name here, while the other branch preselects the path already
        // entered.
        dialog.selectFile("jikes.exe");
#else
        dialog.setNameFilter("Executable Files (*)");
        dialog.selectFile(CompilerPath->text());
#endif
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            file = dialog.selectedFiles().first();
    }
    // An empty name means that nothing was chosen, and the old path stays. The conversion turns
    // "/" into "\" on Windows and changes nothing on systems that use "/".
    if (!file.isEmpty())
        CompilerPath->setText(QDir::toNativeSeparators(file));
}

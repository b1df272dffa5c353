/*
 * Edits the class path and port of one project in a dialog. SetProjectOptions must hand over the
 * options before the dialog runs; showing it then copies them into the controls through FormShow,
 * and only OkClick copies them back. Default and Browse change just the controls, so Cancel leaves
 * the project as it was. The options are borrowed and must live as long as the dialog uses them.
 */
#include "project/tproject_options_form.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/eerror.h"
#include "app/options.h"
#include "app/project_file.h"
#include "options/dialog_parts.h"
#include "options/tchoose_path.h"

// An editor made here has the dialog as parent and goes with it; one handed in stays with its
// owner.
TProjectOptionsForm::TProjectOptionsForm(QWidget* parent, TChoosePath* choosePath)
    : QDialog(parent), choosePath_(choosePath ? choosePath : new TChoosePath(this))
{
    setObjectName("ProjectOptionsForm");
    setWindowTitle("Project Options");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(371, 326);

    auto* top = new QVBoxLayout(this);
    Pages = new QTabWidget(this);

    auto* compiler = new QWidget;
    auto* cLay = new QVBoxLayout(compiler);
    // PathGroup fills in Classpath and ClasspathBrowse, which are null until then, so it has to
    // come before their first use below.
    cLay->addWidget(PathGroup("Classpath", "Enter the path to the root of the Java class library.", compiler,
                              Classpath, ClasspathBrowse));
    Classpath->setObjectName("Classpath");
    cLay->addStretch();
    Pages->addTab(compiler, "Compiler");

    auto* debugger = new QWidget;
    auto* dLay = new QVBoxLayout(debugger);
    dLay->addWidget(new QLabel("Serial Port", debugger));
    auto* row = new QHBoxLayout;
    SerialPort = new QComboBox(debugger);
    SerialPort->setObjectName("SerialPort");
    SerialPort->setToolTip("COM port the debug cable is connected to.");
    // The list index is what DebugPort holds, one less than the number shown: index 0 is COM1 and
    // index 9 is COM10.
    for (int i = 1; i <= 10; ++i)
        SerialPort->addItem(QString("COM%1").arg(i));
    AutoButton = new QPushButton("Auto", debugger);
    // The project's port is kept in the project file only; the device link
    // always takes the global port, so there is nothing to search for here.
    AutoButton->setEnabled(false);
    AutoButton->setToolTip("The device link uses the port of the global options");
    row->addWidget(SerialPort, 1);
    row->addWidget(AutoButton);
    dLay->addLayout(row);
    dLay->addStretch();
    Pages->addTab(debugger, "Debugger");
    top->addWidget(Pages, 1);

    // This call sets the three button pointers, so the connections to them must follow it.
    AddDefaultOkCancel(*this, *top, DefaultButton, OkButton, CancelButton);

    connect(ClasspathBrowse, &QToolButton::clicked, this, &TProjectOptionsForm::BrowseClick);
    connect(DefaultButton, &QPushButton::clicked, this, &TProjectOptionsForm::DefaultClick);
    // OkClick only stores the values and accept() closes the dialog. In this order the options are
    // up to date when exec() returns Accepted.
    connect(OkButton, &QPushButton::clicked, this, [this] {
        OkClick();
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

int TProjectOptionsForm::exec()
{
    // Without options the dialog is not shown at all (the show routine reports it).
    if (!options_) {
        // Called only for its report here. With options set, FormShow runs from showEvent instead,
        // once the dialog is shown.
        FormShow();
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void TProjectOptionsForm::showEvent(QShowEvent* event)
{
    // This covers a dialog opened by show() rather than exec(). The reject is queued because the
    // window is still in the middle of being shown; it closes when the event loop gets control.
    if (!FormShow())
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    QDialog::showEvent(event);
}

bool TProjectOptionsForm::FormShow()
{
    if (!options_) {
        EError(ecIDE, 1, 35).Report();
        return false;
    }
    Classpath->setText(QString::fromStdString(options_->Classpath));
    // A port outside the list selects nothing: with ten entries, 2 shows COM3 while 12 and -1 both
    // leave the box empty.
    SerialPort->setCurrentIndex(options_->DebugPort >= 0 && options_->DebugPort < SerialPort->count()
                                    ? options_->DebugPort
                                    : -1);
    Pages->setCurrentIndex(0);
    return true;
}

void TProjectOptionsForm::OkClick()
{
    if (!options_)
        return;
    options_->Classpath = Classpath->text().toStdString();
    options_->DebugPort = SerialPort->currentIndex();
}

void TProjectOptionsForm::DefaultClick()
{
    // Only the controls change, so the project keeps its values until OK. The class path comes
    // from a new project's options, while the port goes straight to the first entry, COM1.
    const TProjectOptions fresh = NewProjectOptions();
    Classpath->setText(QString::fromStdString(fresh.Classpath));
    SerialPort->setCurrentIndex(0);
}

void TProjectOptionsForm::BrowseClick()
{
    // The editor may be shared with the options dialog and still hold that dialog's path, so its
    // text is set before each run.
    choosePath_->Path->setText(Classpath->text());
    const int result = ExecDialog ? ExecDialog(*choosePath_) : choosePath_->exec();
    // The edited path goes into the control, not into the project; it still needs OK in this
    // dialog.
    if (result == QDialog::Accepted)
        Classpath->setText(choosePath_->Path->text());
}

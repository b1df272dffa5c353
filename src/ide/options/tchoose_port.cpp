/*
 * Edits the known ports as a list of display names. FormShow fills the list from the shared
 * Options record at each show; Delete and Auto change only the list, and the caller reads the
 * result through Entries. Adding a remote location also calls the port map at once, before OK is
 * pressed. UpdateActions follows the edit line and the selection to decide whether Add and Delete
 * can be clicked.
 */
#include "options/tchoose_port.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

#include "app/options.h"
#include "app/port_list.h"
#include "device/remote_port_location.h"

namespace {

// One or two digits: a port number.
bool IsPortNumber(const QString& text)
{
    // Static, so that one expression object serves a check that runs at each text change. "7" and
    // "12" match; an empty text, "123" and "-1" do not.
    static const QRegularExpression digits("^[0-9]{1,2}$");
    return digits.match(text).hasMatch();
}

// A remote port's location that parses.
bool IsRemoteLocation(const QString& text)
{
    // Parse needs somewhere to put its results, but only its verdict is used here.
    RemotePortLocation where;
    std::string error;
    return RemotePortLocation::Parse(text.toStdString(), where, error);
}

} // namespace

TChoosePort::TChoosePort(QWidget* parent) : QDialog(parent)
{
    setObjectName("ChoosePort");
    setWindowTitle("Edit Port List");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(300, 168);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Known ports:", this), 0, 0);
    PortList = new QListWidget(this);
    PortList->setObjectName("PortList");
    grid->addWidget(PortList, 1, 0, 4, 1);
    grid->addWidget(new QLabel("Com #", this), 0, 1);
    ComNumber = new QLineEdit(this);
    ComNumber->setObjectName("ComNumber");
    // A port number, or the location of a serial port on another machine.
    ComNumber->setPlaceholderText("n or rfc2217://host:port");
    ComNumber->setToolTip("A port number, or rfc2217://host:port for a serial port served over the network");
    grid->addWidget(ComNumber, 1, 1);
    AddButton = new QPushButton("Add", this);
    DeleteButton = new QPushButton("Delete", this);
    AutoButton = new QPushButton("Auto", this);
    OkButton = new QPushButton("OK", this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    grid->addWidget(AddButton, 2, 1);
    grid->addWidget(DeleteButton, 3, 1);
    grid->addWidget(AutoButton, 4, 1);
    grid->addWidget(OkButton, 5, 0);
    grid->addWidget(CancelButton, 5, 1);

    connect(AddButton, &QPushButton::clicked, this, &TChoosePort::AddClick);
    connect(DeleteButton, &QPushButton::clicked, this, &TChoosePort::DeleteClick);
    connect(AutoButton, &QPushButton::clicked, this, &TChoosePort::AutoClick);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ComNumber, &QLineEdit::textChanged, this, &TChoosePort::UpdateActions);
    connect(PortList, &QListWidget::itemSelectionChanged, this, &TChoosePort::UpdateActions);
    // No signal has fired yet, so the first button states are set by hand.
    UpdateActions();
}

QStringList TChoosePort::Entries() const
{
    QStringList out;
    for (int i = 0; i < PortList->count(); ++i)
        out << PortList->item(i)->text();
    return out;
}

void TChoosePort::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TChoosePort::FormShow()
{
    PortList->clear();
    // The count says how many slots are in use; the size test keeps a larger count from reading
    // past the end of the container.
    for (int i = 0; i < Options.NumValidPorts && i < static_cast<int>(Options.ValidPorts.size()); ++i)
        PortList->addItem(QString::fromStdString(PortDisplayName(Options.ValidPorts[i])));
    UpdateActions();
}

void TChoosePort::UpdateActions()
{
    DeleteButton->setEnabled(!PortList->selectedItems().isEmpty());
    const QString text = ComNumber->text().trimmed();
    AddButton->setEnabled(IsPortNumber(text) || IsRemoteLocation(text));
}

void TChoosePort::AddClick()
{
    const QString number = ComNumber->text().trimmed();
    if (IsRemoteLocation(number)) {
        // The port map numbers the location (and keeps the number) like a device it finds.
        if (const int n = AddPortLocation(number.toStdString()); n > 0)
            PortList->addItem(QString::fromStdString(PortDisplayName(n)));
        return;
    }
    if (!IsPortNumber(number))
        return;
    bool isNumber = false;
    const int n = number.toInt(&isNumber);
    // "07" becomes 7 and gets the display name of port 7, while "0" is not above zero and is
    // listed as "COM0".
    PortList->addItem(isNumber && n > 0 ? QString::fromStdString(PortDisplayName(n)) : "COM" + number);
}

void TChoosePort::DeleteClick()
{
    // This is a separate list of pointers, so taking rows out of the widget does not disturb the
    // loop.
    const auto selected = PortList->selectedItems();
    for (QListWidgetItem* item : selected)
        delete PortList->takeItem(PortList->row(item));
    UpdateActions();
}

void TChoosePort::AutoClick()
{
    // The ports found replace the list rather than join it, so entries added by hand go too.
    PortList->clear();
    for (const PortEntry& p : ListPorts())
        PortList->addItem(QString::fromStdString(PortDisplayName(p)));
    UpdateActions();
}

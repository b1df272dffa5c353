#include "options/tchoose_port.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "app/options.h"
#include "app/port_list.h"

TChoosePort::TChoosePort(QWidget* parent) : QDialog(parent)
{
    setObjectName("ChoosePort");
    setWindowTitle("Edit Port List");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(167, 168);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Known ports:", this), 0, 0);
    PortList = new QListWidget(this);
    PortList->setObjectName("PortList");
    grid->addWidget(PortList, 1, 0, 4, 1);
    grid->addWidget(new QLabel("Com #", this), 0, 1);
    ComNumber = new QLineEdit(this);
    ComNumber->setObjectName("ComNumber");
    ComNumber->setMaxLength(2);
    ComNumber->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,2}"), ComNumber));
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
    for (int i = 0; i < Options.NumValidPorts && i < static_cast<int>(Options.ValidPorts.size()); ++i)
        PortList->addItem(QString::fromStdString(PortDisplayName(Options.ValidPorts[i])));
    UpdateActions();
}

void TChoosePort::UpdateActions()
{
    DeleteButton->setEnabled(!PortList->selectedItems().isEmpty());
    AddButton->setEnabled(!ComNumber->text().isEmpty());
}

void TChoosePort::AddClick()
{
    const QString number = ComNumber->text().trimmed();
    if (number.isEmpty())
        return;
    bool isNumber = false;
    const int n = number.toInt(&isNumber);
    PortList->addItem(isNumber && n > 0 ? QString::fromStdString(PortDisplayName(n)) : "COM" + number);
}

void TChoosePort::DeleteClick()
{
    const auto selected = PortList->selectedItems();
    for (QListWidgetItem* item : selected)
        delete PortList->takeItem(PortList->row(item));
    UpdateActions();
}

void TChoosePort::AutoClick()
{
    PortList->clear();
    for (const PortEntry& p : ListPorts())
        PortList->addItem(QString::fromStdString(PortDisplayName(p)));
    UpdateActions();
}

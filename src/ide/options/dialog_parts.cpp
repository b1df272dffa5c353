/*
 * Builds the group boxes and the button row that the options dialogs place in their layouts, and
 * hands the new widgets back through reference parameters so that the caller can name them and
 * connect their signals. Nothing is connected here.
 */
#include "options/dialog_parts.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

QGroupBox* BoldGroup(const QString& title, QWidget* parent)
{
    auto* g = new QGroupBox(title, parent);
    g->setStyleSheet("QGroupBox { font-weight: bold; }");
    return g;
}

// Whatever edit and browse pointed to before is overwritten; both new widgets belong to the group.
// The label spans the two columns of row 0, above the edit and its button in row 1.
QGroupBox* PathGroup(const QString& title, const QString& label, QWidget* parent, QLineEdit*& edit,
                     QToolButton*& browse)
{
    QGroupBox* group = BoldGroup(title, parent);
    auto* lay = new QGridLayout(group);
    auto* text = new QLabel(label, group);
    text->setStyleSheet("font-weight: normal;");
    text->setWordWrap(true);
    edit = new QLineEdit(group);
    edit->setStyleSheet("font-weight: normal;");
    browse = new QToolButton(group);
    browse->setText("...");
    lay->addWidget(text, 0, 0, 1, 2);
    lay->addWidget(edit, 1, 0);
    lay->addWidget(browse, 1, 1);
    return group;
}

void AddDefaultOkCancel(QDialog& dialog, QBoxLayout& layout, QPushButton*& defaultButton, QPushButton*& ok,
                        QPushButton*& cancel)
{
    auto* buttons = new QHBoxLayout;
    defaultButton = new QPushButton("Default", &dialog);
    defaultButton->setToolTip("Reset all options to default values");
    ok = new QPushButton("OK", &dialog);
    ok->setDefault(true);
    cancel = new QPushButton("Cancel", &dialog);
    buttons->addWidget(defaultButton);
    // The stretch takes the spare width, which keeps Default at the left and pushes OK and Cancel
    // to the right.
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout.addLayout(buttons);
}

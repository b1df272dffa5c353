#pragma once
// Pieces the global and the project options dialogs share: the class-path group and the Default/OK/Cancel row.

class QBoxLayout;
class QDialog;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QString;
class QToolButton;
class QWidget;

// A group with a bold caption whose label and edit stay in the normal weight.
QGroupBox* BoldGroup(const QString& title, QWidget* parent);

// A bold group holding a label over an edit with a "..." browse button at its right.
QGroupBox* PathGroup(const QString& title, const QString& label, QWidget* parent, QLineEdit*& edit,
                     QToolButton*& browse);

// Default (left, with its hint), OK (the default button) and Cancel, added below the pages.
void AddDefaultOkCancel(QDialog& dialog, QBoxLayout& layout, QPushButton*& defaultButton, QPushButton*& ok,
                        QPushButton*& cancel);

/*
 * Edits a semicolon-separated path as a list. On show, FormShow splits the text of the hidden Path
 * edit into PathList; the buttons then change only the list, and OkClick joins it back into Path,
 * so a cancelled dialog leaves Path as the caller set it. EnableButtons ties the edit line to the
 * list: clicking an entry, typing and browsing each open a different set of Add, Replace and
 * Delete, and a finished action closes all three.
 */
#include "options/tchoose_path.h"

#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TChoosePath::TChoosePath(QWidget* parent) : QDialog(parent)
{
    setObjectName("ChoosePath");
    setWindowTitle("Choose Path");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(396, 272);
    setSizeGripEnabled(true);

    auto* top = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    grid->addWidget(new QLabel("Ordered path search list:", panel), 0, 0, 1, 2);
    PathList = new QListWidget(panel);
    PathList->setObjectName("PathList");
    grid->addWidget(PathList, 1, 0);
    auto* upDown = new QVBoxLayout;
    UpButton = new QToolButton(panel);
    UpButton->setArrowType(Qt::UpArrow);
    UpButton->setObjectName("UpButton");
    DownButton = new QToolButton(panel);
    DownButton->setArrowType(Qt::DownArrow);
    DownButton->setObjectName("DownButton");
    upDown->addWidget(UpButton);
    upDown->addWidget(DownButton);
    upDown->addStretch();
    grid->addLayout(upDown, 1, 1);
    EditPath = new QLineEdit(panel);
    EditPath->setObjectName("EditPath");
    BrowseButton = new QToolButton(panel);
    BrowseButton->setText("...");
    BrowseButton->setObjectName("BrowseButton");
    grid->addWidget(EditPath, 2, 0);
    grid->addWidget(BrowseButton, 2, 1);
    auto* editButtons = new QHBoxLayout;
    AddButton = new QPushButton("Add", panel);
    ReplaceButton = new QPushButton("Replace", panel);
    DeleteButton = new QPushButton("Delete", panel);
    editButtons->addWidget(AddButton);
    editButtons->addWidget(ReplaceButton);
    editButtons->addWidget(DeleteButton);
    editButtons->addStretch();
    grid->addLayout(editButtons, 3, 0, 1, 2);
    grid->setRowStretch(1, 1);
    top->addWidget(panel, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OkButton = new QPushButton("OK", this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    top->addLayout(buttons);

    Path = new QLineEdit(this);
    Path->setObjectName("Path");
    Path->setVisible(false);

    ChooseDirectory = [](QWidget* owner) { return QFileDialog::getExistingDirectory(owner, "Choose a directory"); };

    // A click copies the entry to the edit line and offers Delete alone; Replace opens once a key
    // is released in the edit line.
    connect(PathList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        EditPath->setText(item->text());
        EnableButtons(false, false, true);
    });
    EditPath->installEventFilter(this);
    connect(BrowseButton, &QToolButton::clicked, this, &TChoosePath::BrowseClick);
    connect(AddButton, &QPushButton::clicked, this, &TChoosePath::AddClick);
    connect(ReplaceButton, &QPushButton::clicked, this, &TChoosePath::ReplaceClick);
    connect(DeleteButton, &QPushButton::clicked, this, &TChoosePath::DeleteClick);
    connect(UpButton, &QToolButton::clicked, this, &TChoosePath::UpClick);
    connect(DownButton, &QToolButton::clicked, this, &TChoosePath::DownClick);
    connect(OkButton, &QPushButton::clicked, this, &TChoosePath::OkClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList TChoosePath::SplitPath(const QString& path)
{
    // Taken from the end: the text after the last ";" goes to the top of the
    // list and the text is cut before that ";", until nothing is left. So a
    // leading ";" ends the loop and adds no entry.
    QStringList entries;
    // For ";a;;b" the passes take "b", then an empty text, then "a", and the rest is then empty,
    // which gives "a", "", "b". An empty path gives no entries at all.
    QString rest = path;
    while (!rest.isEmpty()) {
        const int cut = rest.lastIndexOf(';');
        entries.prepend(rest.mid(cut + 1));
        rest = cut < 0 ? QString() : rest.left(cut);
    }
    return entries;
}

void TChoosePath::showEvent(QShowEvent* event)
{
    FormShow();
    // Centred on the screen rather than on the dialog that opened it.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
}

// Starts over from Path at each show, so list edits left from an earlier cancelled run are gone.
void TChoosePath::FormShow()
{
    EnableButtons(false, false, false);
    PathList->clear();
    EditPath->clear();
    PathList->addItems(SplitPath(Path->text()));
}

bool TChoosePath::eventFilter(QObject* watched, QEvent* event)
{
    // Text set from code does not pass here, which lets BrowseClick and a click in the list choose
    // their own button states.
    if (watched == EditPath && event->type() == QEvent::KeyRelease)
        EnableButtons(true, true, false);
    return QDialog::eventFilter(watched, event);
}

void TChoosePath::EnableButtons(bool add, bool replace, bool del)
{
    AddButton->setEnabled(add);
    ReplaceButton->setEnabled(replace);
    DeleteButton->setEnabled(del);
}

void TChoosePath::BrowseClick()
{
    // An unset chooser counts as a cancelled one: both give an empty text, and the edit line and
    // the buttons stay as they were.
    const QString dir = ChooseDirectory ? ChooseDirectory(this) : QString();
    if (dir.isEmpty())
        return;
    EditPath->setText(QDir::toNativeSeparators(dir));
    EnableButtons(true, false, false);
}

void TChoosePath::AddClick()
{
    // An empty edit line adds nothing but still closes the buttons. Duplicates are accepted, since
    // the order and content of the list are the user's.
    if (!EditPath->text().isEmpty())
        PathList->addItem(EditPath->text());
    EnableButtons(false, false, false);
}

void TChoosePath::ReplaceClick()
{
    // An item can be current without being selected, so both are tested before it is changed.
    QListWidgetItem* item = PathList->currentItem();
    if (!EditPath->text().isEmpty() && item && item->isSelected())
        item->setText(EditPath->text());
    EnableButtons(false, false, false);
}

void TChoosePath::DeleteClick()
{
    QListWidgetItem* item = PathList->currentItem();
    if (item && item->isSelected()) {
        // takeItem only removes the row and passes the item's ownership to the caller, hence the
        // delete.
        delete PathList->takeItem(PathList->row(item));
        EditPath->clear();
    }
    EnableButtons(false, false, false);
}

void TChoosePath::MoveSelected(int delta)
{
    QListWidgetItem* item = PathList->currentItem();
    if (!item || !item->isSelected())
        return;
    const int row = PathList->row(item);
    const int to = row + delta;
    if (to < 0 || to >= PathList->count())
        return;
    // With the item taken out first, the target index counts in the shortened list, which fits
    // both directions: moving row 1 of three down leaves two rows and inserts at 2, the end.
    PathList->takeItem(row);
    PathList->insertItem(to, item);
    PathList->setFocus();
    // Taking the item out lost its place as the current, selected one. Restoring both lets
    // repeated clicks keep moving the same entry.
    PathList->setCurrentItem(item);
    item->setSelected(true);
}

void TChoosePath::UpClick() { MoveSelected(-1); }
void TChoosePath::DownClick() { MoveSelected(+1); }

void TChoosePath::OkClick()
{
    // Path is written before accept, so the caller finds the new text when the dialog returns.
    // Empty entries survive as neighbouring separators: "a", "", "b" becomes "a;;b".
    QStringList entries;
    for (int i = 0; i < PathList->count(); ++i)
        entries << PathList->item(i)->text();
    Path->setText(entries.join(';'));
    accept();
}

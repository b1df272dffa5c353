/*
 * Builds the search window in code and turns its buttons into SearchRequested signals that carry a
 * mode. It neither searches nor hides itself: the receiver of the signal reads the public controls
 * and, for ModeClose, hides the window. The window and its texts and options therefore survive a
 * close and serve the next search.
 */
#include "search/tsearch_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Makes a titled box with two radio buttons and hands them back through the pointer references,
// which is how the constructor fills its members. Radio buttons with the same parent exclude each
// other, so each pair needs its own box.
QGroupBox* RadioGroup(const QString& title, QRadioButton*& first, const QString& firstText,
                      QRadioButton*& second, const QString& secondText, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* lay = new QVBoxLayout(box);
    first = new QRadioButton(firstText, box);
    second = new QRadioButton(secondText, box);
    // The first button of a pair is the default, so a new window searches forwards, in the entire
    // scope, from the cursor.
    first->setChecked(true);
    lay->addWidget(first);
    lay->addWidget(second);
    return box;
}

}  // namespace

TSearchForm::TSearchForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("SearchForm");
    setWindowTitle("Find and Replace");
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(375, 190);

    auto* top = new QVBoxLayout(this);
    auto* texts = new QGridLayout;
    SearchText = new QLineEdit(this);
    SearchText->setObjectName("SearchText");
    ReplacementText = new QLineEdit(this);
    ReplacementText->setObjectName("ReplacementText");
    texts->addWidget(new QLabel("Text to Find:", this), 0, 0);
    texts->addWidget(SearchText, 0, 1);
    texts->addWidget(new QLabel("Replace With:", this), 1, 0);
    texts->addWidget(ReplacementText, 1, 1);
    top->addLayout(texts);

    auto* groups = new QGridLayout;
    auto* options = new QGroupBox("Options", this);
    auto* optLay = new QVBoxLayout(options);
    CaseSensitive = new QCheckBox("Case sensitive", options);
    CaseSensitive->setObjectName("CaseSensitive");
    WholeWords = new QCheckBox("Whole words only", options);
    WholeWords->setObjectName("WholeWords");
    optLay->addWidget(CaseSensitive);
    optLay->addWidget(WholeWords);
    groups->addWidget(options, 0, 0);
    groups->addWidget(RadioGroup("Direction", Forwards, "Forwards", Backwards, "Backwards", this), 0, 1);
    groups->addWidget(RadioGroup("Scope", EntireFile, "Entire scope", SelectionOnly, "Selection only", this), 1, 0);
    groups->addWidget(RadioGroup("Origin", FromCursor, "From cursor", FromStart, "From first line", this), 1, 1);
    // The names can be set only after the RadioGroup calls above, since these pointers are null
    // until then.
    Forwards->setObjectName("Forwards");
    Backwards->setObjectName("Backwards");
    EntireFile->setObjectName("EntireFile");
    SelectionOnly->setObjectName("SelectionOnly");
    FromCursor->setObjectName("FromCursor");
    FromStart->setObjectName("FromStart");
    top->addLayout(groups);

    auto* buttons = new QHBoxLayout;
    Find = new QPushButton("Find", this);
    Replace = new QPushButton("Replace", this);
    ReplaceAll = new QPushButton("Replace All", this);
    Close = new QPushButton("Close", this);
    Find->setObjectName("Find");
    Replace->setObjectName("Replace");
    ReplaceAll->setObjectName("ReplaceAll");
    Close->setObjectName("Close");
    // Enter in a text field presses the default button, so it starts a find and not a replacement.
    Find->setDefault(true);
    for (QPushButton* b : {Find, Replace, ReplaceAll, Close})
        buttons->addWidget(b);
    top->addLayout(buttons);

    connect(Find, &QPushButton::clicked, this, [this] { emit SearchRequested(ModeFind); });
    connect(Replace, &QPushButton::clicked, this, [this] { emit SearchRequested(ModeReplace); });
    connect(ReplaceAll, &QPushButton::clicked, this, [this] { emit SearchRequested(ModeReplaceAll); });
    connect(Close, &QPushButton::clicked, this, [this] { emit SearchRequested(ModeClose); });
}

void TSearchForm::showEvent(QShowEvent* event)
{
    // On each show the old text is selected, so typing replaces it while Enter searches for it
    // again. Raising a window that is already visible brings no show event and leaves focus and
    // selection alone.
    QDialog::showEvent(event);
    SearchText->setFocus();
    SearchText->selectAll();
}

// QDialog calls this for Escape and also when the window is closed from its title bar. The base
// method is deliberately not called: the window stays visible until the receiver of ModeClose
// hides it, so every way of closing takes the same path.
void TSearchForm::reject() { emit SearchRequested(ModeClose); }

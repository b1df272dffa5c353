/*
 * Builds a dialog of three read-only text fields, one above the other with bold labels at their
 * left, and fills them from the error catalogue. The constructor makes the widgets, lays them out
 * and then fixes the size. The fields stay empty until ShowKey looks up an entry, and a later
 * ShowKey replaces the texts, so one dialog can serve several errors in turn.
 */
#include "terror_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/error_catalogue.h"

namespace {
QPlainTextEdit* MakeMemo(QWidget* parent, const char* name)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Three memos of this minimum take 123 of the 183 pixels of height, which leaves 60 for the
    // button row, margins and spacing.
    memo->setMinimumSize(257, 41);
    return memo;
}

QLabel* MakeLabel(QWidget* parent, const char* text)
{
    auto* label = new QLabel(QLatin1String(text), parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}
}  // namespace

TErrorWindow::TErrorWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ErrorWindow"));
    setWindowTitle(QStringLiteral("ErrorWindow"));
    ShortMessage = MakeMemo(this, "ShortMessage");
    ProblemMessage = MakeMemo(this, "ProblemMessage");
    SolutionMessage = MakeMemo(this, "SolutionMessage");

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(this, "Error"), 0, 0);
    grid->addWidget(ShortMessage, 0, 1);
    grid->addWidget(MakeLabel(this, "Description"), 1, 0);
    grid->addWidget(ProblemMessage, 1, 1);
    grid->addWidget(MakeLabel(this, "Solution"), 2, 0);
    grid->addWidget(SolutionMessage, 2, 1);

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // A dialog of fixed size: 342 by 183 where the texts fit, larger only
    // where the platform's fonts need it.
    layout->activate();
    // Width and height are compared separately: a hint of 360 by 170 gives a dialog of 360 by 183.
    const QSize least = minimumSizeHint();
    setFixedSize(std::max(342, least.width()), std::max(183, least.height()));
}

void TErrorWindow::ShowKey(int category, int number)
{
    const ErrorDisplayText text = LookupErrorForDisplay(category, number);
    // Set as plain text, so characters such as < in a catalogue text appear as they are and are
    // not read as markup.
    ShortMessage->setPlainText(QString::fromStdString(text.message));
    ProblemMessage->setPlainText(QString::fromStdString(text.problem));
    SolutionMessage->setPlainText(QString::fromStdString(text.solution));
}

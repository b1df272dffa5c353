// The progress window of the build and download jobs.

#include "build/tprogress_form.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>

TProgressForm::TProgressForm(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(QStringLiteral("Progress"));
    setFixedSize(171, 88);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, 100);
    ProgressBar->setGeometry(8, 8, 153, 16);
    ProgressBar->setTextVisible(false);

    ProgressText = new QLineEdit(this);
    ProgressText->setGeometry(8, 32, 153, 21);
    ProgressText->setReadOnly(true);
    ProgressText->setFrame(false);
    ProgressText->setFocusPolicy(Qt::NoFocus);
    QPalette palette = ProgressText->palette();
    // The read-only field takes the button colour as its background, so it looks like a label and
    // not like an input.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    ProgressText->setPalette(palette);
    QFont bold = ProgressText->font();
    bold.setBold(true);
    ProgressText->setFont(bold);

    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setGeometry(48, 56, 75, 25);
    Cancel->setDefault(true);
    connect(Cancel, &QPushButton::clicked, this, &TProgressForm::CancelClick);
}

void TProgressForm::ShowCentred()
{
    // Half the window's size is taken from the parent's centre: at 171 by 88, a centre of (500,
    // 400) puts the corner at (415, 356). Without a parent no position is set.
    if (QWidget* p = parentWidget()) {
        const QPoint centre = p->geometry().center();
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    }
    show();
    Cancel->setFocus();
}

void TProgressForm::SetStepText(const QString& text) { ProgressText->setText(text); }

QString TProgressForm::StepText() const { return ProgressText->text(); }

void TProgressForm::CancelClick()
{
    // OnCancel may be unset; calling an empty std::function would throw.
    if (OnCancel)
        OnCancel();
}

void TProgressForm::closeEvent(QCloseEvent* event)
{
    // Unlike Escape, closing hides the window at once. The ignored event keeps Qt from closing it
    // as well.
    hide();
    CancelClick();
    event->ignore();
}

// QDialog::reject is not called, since it would hide the dialog.
void TProgressForm::reject() { CancelClick(); }

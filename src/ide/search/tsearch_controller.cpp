#include "search/tsearch_controller.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include "app/eerror.h"
#include "search/tsearch_form.h"

TSearchController::TSearchController(QWidget* owner, PageAccessor page, HasPage hasPage)
    : QObject(owner), form_(new TSearchForm(owner)), page_(std::move(page)), hasPage_(std::move(hasPage))
{
    connect(form_, &TSearchForm::SearchRequested, this, &TSearchController::SetModeAndSearch);
}

TSearchController::~TSearchController() = default;

void TSearchController::FindAndReplaceExecute()
{
    if (!hasPage_())
        return;
    if (QWidget* owner = qobject_cast<QWidget*>(parent()); owner && !form_->isVisible()) {
        // Centred on the main window.
        const QRect r = owner->frameGeometry();
        form_->move(r.center() - QPoint(form_->width() / 2, form_->height() / 2));
    }
    form_->show();
    form_->raise();
    form_->activateWindow();
}

void TSearchController::FindAgainExecute()
{
    if (!hasPage_())
        return;
    SetModeAndSearch(TSearchForm::ModeFind);
}

void TSearchController::SetModeAndSearch(int mode)
{
    searchMode_ = mode;
    SearchReplaceExecute();
}

TSearchOptions TSearchController::OptionsFromForm() const
{
    TSearchOptions o;
    o.replace = searchMode_ == TSearchForm::ModeReplace;
    o.replaceAll = searchMode_ == TSearchForm::ModeReplaceAll;
    o.matchCase = form_->CaseSensitive->isChecked();
    o.wholeWord = form_->WholeWords->isChecked();
    o.selectedOnly = form_->SelectionOnly->isChecked();
    o.backwards = form_->Backwards->isChecked();
    o.entireScope = form_->FromStart->isChecked();
    return o;
}

void TSearchController::SearchReplaceExecute()
{
    // Closing needs no page: the window must close also after the last page went.
    if (searchMode_ == TSearchForm::ModeClose) {
        form_->hide();
        return;
    }
    try {
        QsciScintilla* editor = page_();
        if (!editor)
            throw EError(ecIDE, 1, 54);
        const QString text = form_->SearchText->text();
        if (text.isEmpty())
            return;
        SearchReplace(*editor, text, form_->ReplacementText->text(), OptionsFromForm());
    } catch (const EError& e) {
        e.Report();
    }
}

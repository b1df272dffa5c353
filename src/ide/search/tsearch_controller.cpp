/*
 * Turns the window's find commands and the search form's buttons into one SearchReplace call on
 * the page shown. Find Again and the buttons go through SetModeAndSearch, which stores the mode
 * first because SearchReplaceExecute and OptionsFromForm read it from searchMode_. The search form
 * is created on demand by Form(), so each use must go through that method and not through form_.
 */
#include "search/tsearch_controller.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include "app/eerror.h"
#include "search/tsearch_form.h"

TSearchController::TSearchController(QWidget* owner, PageAccessor page, HasPage hasPage)
    : QObject(owner), page_(std::move(page)), hasPage_(std::move(hasPage))
{
}

TSearchForm* TSearchController::Form() const
{
    // Not on the path of the first window: made when first wanted.
    if (!form_) {
        // form_ is mutable, but connect needs a non-const receiver for the slot, hence the cast.
        auto* self = const_cast<TSearchController*>(this);
        form_ = new TSearchForm(qobject_cast<QWidget*>(parent()));
        connect(form_, &TSearchForm::SearchRequested, self, &TSearchController::SetModeAndSearch);
    }
    return form_;
}

TSearchController::~TSearchController() = default;

void TSearchController::FindAndReplaceExecute()
{
    if (!hasPage_())
        return;
    // Only a hidden window is centred; one already open stays where the user moved it.
    if (QWidget* owner = qobject_cast<QWidget*>(parent()); owner && !Form()->isVisible()) {
        // Centred on the main window.
        const QRect r = owner->frameGeometry();
        Form()->move(r.center() - QPoint(Form()->width() / 2, Form()->height() / 2));
    }
    Form()->show();
    Form()->raise();
    Form()->activateWindow();
}

void TSearchController::FindAgainExecute()
{
    if (!hasPage_())
        return;
    // If the search window was never opened, Form() makes it hidden with an empty text, and the
    // search ends without touching the page.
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
    o.matchCase = Form()->CaseSensitive->isChecked();
    o.wholeWord = Form()->WholeWords->isChecked();
    o.selectedOnly = Form()->SelectionOnly->isChecked();
    o.backwards = Form()->Backwards->isChecked();
    // Forwards, EntireFile and FromCursor are not read: each is the unchecked state of its partner
    // in an exclusive pair.
    o.entireScope = Form()->FromStart->isChecked();
    return o;
}

void TSearchController::SearchReplaceExecute()
{
    // Closing needs no page: the window must close also after the last page went.
    if (searchMode_ == TSearchForm::ModeClose) {
        Form()->hide();
        return;
    }
    try {
        // The page is asked for before the text, so a missing page is reported even when there is
        // nothing to find.
        QsciScintilla* editor = page_();
        if (!editor)
            throw EError(ecIDE, 1, 54);
        const QString text = Form()->SearchText->text();
        if (text.isEmpty())
            return;
        SearchReplace(*editor, text, Form()->ReplacementText->text(), OptionsFromForm());
    } catch (const EError& e) {
        e.Report();
    }
}

#pragma once
// TSearchController: the main window's find-and-replace commands over the search window and the page shown.

#include <QObject>
#include <functional>

#include "search/search_replace.h"

class QsciScintilla;
class QWidget;
class TSearchForm;

class TSearchController : public QObject {
    Q_OBJECT
public:
    // The page accessor returns the editor of the page shown, or raises IDE 1
    // with 54 when no page is open (the main window's ActiveDocument rule).
    // hasPage tells whether a page is open without raising.
    using PageAccessor = std::function<QsciScintilla*()>;
    using HasPage = std::function<bool()>;

    TSearchController(QWidget* owner, PageAccessor page, HasPage hasPage);
    ~TSearchController() override;

    // The search window, made at its first use.
    TSearchForm* Form() const;
    int SearchMode() const { return searchMode_; }

    // "Find and Replace...": with a page open, shows the search window (not modal).
    void FindAndReplaceExecute();
    // "Find Again" (F3): with a page open, a find with the window's current
    // text and options, whether the window is shown or not.
    void FindAgainExecute();
    // The search routine: reads the search mode and the window's controls.
    // Errors are reported as a status line.
    void SearchReplaceExecute();
    // The search window's buttons.
    void SetModeAndSearch(int mode);

    // The window's controls turned into search options for the current mode.
    TSearchOptions OptionsFromForm() const;

private:
    mutable TSearchForm* form_ = nullptr;
    PageAccessor page_;
    HasPage hasPage_;
    int searchMode_ = 0;
};

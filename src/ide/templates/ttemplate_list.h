#pragma once
// TTemplateList: the small list of code templates shown over the main window; a click inserts one.

#include <QListWidget>
#include <functional>

class QsciScintilla;

class TTemplateList : public QListWidget {
    Q_OBJECT
public:
    // page: the editor of the page shown; it raises IDE 1 with 54 when no page is open.
    using PageAccessor = std::function<QsciScintilla*()>;

    TTemplateList(QWidget* mainWindow, PageAccessor page);

    // "Show Code Templates": with a page open, shows the list at its fixed place.
    void ShowCodeTemplatesExecute(bool pageOpen);
    // Hides the list (a click on the main window's upper tool bar).
    void HideTemplateList() { hide(); }
    // Hides the list on every mouse press on widget (the upper tool bar).
    void HideOnClicksOf(QWidget* widget);
    // The click on an entry: hides the list and inserts the selected template.
    void SelectTemplate();

    // Rows that show at once.
    static constexpr int kVisibleRows = 5;
    // Sizes the list to whole rows of its font and to its longest entry.
    void FitToEntries();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape closes the list, Enter inserts the entry the arrows picked.
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FocusPage();

    PageAccessor page_;
};

// "Insert Template": with a page open, appends the new-file skeleton to it.
void InsertTemplateExecute(QsciScintilla* pageOrNull);

#include "templates/ttemplate_list.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

#include "app/ccode_templates.h"
#include "app/eerror.h"
#include "templates/template_insert.h"

#include <Qsci/qsciscintilla.h>

TTemplateList::TTemplateList(QWidget* mainWindow, PageAccessor page)
    : QListWidget(mainWindow), page_(std::move(page))
{
    setObjectName("TemplateList");
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (const std::string& name : CCodeTemplates::Names())
        addItem(QString::fromStdString(name));
    FitToEntries();
    hide();
    connect(this, &QListWidget::itemClicked, this, [this] { SelectTemplate(); });
}

void TTemplateList::FitToEntries()
{
    // A fixed pixel size cut the last row and the longer entries in any font
    // but the one it was made for.
    ensurePolished();
    const int frame = 2 * frameWidth();
    const int row = std::max(sizeHintForRow(0), fontMetrics().height());
    const int height = kVisibleRows * row + frame;
    const int width = std::max(177, sizeHintForColumn(0) + frame + verticalScrollBar()->sizeHint().width());
    // Fixed place over the main window's client area.
    setGeometry(72, 128, width, height);
}

void TTemplateList::ShowCodeTemplatesExecute(bool pageOpen)
{
    if (!pageOpen)
        return;
    FitToEntries();
    show();
    raise();
    // The keys go to the list while it shows.
    setFocus(Qt::PopupFocusReason);
}

void TTemplateList::changeEvent(QEvent* event)
{
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FitToEntries();
}

void TTemplateList::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        hide();
        FocusPage();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (currentItem() && currentItem()->isSelected())
            SelectTemplate();
        return;
    case Qt::Key_Down:
    case Qt::Key_Up:
        // The list shows with nothing picked: the first arrow picks the first
        // (or, going up, the last) entry.
        if (selectedItems().isEmpty() && count() > 0) {
            setCurrentRow(event->key() == Qt::Key_Down ? 0 : count() - 1);
            return;
        }
        QListWidget::keyPressEvent(event);
        return;
    default:
        QListWidget::keyPressEvent(event);
    }
}

void TTemplateList::FocusPage()
{
    try {
        if (QsciScintilla* editor = page_())
            editor->setFocus();
    } catch (const EError&) {
        // No page open: nothing to give the keys back to.
    }
}

void TTemplateList::HideOnClicksOf(QWidget* widget) { widget->installEventFilter(this); }

bool TTemplateList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        hide();
    return QListWidget::eventFilter(watched, event);
}

void TTemplateList::SelectTemplate()
{
    try {
        QsciScintilla* editor = page_();
        if (!editor)
            throw EError(ecIDE, 1, 54);
        hide();
        InsertTemplateAtCaret(*editor, currentRow());
        editor->setFocus();
    } catch (const EError& e) {
        e.Report();
    }
}

void InsertTemplateExecute(QsciScintilla* pageOrNull)
{
    if (pageOrNull)
        AppendSkeleton(*pageOrNull);
}

#include "templates/ttemplate_list.h"

#include <QEvent>

#include "app/code_templates.h"
#include "app/eerror.h"
#include "templates/template_insert.h"

TTemplateList::TTemplateList(QWidget* mainWindow, PageAccessor page)
    : QListWidget(mainWindow), page_(std::move(page))
{
    setObjectName("TemplateList");
    // Fixed place over the client area; five rows of 13 pixels show.
    setGeometry(72, 128, 177, 69);
    setUniformItemSizes(true);
    for (const std::string& name : CCodeTemplates::Names())
        addItem(QString::fromStdString(name));
    hide();
    connect(this, &QListWidget::itemClicked, this, [this] { SelectTemplate(); });
}

void TTemplateList::ShowCodeTemplatesExecute(bool pageOpen)
{
    if (!pageOpen)
        return;
    show();
    raise();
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
    } catch (const EError& e) {
        e.Report();
    }
}

void InsertTemplateExecute(QsciScintilla* pageOrNull)
{
    if (pageOrNull)
        AppendSkeleton(*pageOrNull);
}

// The options, project, template, search, print and service commands joined to the real main window.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/options.h"
#include "app/project_file.h"
#include "editor_form.h"
#include "ide_prompter.h"
#include "project/tdocument_project.h"
#include "search/tsearch_controller.h"
#include "search/tsearch_form.h"
#include "services/ide_services.h"
#include "status_list.h"
#include "templates/ttemplate_list.h"
#include "zorv_source.h"

namespace {

// Answers every question with No and shows no dialog.
class QuietPrompter : public TIdePrompter {
public:
    QMessageBox::StandardButton Question(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons) override
    {
        return QMessageBox::No;
    }
    void Message(QWidget*, const QString&, const QString& text, QMessageBox::Icon) override { messages << text; }
    int ExecDialog(QDialog&) override { return QDialog::Rejected; }
    QStringList messages;
};

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

class IdeServicesTest : public QObject {
    Q_OBJECT
    QuietPrompter prompter;
    std::unique_ptr<TEditorForm> form;
    TIdeServices services;
    QTemporaryDir dir;

    void run(ActionId id)
    {
        form->ActionList1Update();
        QAction* a = form->action(id);
        QVERIFY2(a->isEnabled(), qPrintable(a->text()));
        a->trigger();
    }

private slots:
    void init()
    {
        Options = tOptions();
        Options.ClassPath = dir.path().toStdString();
        TEditorFormServices s;
        s.prompter = &prompter;
        form = std::make_unique<TEditorForm>(s);
        services = InstallIdeServices(*form);
        form->show();
    }
    void cleanup() { form.reset(); }

    void everyCommandHasItsHandler()
    {
        for (ActionId id : {ActionId::InsertTemplate, ActionId::Print, ActionId::SaveDesktop, ActionId::FindAndReplace,
                            ActionId::FindAgain, ActionId::ShowCodeTemplates, ActionId::OpenClass,
                            ActionId::MakeProject, ActionId::SelectProject, ActionId::ProjectOptions,
                            ActionId::GlobalOptions, ActionId::OpenHelp, ActionId::About})
            QVERIFY2(form->IsActionAvailable(id), qPrintable(form->action(id)->text()));
        QCOMPARE(form->TemplateList, static_cast<QListWidget*>(services.templates));
    }

    void projectFileLoadsWithItsPageAndMakeProjectWrites()
    {
        TProjectOptions stored;
        stored.MainFile = dir.filePath("Blink.java").toStdString();
        stored.OptionsFile = dir.filePath("Blink.cpf").toStdString();
        stored.Classpath = "/project/lib";
        const std::vector<uint8_t> bytes = WriteProjectFile(stored);
        WriteFile(dir.filePath("Blink.cpf"), QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
        WriteFile(dir.filePath("Blink.java"), "public class Blink {}\n");
        WriteFile(dir.filePath("Other.java"), "public class Other {}\n");

        form->OpenOrActivate(dir.filePath("Blink.java"));
        CZORVSource* blink = form->ActiveEditor();
        QVERIFY(blink && ProjectOptionsOf(blink));
        QCOMPARE(form->ProjectSource, blink);
        QCOMPARE(services.BuildClassPath(), std::string("/project/lib"));

        form->OpenOrActivate(dir.filePath("Other.java"));
        QVERIFY(!ProjectOptionsOf(form->ActiveEditor()));
        run(ActionId::MakeProject);
        QVERIFY(QFile::exists(dir.filePath("Other.cpf")));
        QCOMPARE(form->ProjectSource, blink);  // the active project stays
    }

    void templatesAndFindAgainOnTheShownPage()
    {
        CZORVSource* page = form->ActiveEditor();
        QVERIFY(page);
        page->setText("x\n");
        page->setCursorPosition(0, 0);
        run(ActionId::InsertTemplate);
        QCOMPARE(page->lines(), 1 + 25 + 1);
        run(ActionId::ShowCodeTemplates);
        QVERIFY(services.templates->isVisible());

        services.search->Form()->SearchText->setText("MyClass");
        page->setCursorPosition(0, 0);
        run(ActionId::FindAgain);
        QCOMPARE(page->selectedText(), QString("MyClass"));
    }

    void findWithNoPageReportsInternalError54()
    {
        services.search->Form()->SearchText->setText("x");
        form->CloseDocument(0);
        QCOMPARE(form->DocumentCount(), 0);
        services.search->SetModeAndSearch(TSearchForm::ModeFind);
        const QStringList lines = form->StatusList->Lines();
        QVERIFY2(!lines.isEmpty() && lines.last().contains("Internal IDE error (54)."), qPrintable(lines.join('\n')));
    }
};

QTEST_MAIN(IdeServicesTest)
#include "ide_services_test.moc"

// The options, project, template, search, print and service commands joined to the real main window.
#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/options.h"
#include "app/project_file.h"
#include "teditor_form.h"
#include "tide_prompter.h"
#include "project/tdocument_project.h"
#include "search/tsearch_controller.h"
#include "search/tsearch_form.h"
#include "services/ide_services.h"
#include "tstatus_list.h"
#include "templates/ttemplate_list.h"
#include "czorv_source.h"
#include "tzorv_tab_control.h"

namespace {

// Answers every question with No and shows no dialog.
class QuietPrompter : public TIdePrompter {
public:
    QMessageBox::StandardButton Question(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons) override
    {
        return QMessageBox::No;
    }
    // Keeps the text and drops the caption. No box opens, so no test waits for a click.
    void Message(QWidget*, const QString&, const QString& text, QMessageBox::Icon) override { messages << text; }
    // Rejected makes a command that opens a dialog go on as if the user had cancelled it.
    int ExecDialog(QDialog&) override { return QDialog::Rejected; }
    QStringList messages;
};

// The file is closed and its bytes are flushed when f leaves scope, so a page opened afterwards
// reads the whole content. A failed QVERIFY returns from this helper alone: the calling test is
// marked as failed but goes on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

// Tests get a new main window with the services installed on it, while the global Options record
// is reset in init. The folder lives as long as the test object, so files written by one test are
// still there in the next. That is why the tests use different file names: a leftover .cpf beside
// a page would change how the page opens.
class IdeServicesTest : public QObject {
    Q_OBJECT
    QuietPrompter prompter;
    // Declared after the prompter it points to, so it is destroyed before it.
    std::unique_ptr<TEditorForm> form;
    TIdeServices services;
    QTemporaryDir dir;

    // Brings the enabled states up to date before it looks at them, so a command that is off for
    // the current page fails here under its own text instead of in a later check.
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
        // Reset before the window is built, so no setting of an earlier test reaches it. The class
        // path becomes the test folder, which the project tests can tell apart from a project's
        // own class path.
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
        // The template list is made at its first use, then the window shows it.
        QVERIFY(!form->findChild<TTemplateList*>());
        // This call to templates() makes the list, so the check that no list exists has to come
        // before it. The cast brings the pointer to the type of the window's field for the
        // comparison.
        QCOMPARE(form->TemplateList, static_cast<QListWidget*>(services.templates()));
        QCOMPARE(services.templates(), form->findChild<TTemplateList*>());
    }

    void projectFileLoadsWithItsPageAndMakeProjectWrites()
    {
        // The project file has to be on disk before its page opens, because opening Blink.java is
        // what loads Blink.cpf from the same folder.
        TProjectOptions stored;
        stored.MainFile = dir.filePath("Blink.java").toStdString();
        stored.OptionsFile = dir.filePath("Blink.cpf").toStdString();
        stored.Classpath = "/project/lib";
        const std::vector<uint8_t> bytes = WriteProjectFile(stored);
        // The length is passed explicitly because the bytes are binary and may contain zeros.
        WriteFile(dir.filePath("Blink.cpf"), QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
        WriteFile(dir.filePath("Blink.java"), "public class Blink {}\n");
        WriteFile(dir.filePath("Other.java"), "public class Other {}\n");

        form->OpenOrActivate(dir.filePath("Blink.java"));
        CZORVSource* blink = form->ActiveEditor();
        QVERIFY(blink && ProjectOptionsOf(blink));
        QCOMPARE(form->ProjectSource(), blink);
        // The project's class path wins over the global one, which init set to the test folder.
        QCOMPARE(services.BuildClassPath(), std::string("/project/lib"));

        form->OpenOrActivate(dir.filePath("Other.java"));
        // Other.java has no .cpf beside it yet, so its page carries no project options until
        // MakeProject runs.
        QVERIFY(!ProjectOptionsOf(form->ActiveEditor()));
        run(ActionId::MakeProject);
        QVERIFY(QFile::exists(dir.filePath("Other.cpf")));
        QCOMPARE(form->ProjectSource(), blink);  // the active project stays
    }

    void damagedProjectFileIsReportedAndThePageOpensWithoutIt()
    {
        // The length is given because the zero bytes inside would end a C string early: 3 bytes,
        // 15 letters, a zero and 4 letters make 23.
        const QByteArray damaged("\xFF\x0A\x00TPROJECTOPTIONS\x00junk", 23);
        WriteFile(dir.filePath("Bad.cpf"), damaged);
        WriteFile(dir.filePath("Bad.java"), "public class Bad {}\n");
        form->OpenOrActivate(dir.filePath("Bad.java"));
        CZORVSource* page = form->ActiveEditor();
        QVERIFY(page && page->FileName() == dir.filePath("Bad.java").toStdString());
        QVERIFY(!ProjectOptionsOf(page));
        QVERIFY(!form->ProjectSource());
        const QStringList lines = form->StatusList->Lines();
        QVERIFY2(!lines.isEmpty() && lines.last().contains("Error loading the project file."), qPrintable(lines.join('\n')));
        // The page is closed before the file is read back, so a write at closing time would show
        // up as well. The damaged file must keep its bytes.
        QVERIFY(form->CloseDocument(form->TabOf(page)));
        QFile f(dir.filePath("Bad.cpf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), damaged);
    }

    void selectProjectMovesTheActiveProjectAndItsTabImage()
    {
        WriteFile(dir.filePath("A.java"), "public class A {}\n");
        WriteFile(dir.filePath("B.java"), "public class B {}\n");
        form->OpenOrActivate(dir.filePath("A.java"));
        run(ActionId::MakeProject);
        CZORVSource* a = form->ActiveEditor();
        form->OpenOrActivate(dir.filePath("B.java"));
        run(ActionId::MakeProject);
        CZORVSource* b = form->ActiveEditor();
        // A became the active project when it was made. Making B a project gives B options of its
        // own but leaves A active.
        QCOMPARE(form->ProjectSource(), a);
        QCOMPARE(form->EditorTab->ShownImageIndex(form->TabOf(a)), TEditorForm::kImageProjectSource);
        QCOMPARE(form->EditorTab->ShownImageIndex(form->TabOf(b)), TEditorForm::kImageProjectPage);
        // SelectProject acts on the shown page, which is B, and the two tab images change places.
        run(ActionId::SelectProject);
        QCOMPARE(form->ProjectSource(), b);
        QCOMPARE(form->EditorTab->ShownImageIndex(form->TabOf(a)), TEditorForm::kImageProjectPage);
        QCOMPARE(form->EditorTab->ShownImageIndex(form->TabOf(b)), TEditorForm::kImageProjectSource);
        // B was made without a class path of its own being set, so the build uses the global one.
        QCOMPARE(services.BuildClassPath(), Options.ClassPath);
    }

    void droppedFilesOpenAsTabsInOrderAndTheLastHasTheFocus()
    {
        QList<QUrl> urls;
        for (const char* name : {"One.java", "Two.java", "Three.java"}) {
            WriteFile(dir.filePath(name), "class X {}\n");
            urls << QUrl::fromLocalFile(dir.filePath(name));
        }
        // Keyboard focus is given only in an active window, and the last check needs it.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QMimeData data;
        data.setUrls(urls);
        // The events go straight to the editor's viewport, the widget that lies under the mouse in
        // a real drop.
        QWidget* target = form->ActiveEditor()->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QCOMPARE(form->DocumentCount(), 3);  // the untouched Untitled.java gave way
        for (int i = 0; i < 3; ++i)
            QCOMPARE(QString::fromStdString(form->Document(i)->FileName()), urls[i].toLocalFile());
        QCOMPARE(form->ActiveEditor(), form->Document(2));
        // Focus may arrive through the event loop, so this check is repeated for a while instead
        // of made once.
        QTRY_VERIFY(form->Document(2)->hasFocus());
    }

    void templatesAndFindAgainOnTheShownPage()
    {
        CZORVSource* page = form->ActiveEditor();
        QVERIFY(page);
        page->setText("x\n");
        page->setCursorPosition(0, 0);
        run(ActionId::InsertTemplate);
        // The text "x" with its line end counts as two lines, the second one empty. The template
        // adds 25, which gives 27.
        QCOMPARE(page->lines(), 1 + 25 + 1);
        run(ActionId::ShowCodeTemplates);
        QVERIFY(services.templates()->isVisible());

        // The page held just "x" before, so the match must come from the inserted template. The
        // cursor goes back to the start so that the match lies ahead of it.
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
        // Called on the controller directly, so the enabled state of the menu command plays no
        // part.
        services.search->SetModeAndSearch(TSearchForm::ModeFind);
        const QStringList lines = form->StatusList->Lines();
        QVERIFY2(!lines.isEmpty() && lines.last().contains("Internal IDE error (54)."), qPrintable(lines.join('\n')));
    }
};

QTEST_MAIN(IdeServicesTest)
#include "ide_services_test.moc"

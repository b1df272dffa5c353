// Window services: Open Class at Cursor, help lookup, Save Desktop and its restore, About, dropped files.
#include <QDir>
#include <QDockWidget>
#include <QMainWindow>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <Qsci/qsciscintilla.h>

#include "app/eerror.h"
#include "app/memory_settings_store.h"
#include "app/options.h"
#include "app/options_store.h"
#include "app/options_view.h"
#include "app/status.h"
#include "platform/version_text.h"
#include "services/desktop_layout.h"
#include "services/help.h"
#include "services/thelp_window.h"
#include "services/open_class.h"
#include "services/tfile_drop_handler.h"
#include "services/tsplash_form.h"

namespace {

// QFile does not create missing folders, so the path is made first. It returns void because
// QVERIFY needs a plain return.
void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("class Foo {}\n");
}

class RecordingSink : public StatusSink {
public:
    void AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo>) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// The view the settings load places the windows through.
class PlacementView : public OptionsView {
public:
    // A pointer left null means that this window does not exist; a test sets only the ones whose
    // placement it wants to see.
    QWidget *main = nullptr, *debug = nullptr, *message = nullptr;
    void ShowEditorOptions(const tOptions&) override {}
    void ApplyHighlighter(uint32_t, bool, uint32_t, bool, uint32_t, uint32_t) override {}
    void ApplyEditorFont(const std::string&, int, uint32_t) override {}
    // The only override that does something: it passes the loaded placement on to the windows. The
    // others are empty because these tests look at geometry alone.
    void ApplyPlacement(const TDesktopPlacement& p) override { ApplyDesktopPlacement(p, main, debug, message); }
    void DisconnectSerialPort() override {}
};

}  // namespace

// There is no init or cleanup here. Each test builds what it needs, and the tests that use the
// global Options assign it first.
class ServicesTest : public QObject {
    Q_OBJECT
private slots:
    void openClassFindsTheFirstMatchDepthFirstIgnoringCase()
    {
        QTemporaryDir dir;
        const QString cp1 = dir.filePath("cp1"), cp2 = dir.filePath("cp2"), cp3 = dir.filePath("cp3");
        Touch(cp1 + "/Bar.java");
        Touch(cp1 + "/sub/Foo.class");
        Touch(cp2 + "/a/b/foo.JAVA");
        Touch(cp3 + "/Foo.java");
        QsciScintilla editor;
        editor.setText("  Foo x = new Foo();\n");
        editor.setCursorPosition(0, 3);
        QStringList opened;
        QList<int> activated;
        TOpenClassContext ctx;
        // The empty entry between the two semicolons must be passed over. cp1 holds only
        // Foo.class, which is no source, so the search goes on to cp2 and finds foo.JAVA two
        // folders down. The exact Foo.java in cp3 comes too late.
        ctx.classPath = cp1 + ";;" + cp2 + ";" + cp3;
        ctx.OpenOrActivate = [&](const QString& p) { opened << p; };
        ctx.Activate = [&](int tab) { activated << tab; };
        QVERIFY(OpenClassAtCursor(editor, ctx));
        QCOMPARE(opened, QStringList{QDir::toNativeSeparators(cp2 + "/a/b/foo.JAVA")});

        // An open page of that name comes first (first in tab order).
        opened.clear();
        ctx.openFileNames = {"/w/Other.java", "/w/FOO.java", "/v/Foo.java"};
        QVERIFY(OpenClassAtCursor(editor, ctx));
        // Tabs count from 0. FOO.java in tab 1 matches without regard to case and comes before
        // Foo.java in tab 2, so the class path is not used.
        QCOMPARE(activated, QList<int>{1});
        QVERIFY(opened.isEmpty());

        // A selection is the word, trimmed; a word found nowhere opens nothing.
        ctx.openFileNames.clear();
        editor.setText("x  Bar  y\nQux\n");
        // Columns 1 to 7 hold two spaces, Bar and one more space, which is why the word has to be
        // trimmed.
        editor.setSelection(0, 1, 0, 7);
        QCOMPARE(WordAtCursor(editor), QString("Bar"));
        QVERIFY(OpenClassAtCursor(editor, ctx));
        QCOMPARE(opened.last(), QDir::toNativeSeparators(cp1 + "/Bar.java"));
        editor.setCursorPosition(1, 1);
        QVERIFY(!OpenClassAtCursor(editor, ctx));
    }

    void classSearchSurvivesFolderLinkLoops()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath("root");
        QDir().mkpath(root + "/inner");
        // The link leads back to root, so following it blindly would go through inner and loop
        // again without end.
        QVERIFY(QFile::link(root, root + "/inner/loop"));
        // A name that is not there forces a walk through the whole tree; a match could end the
        // search before it meets the loop.
        QCOMPARE(FindClassSource(root, "Absent.java"), QString());
        Touch(root + "/inner/Present.java");
        QVERIFY(FindClassSource(root, "present.java").endsWith("Present.java"));
    }

    void helpOpensTheDocIndex()
    {
        QTemporaryDir exe;
        const QStringList candidates = HelpIndexCandidates(exe.path());
        QCOMPARE(candidates.first(), QDir::cleanPath(exe.path() + "/doc/index.html"));
        // Beside the program comes first.
        Touch(exe.filePath("doc/index.html"));
        QCOMPARE(FindHelpIndex(exe.path()), QDir::cleanPath(exe.filePath("doc/index.html")));
        // With the copy beside the program gone, the lookup has to fall back to its other
        // candidates.
        QFile::remove(exe.filePath("doc/index.html"));
        // From the build tree the source tree's pages are found.
        const QString found = FindHelpIndex(exe.path());
        QVERIFY2(found.endsWith("/doc/index.html") && QFileInfo(found).isFile(), qPrintable(found));
        QString shown;
        // The launcher reports success by returning true, which ends the call. When it returns
        // false and no third argument is given, the call throws, as checked below.
        OpenHelpExecute(exe.path(), [&](const QString& f) { shown = f; return true; });
        QCOMPARE(shown, found);
        // No launcher and no window: the cause, not a missing file.
        try {
            OpenHelpExecute(exe.path(), [](const QString&) { return false; });
            QFAIL("no error");
        } catch (const EError& e) {
            QCOMPARE(e.Number(), 3);
            QVERIFY2(QString::fromStdString(e.ReportText()).contains("no program that opens it"),
                     e.ReportText().c_str());
        }
    }

    void helpShowsItsPagesInAWindowWhenNoLauncherOpensThem()
    {
        QTemporaryDir exe;
        QDir().mkpath(exe.filePath("doc"));
        QFile page(exe.filePath("doc/index.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body><h1>Corvane help</h1><a href=\"more.html\">more</a></body></html>");
        // Closed before the page is opened, so that the buffered text is on disk when the window
        // reads it.
        page.close();
        QWidget main;
        THelpWindow window(&main);
        // The launcher refuses, so the third argument is called with the page's path.
        OpenHelpExecute(exe.path(), [](const QString&) { return false; },
                        [&](const QString& file) { window.ShowPage(file); });
        QVERIFY(window.isVisible());
        QVERIFY(window.Browser()->toPlainText().contains("Corvane help"));
        QCOMPARE(window.Browser()->source(), QUrl::fromLocalFile(QDir::cleanPath(exe.filePath("doc/index.html"))));
        // A page that cannot be read names the reason.
        window.hide();
        try {
            window.ShowPage(exe.filePath("doc"));  // a folder
            QFAIL("no error");
        } catch (const EError& e) {
            QCOMPARE(e.Number(), 3);
            QVERIFY(!window.isVisible());
        }
    }

    // Qt pairs this with the test of the same name without _data and runs that test once per row.
    // The column name must match the one in QFETCH.
    void saveDesktopThenRestartRestoresThePlacements_data()
    {
        QTest::addColumn<bool>("savedBefore");
        QTest::newRow("after the first options OK") << true;
        QTest::newRow("first start, nothing saved yet") << false;
    }
    void saveDesktopThenRestartRestoresThePlacements()
    {
        QFETCH(bool, savedBefore);
        MemorySettingsStore store;
        Options = tOptions();
        Options.Loaded = true;
        if (savedBefore)
            SaveOptions(store);  // a complete store

        QWidget main, debug, message;
        // All twelve numbers of the three windows differ, so a swapped field or a swapped window
        // would be noticed.
        main.setGeometry(30, 40, 700, 500);
        debug.setGeometry(740, 41, 373, 337);
        message.setGeometry(741, 400, 380, 260);
        main.show();
        debug.show();
        message.show();
        // Read back after show, because the window system may move or resize a window. The
        // expected values are what the windows really have when they are saved.
        const QRect m = main.geometry(), d = debug.geometry(), g = message.geometry();
        QVERIFY(SaveDesktopExecute(store, &main, &debug, &message));

        // The next start: new windows, then the settings load puts them back.
        QWidget main2, debug2, message2;
        PlacementView view;
        view.main = &main2;
        view.debug = &debug2;
        view.message = &message2;
        OptionsEnvironment env;
        env.appDir = "/opt/ide";
        // Hands the stored placement to view, whose ApplyPlacement moves the new windows.
        LoadOptions(store, env, &view);
        QCOMPARE(main2.geometry(), m);
        QCOMPARE(debug2.geometry(), d);
        QCOMPARE(message2.geometry(), g);

        // Windows that do not exist yet keep the placement the load gave them.
        const TDesktopPlacement p = CurrentDesktopPlacement(&main2, nullptr, nullptr, DesktopPlacement);
        // No debug window was passed, so this value comes from DesktopPlacement, the fallback
        // argument, as the load left it.
        QCOMPARE(p.debug.left, d.left());
    }

    // A window docked into the main window has its area relative to it: the
    // restore (a floating window) puts it back where it was on the screen.
    void aDockedWindowComesBackWhereItWasOnTheScreen()
    {
        MemorySettingsStore store;
        Options = tOptions();
        Options.Loaded = true;
        SaveOptions(store);
        QMainWindow main;
        main.setCentralWidget(new QWidget);
        auto* dock = new QDockWidget(&main);
        dock->setWidget(new QWidget);
        main.addDockWidget(Qt::RightDockWidgetArea, dock);
        main.setGeometry(200, 150, 700, 500);
        main.show();
        // The docking layout and the position on the screen can be relied on only after the window
        // has appeared.
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(!dock->isFloating());
        // geometry() of a docked window counts from its parent, so its corner is converted to
        // screen coordinates.
        const QRect onScreen(dock->mapToGlobal(QPoint(0, 0)), dock->size());
        // Guards the test itself: if both corners were the same, saving the wrong one would go
        // unnoticed.
        QVERIFY(onScreen.topLeft() != dock->geometry().topLeft());
        // The dock is passed as the message window, and there is no debug window to save.
        QVERIFY(SaveDesktopExecute(store, &main, nullptr, dock));

        QWidget message2;
        PlacementView view;
        view.message = &message2;
        OptionsEnvironment env;
        env.appDir = "/opt/ide";
        LoadOptions(store, env, &view);
        QCOMPARE(message2.geometry(), onScreen);
    }

    void aboutShowsTheVersionAndClosesOnAClick()
    {
        QWidget mainWindow;
        TSplashForm about(&mainWindow);
        QCOMPARE(about.windowTitle(), QString("About the Corvane IDE"));
        QCOMPARE(about.size(), QSize(299, 179));
        const QString line = "Version: " + QString::fromStdString(GetVersionText()) + " for Vorla version $5x";
        QVERIFY(!GetVersionText().empty());
        QCOMPARE(TSplashForm::VersionLine(), line);
        QCOMPARE(about.VersionLabel->text(), line);
        QCOMPARE(about.VersionShadow->text(), line);
        // The shadow is the same text placed one pixel to the right and below the label.
        QCOMPARE(about.VersionShadow->pos(), about.VersionLabel->pos() + QPoint(1, 1));
        about.show();
        // The click lands on the picture, a child of the form, and must still close the form as
        // accepted.
        QTest::mouseClick(about.Picture, Qt::LeftButton);
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }

    void droppedFilesOpenInOrder()
    {
        RecordingSink sink;
        StatusSink* previous = SetStatusSink(&sink);
        QWidget window;
        auto* child = new QWidget(&window);
        window.show();
        QStringList opened;
        int after = 0;
        // The opener throws for one of the four files. The handler must report that file and go on
        // with the rest, so B and C still open.
        TFileDropHandler drops(&window, [&](const QString& f) {
            if (f.endsWith("bad.java"))
                throw EError(ecIDE, 2, f.toStdString());
            opened << f;
        }, [&] { ++after; });

        QMimeData data;
        data.setUrls({QUrl::fromLocalFile("/p/A.java"), QUrl::fromLocalFile("/p/bad.java"),
                      QUrl::fromLocalFile("/p/B.java"), QUrl::fromLocalFile("/p/C.java")});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The events go to the child and not to the window the handler was built for, so drops on
        // inner widgets must be caught as well. sendEvent delivers them directly, without a real
        // drag.
        QApplication::sendEvent(child, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(child, &drop);
        QCOMPARE(opened, QStringList({QDir::toNativeSeparators("/p/A.java"), QDir::toNativeSeparators("/p/B.java"),
                                      QDir::toNativeSeparators("/p/C.java")}));
        QCOMPARE(sink.lines.size(), size_t(1));
        // The second callback runs once per drop, not once per file.
        QCOMPARE(after, 1);

        // Text that is no file is left to the widget it lands on.
        QMimeData text;
        text.setText("hello");
        QDropEvent textDrop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(child, &textDrop);
        QCOMPARE(after, 1);
        // sink is a local object, so the previous sink must be back in place before the function
        // ends.
        SetStatusSink(previous);
    }
};

QTEST_MAIN(ServicesTest)
#include "services_test.moc"

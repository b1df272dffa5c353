// A second start of corvane-ide hands its files to the running window and ends without one.
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/ccommand_tokenizer.h"
#include "teditor_form.h"
#include "ide_test_support.h"
#include "platform/single_instance.h"
#include "czorv_source.h"
#include "tzorv_tab_control.h"

class HandOffTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSettings> settings;
    std::unique_ptr<TestPrompter> prompter;
    std::unique_ptr<TEditorForm> form;
    std::unique_ptr<SingleInstance> first;
    QTemporaryDir dir;
    QString name;
    int round = 0;

    // Runs the real program as a second start; true when it ended by itself with 0.
    bool SecondStart(const QStringList& arguments, const QString& workingFolder)
    {
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CORVANE_INSTANCE_NAME", name);
        // Should the hand-off fail, the copy must not wait for a user.
        env.insert("CORVANE_IDE_QUIT_AFTER_SHOW", "1");
        env.insert("CORVANE_SETTINGS_FILE", dir.filePath("second.ini"));
        second.setProcessEnvironment(env);
        second.setWorkingDirectory(workingFolder);
        second.start(CORVANE_IDE_EXE, arguments);
        if (!second.waitForStarted(10000))
            return false;
        QDeadlineTimer deadline(20000);
        while (second.state() != QProcess::NotRunning && !deadline.hasExpired())
            QTest::qWait(10);  // keeps our side of the socket served meanwhile
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished();
            return false;
        }
        const QByteArray out = second.readAllStandardOutput();
        // A copy that showed a window prints its start-up figures.
        return second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0 && !out.contains("first-paint");
    }

private slots:
    void init()
    {
        settings = std::make_unique<TestSettings>();
        prompter = std::make_unique<TestPrompter>();
        TEditorFormServices services;
        services.prompter = prompter.get();
        form = std::make_unique<TEditorForm>(services);
        name = QString("corvane-handoff-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++round);
        first = std::make_unique<SingleInstance>(name);
        QCOMPARE(first->Start(QString()), SingleInstance::Role::First);
        connect(first.get(), &SingleInstance::CommandLineReceived, form.get(),
                [this](const QString& raw, const QString& folder) { form->HandOffReceived(raw, folder); });
    }
    void cleanup()
    {
        first.reset();
        form.reset();
        settings.reset();
    }

    void secondStartOpensBothFilesInTheRunningWindow()
    {
        QVERIFY(QDir(dir.path()).mkpath("with space"));
        const QString one = dir.filePath("with space/One.java");
        for (const QString& f : {one, dir.filePath("Two.java")}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("class X {}\n");
        }
        // "Two.java" is relative to the second start's folder, not to ours.
        QVERIFY(SecondStart({one, "Two.java"}, dir.path()));
        QTRY_COMPARE(form->DocumentCount(), 2);
        QCOMPARE(QString::fromStdString(form->Document(0)->FileName()), QFileInfo(one).absoluteFilePath());
        QCOMPARE(QString::fromStdString(form->Document(1)->FileName()),
                 QFileInfo(dir.filePath("Two.java")).absoluteFilePath());
        QCOMPARE(form->EditorTab->tabText(0), QString("One.java"));
        QVERIFY(prompter->messages.isEmpty());
        QVERIFY(form->isVisible());  // the running window comes forward
    }

    void secondStartWithoutFilesOpensNothing()
    {
        QVERIFY(SecondStart({}, dir.path()));
        QTest::qWait(50);
        QCOMPARE(form->DocumentCount(), 1);
        QCOMPARE(form->EditorTab->tabText(0), QString("Untitled.java"));
    }

    void optionsOfASecondStartAreFileNames()
    {
        // The hand-off opens words; it does not act on options.
        QVERIFY(SecondStart({"-t"}, dir.path()));
        QTRY_COMPARE(prompter->messages, QStringList{"Error: File not found"});
        QCOMPARE(form->DocumentCount(), 1);
    }

    void secondStartBeforeTheFirstListensWaitsForItAndHandsOver()
    {
        // The IDE listens only once its window is out; a start in that gap
        // must neither become a second first nor lose its files.
        first = std::make_unique<SingleInstance>(name + "-later");
        name += "-later";
        QCOMPARE(first->Start(QString(), 3000, SingleInstance::Listening::Later), SingleInstance::Role::First);
        QVERIFY(!first->IsListening());
        connect(first.get(), &SingleInstance::CommandLineReceived, form.get(),
                [this](const QString& raw, const QString& folder) { form->HandOffReceived(raw, folder); });
        QFile file(dir.filePath("Late.java"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("class Late {}\n");
        file.close();
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(600, first.get(), [this] { QVERIFY(first->ListenNow()); });
        QVERIFY(SecondStart({"Late.java"}, dir.path()));
        QVERIFY(clock.elapsed() >= 550);
        QTRY_COMPARE(form->DocumentCount(), 1);
        QCOMPARE(QString::fromStdString(form->Document(0)->FileName()), QFileInfo(file).absoluteFilePath());
    }

    void nameLeftByACopyThatDiedIsTakenOver()
    {
        // A copy that ended without closing leaves its socket file behind;
        // nobody answers on it, so the next start becomes the first.
        const QString stale = QString("corvane-stale-test-%1").arg(QCoreApplication::applicationPid());
        QFile leftover(QDir(QDir::tempPath()).filePath(stale));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        SingleInstance next(stale);
        QCOMPARE(next.Start("corvane-ide"), SingleInstance::Role::First);
        QVERIFY(next.IsListening());
    }

    void joinedCommandLineSplitsBackIntoTheSameWords()
    {
        const QStringList words = {"/opt/ide/corvane-ide", "/home/u/My Files/A.java", "B.java", "tab\there"};
        const std::vector<std::string> files =
            CCommandTokenizer::HandOffFiles(SingleInstance::JoinCommandLine(words).toStdString());
        QCOMPARE(files.size(), size_t(3));
        QCOMPARE(QString::fromStdString(files[0]), words[1]);
        QCOMPARE(QString::fromStdString(files[1]), words[2]);
        QCOMPARE(QString::fromStdString(files[2]), words[3]);
    }
};

QTEST_MAIN(HandOffTest)
#include "handoff_test.moc"

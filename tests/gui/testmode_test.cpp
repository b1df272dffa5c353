// corvane-ide -t: links a class, runs it on the module and records its unhandled exception in ZORV.out.
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestModeTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    struct Run {
        bool ended = false;
        int exitCode = -1;
        QByteArray out;
    };

    // Runs the real program in a folder of its own with fresh settings.
    Run Start(const QStringList& arguments)
    {
        QProcess ide;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CORVANE_INSTANCE_NAME", QString("corvane-testmode-%1").arg(QCoreApplication::applicationPid()));
        env.insert("CORVANE_SETTINGS_FILE", dir.filePath("settings.ini"));
        // Should the window show, it quits at once and says so.
        env.insert("CORVANE_IDE_QUIT_AFTER_SHOW", "1");
        ide.setProcessEnvironment(env);
        ide.setWorkingDirectory(dir.path());
        ide.start(CORVANE_IDE_EXE, arguments);
        Run run;
        if (!ide.waitForStarted(10000))
            return run;
        run.ended = ide.waitForFinished(120000);
        if (!run.ended)
            ide.kill();
        run.exitCode = ide.exitCode();
        run.out = ide.readAllStandardOutput();
        return run;
    }

    QByteArray ZorvOut()
    {
        QFile f(dir.filePath("ZORV.out"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    static QString ClassPath()
    {
        return QString(CORVANE_GUI_FIXTURES_DIR) + ";" + CORVANE_LIB_DIR;
    }

private slots:
    void init() { QFile::remove(dir.filePath("ZORV.out")); }

    void unhandledExceptionEndsTheRunAndLandsInZorvOut()
    {
        const Run run = Start({"-t", "DividesByZero", "-classpath", ClassPath()});
        QVERIFY(run.ended);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(!run.out.contains("first-paint"), run.out.constData());  // no window
        QCOMPARE(ZorvOut(), QByteArray("Exception: java/lang/ArithmeticException\n"));
    }

    void linkErrorLeavesTheWindowOpen()
    {
        const Run run = Start({"-t", "NoSuchClass", "-classpath", ClassPath()});
        QVERIFY(run.ended);
        QVERIFY2(run.out.contains("first-paint"), run.out.constData());
        QCOMPARE(ZorvOut(), QByteArray("<none>"));
    }
};

QTEST_MAIN(TestModeTest)
#include "testmode_test.moc"

// The enabling rules as a table: each row a window state and the commands it must enable or not.
#include <QTest>

#include "action_table.h"
#include "cenabling_rules.h"

// Checks CEnablingRules::Compute, which turns a window state into enabled flags per action and the
// texts of the status panels. Tab and Session build the states, rules_data pairs each with
// space-separated action names, and rules runs once per row, looks every name up and compares its
// flag. An action named in neither list of a row is not checked there. statusPanels calls Compute
// directly for the panel texts. The metatype declaration lets a CEnablingState travel through the
// QTest data table.
Q_DECLARE_METATYPE(CEnablingState)

namespace {
// One argument sets both activeModified and anyModified, so the state is that of a window whose
// only changes are in the active page. A row that needs changes elsewhere sets anyModified itself
// afterwards.
CEnablingState Tab(bool named, bool project, bool modified)
{
    CEnablingState s;
    s.hasTab = true;
    s.activeNamed = named;
    s.activeHasProject = project;
    s.activeModified = modified;
    s.anyModified = modified;
    s.caretColumn = 1;
    s.caretLine = 1;
    return s;
}

// Starts from a named, unmodified page without a project, so rows built on it differ only in the
// debug fields.
CEnablingState Session(bool running, bool jogging)
{
    CEnablingState s = Tab(true, false, false);
    s.debugActive = true;
    s.hasDeviceLink = true;
    s.deviceRunning = running;
    s.jogging = jogging;
    return s;
}
}  // namespace

class EnablingRulesTest : public QObject {
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<CEnablingState>("state");
        QTest::addColumn<QString>("enabled");   // actions that must be enabled
        QTest::addColumn<QString>("disabled");  // actions that must be disabled

        QTest::newRow("no tab") << CEnablingState{} << "MakeProject ShowMessage SaveFileAs OpenHelp NewFile"
                                << "SaveFile SaveAll SelectProject ProjectOptions Run Stop Reset ExitDebugger";
        QTest::newRow("untitled") << Tab(false, false, false) << "SaveFileAs" << "MakeProject SaveFile";
        QTest::newRow("named, no project") << Tab(true, false, false) << "MakeProject" << "SelectProject SaveFile";
        QTest::newRow("named project") << Tab(true, true, true) << "SelectProject SaveFile SaveAll"
                                       << "MakeProject";
        QTest::newRow("module running") << Session(true, false) << "Stop Reset ShowDebugger ExitDebugger"
                                        << "Run StepInto StepOver JogInto";
        QTest::newRow("module stopped") << Session(false, false) << "Run StepInto StepOver JogInto Reset"
                                        << "Stop";
        // The module is not running here, yet Stop is expected and Run is not: jogging alone must
        // switch them, compared with the "module stopped" row.
        QTest::newRow("jogging") << Session(false, true) << "Stop" << "Run StepInto";
        CEnablingState ended = Session(false, false);
        ended.programEnded = true;  // the module reported the program's end
        QTest::newRow("program ended") << ended << "Reset ShowDebugger ExitDebugger"
                                       << "Run StepInto StepOver JogInto RunToCursor Stop";
        CEnablingState programmed = Tab(true, false, false);
        programmed.hasDeviceLink = true;  // after Program: a link, no debug session
        QTest::newRow("after Program") << programmed << "ExitDebugger"
                                       << "Run Stop StepInto StepOver Reset ShowDebugger";
        CEnablingState debugOnly = Tab(true, false, false);
        debugOnly.debugActive = true;  // the session without its link
        QTest::newRow("debug flag, no link") << debugOnly << "ShowDebugger" << "Run Stop Reset ExitDebugger";
        // activeModified stays false while anyModified is true, which separates SaveAll from
        // SaveFile.
        CEnablingState other = Tab(true, false, false);
        other.anyModified = true;
        other.projectSourceSet = true;
        QTest::newRow("another page modified") << other << "SaveAll ProjectOptions" << "SaveFile";
    }
    void rules()
    {
        QFETCH(CEnablingState, state);
        QFETCH(QString, enabled);
        QFETCH(QString, disabled);
        const CEnablingResult r = CEnablingRules::Compute(state);
        for (const QString& name : enabled.split(' ', Qt::SkipEmptyParts)) {
            const ActionId id = ActionIdByName(name.toLatin1().constData());
            // An unknown name yields ActionId::Count, so this must come before the id is used as
            // an index; a misspelt name then fails the row under its own text. QVERIFY2 returns on
            // failure, so the names after it go unchecked.
            QVERIFY2(id != ActionId::Count, qPrintable(name));
            QVERIFY2(r.enabled[ActionIndex(id)], qPrintable(name + " should be enabled"));
        }
        for (const QString& name : disabled.split(' ', Qt::SkipEmptyParts)) {
            const ActionId id = ActionIdByName(name.toLatin1().constData());
            QVERIFY2(id != ActionId::Count, qPrintable(name));
            QVERIFY2(!r.enabled[ActionIndex(id)], qPrintable(name + " should be disabled"));
        }
        QCOMPARE(r.anyModified, state.anyModified);
    }

    void statusPanels()
    {
        CEnablingState s = Tab(true, false, true);
        s.caretColumn = 17;
        s.caretLine = 3;
        CEnablingResult r = CEnablingRules::Compute(s);
        // The column comes before the line: caretColumn 17 and caretLine 3 give "17 : 3".
        QCOMPARE(QString::fromStdString(r.caretPanel), QString("17 : 3"));
        QCOMPARE(QString::fromStdString(r.statePanel), QString("Modified"));
        // activeModified is still true from Tab, so both conditions hold when Compute runs again.
        s.activeReadOnly = true;  // read only wins over modified
        s.activeInsertMode = false;
        r = CEnablingRules::Compute(s);
        QCOMPARE(QString::fromStdString(r.statePanel), QString("Read only"));
        QCOMPARE(QString::fromStdString(r.insertPanel), QString("Overwrite"));
    }
};

QTEST_MAIN(EnablingRulesTest)
#include "enabling_rules_test.moc"

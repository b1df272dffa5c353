// The global options dialog, the class-path editor and the port-list editor over the settings record.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "app/options.h"
#include "app/port_list.h"
#include "options/tchoose_path.h"
#include "options/tchoose_port.h"
#include "platform/port_map.h"
#include "options/tcolor_box.h"
#include "options/toptions_form.h"

namespace {

// A port map with fixed ports.
class FixedPorts : public PortList {
public:
    explicit FixedPorts(std::vector<int> numbers) : numbers_(std::move(numbers)) {}
    // Number 1 is listed as "virtual" and the others as a device path, so {1, 4} gives "virtual"
    // and "/dev/ttyUSB4".
    std::vector<PortEntry> ListPorts() override
    {
        std::vector<PortEntry> out;
        for (int n : numbers_)
            out.push_back({n, n == 1 ? "virtual" : "/dev/ttyUSB" + std::to_string(n), ""});
        return out;
    }
    // A number outside the fixed set gives an empty text, as 2 does for the set {1, 4, 7}.
    std::string PortLocation(int n) override
    {
        for (int m : numbers_)
            if (m == n)
                return "/dev/ttyUSB" + std::to_string(n);
        return {};
    }

private:
    std::vector<int> numbers_;
};

// One call of the highlighter hook. The colours come first and the italic flags last, which
// differs from the order of the hook's arguments.
struct Highlight {
    uint32_t comment, doc, number, string;
    bool commentItalic, docItalic;
};

QStringList Items(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList Items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

}  // namespace

// The dialog works on the global Options record, and its contacts with the outside are hooks that
// this class fills with counters, lists and the answer function. A test sets the record, shows the
// form, acts on its widgets and then compares the record and the counters.
class OptionsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TOptionsForm> form;
    // Stands in for the Ctrl key. The hook reads it at the time of the call, so a test can change
    // it between two showings.
    bool ctrl = false;
    int saves = 0;
    int desktopSaves = 0;
    int defaults = 0;
    QStringList errors;
    std::vector<Highlight> highlights;
    std::function<int(QDialog&)> answer;  // what a sub-dialog does when it is shown

    void openAndOk()
    {
        form->show();
        QTest::mouseClick(form->OkButton, Qt::LeftButton);
    }

private slots:
    void init()
    {
        // Tests change the global record freely, so it starts anew here, with a class path that
        // differs from the default.
        Options = tOptions();
        Options.ClassPath = "/lib;/projects";
        Options.CompilerPath = "/bin/corvane-javac";
        ctrl = false;
        saves = desktopSaves = defaults = 0;
        errors.clear();
        highlights.clear();
        // By default a sub-dialog really runs and waits for the user, so a test that opens one
        // supplies its own answer.
        answer = [](QDialog& d) { return d.exec(); };
        TOptionsFormHooks hooks;
        hooks.CtrlHeld = [this] { return ctrl; };
        hooks.SaveOptions = [this] { ++saves; };
        hooks.SaveDesktop = [this] { ++desktopSaves; };
        // Does what the program's reset does for the form: the record goes back to its defaults
        // and the editor page is filled from it. The form is not made yet at this point, which is
        // fine because the hook uses it only when called.
        hooks.SetDefaultOptions = [this] {
            ++defaults;
            Options = tOptions();
            form->ShowEditorOptions(Options);
        };
        hooks.ApplyHighlighter = [this](uint32_t c, bool ci, uint32_t d, bool di, uint32_t n, uint32_t s) {
            // Reorders the arguments into the fields of Highlight: the four colours, then comment
            // italic and JavaDoc italic.
            highlights.push_back({c, d, n, s, ci, di});
        };
        hooks.ShowError = [this](QWidget*, const QString& text) { errors << text; };
        // The answer function works on a dialog that is already shown and filled. The result is
        // taken before hide(), and hiding makes the next opening a new show.
        hooks.ExecDialog = [this](QDialog& d) {
            d.show();  // runs the dialog's show routine
            const int r = answer(d);
            d.hide();
            return r;
        };
        form = std::make_unique<TOptionsForm>(nullptr, hooks);
    }
    void cleanup() { form.reset(); }

    void knownPortSelectedAndKept()
    {
        // The port number is stored, not its place in the box. COM3 stands at index 2, after AUTO
        // and COM1, and OK must write back 3.
        Options.DebugPort = 3;
        Options.NumValidPorts = 2;
        Options.ValidPorts[0] = 1;
        Options.ValidPorts[1] = 3;
        form->show();
        QCOMPARE(form->windowTitle(), QString("Global Options"));
        QCOMPARE(Items(form->SerialPort), QStringList({"AUTO", QString::fromUtf8("COM1 \u2014 virtual module"), "COM3"}));
        QCOMPARE(form->SerialPort->currentText(), QString("COM3"));
        QCOMPARE(form->Pages->currentIndex(), 0);
        QTest::mouseClick(form->OkButton, Qt::LeftButton);
        QCOMPARE(Options.DebugPort, 3);
        QCOMPARE(Options.NumValidPorts, 2);
        QCOMPARE(Options.ValidPorts[1], 3);
        QCOMPARE(saves, 1);
        QCOMPARE(form->result(), int(QDialog::Accepted));
    }

    void unknownPortFallsBackToAuto()
    {
        // Port 5 is not among the known ports 1 and 3, so the box falls back to AUTO at index 0,
        // and OK stores 0 for it.
        Options.DebugPort = 5;
        Options.NumValidPorts = 2;
        Options.ValidPorts[0] = 1;
        Options.ValidPorts[1] = 3;
        form->show();
        QCOMPARE(form->SerialPort->currentIndex(), 0);
        QTest::mouseClick(form->OkButton, Qt::LeftButton);
        QCOMPARE(Options.DebugPort, 0);
    }

    void debuggingGroupOnlyWithCtrl()
    {
        form->show();
        // isHidden() asks about the group itself. isVisible() would also be false when the group
        // merely lies on a page that is not in front.
        QVERIFY(form->DebuggingGroup->isHidden());
        // The key is looked at when the form is shown, so the form has to be hidden and shown
        // again for the change to count.
        form->hide();
        ctrl = true;
        Options.debugComLevel = 2;
        Options.debugLinker = true;
        form->show();
        QVERIFY(!form->DebuggingGroup->isHidden());
        QCOMPARE(form->debugComLevel->text(), QString("2"));
        QVERIFY(form->DebugFlags[0]->isChecked());
        // Checks that index 9 is the expected flag before ticking it, because the array order ties
        // the boxes to the fields of the record.
        QCOMPARE(form->DebugFlags[9]->text(), QString("debugJVM2"));
        form->DebugFlags[9]->setChecked(true);
        form->SingleStep->setChecked(true);
        QTest::mouseClick(form->OkButton, Qt::LeftButton);
        QVERIFY(Options.debugJVM2);
        QVERIFY(Options.SingleStep);
    }

    void comLevelThatIsNoNumberSavesNothing()
    {
        ctrl = true;
        form->show();
        // A valid change made beside the bad number. It must not reach the record either, which
        // shows that the number is checked before anything is stored.
        form->Classpath->setText("/changed");
        form->debugComLevel->setText("x1");
        QTest::mouseClick(form->OkButton, Qt::LeftButton);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].contains("'x1' is not a valid integer value"));
        QCOMPARE(saves, 0);
        QCOMPARE(Options.ClassPath, std::string("/lib;/projects"));  // the record is untouched
        QVERIFY(form->isVisible());                                   // the dialog stays open
    }

    // One leading separator is dropped, while empty entries inside or at the end are kept. So ";A"
    // comes back as "A", but "A;" becomes the entries "A" and "" and is joined to "A;" again. An
    // empty path gives no entries at all.
    void classPathEditorSplitsAndJoins_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("joined");
        QTest::newRow("three") << "P;Q;R" << QStringList{"P", "Q", "R"} << "P;Q;R";
        QTest::newRow("leading separator") << ";A" << QStringList{"A"} << "A";
        QTest::newRow("inner empty") << "A;;B" << QStringList{"A", "", "B"} << "A;;B";
        QTest::newRow("trailing empty") << "A;" << QStringList{"A", ""} << "A;";
        QTest::newRow("empty") << "" << QStringList{} << "";
    }
    void classPathEditorSplitsAndJoins()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, entries);
        QFETCH(QString, joined);
        QStringList shown;
        // Runs in place of the modal loop: it notes the entries as the editor shows them, then
        // presses OK so that the joined path goes back to the form.
        answer = [&](QDialog& d) {
            auto& cp = static_cast<TChoosePath&>(d);
            shown = Items(cp.PathList);
            QTest::mouseClick(cp.OkButton, Qt::LeftButton);
            return d.result();
        };
        form->show();
        form->Classpath->setText(path);
        QTest::mouseClick(form->ClasspathBrowse, Qt::LeftButton);
        QCOMPARE(shown, entries);
        QCOMPARE(form->Classpath->text(), joined);
    }

    void classPathEditorButtons()
    {
        TChoosePath& cp = *form->ChoosePath();
        // The path is handed over in a hidden-from-the-list text field, and showing the dialog
        // splits it into entries, so it has to be set before show().
        cp.Path->setText("A;B;C");
        cp.show();
        QVERIFY(!cp.AddButton->isEnabled() && !cp.ReplaceButton->isEnabled() && !cp.DeleteButton->isEnabled());

        // The first up and the last down do nothing.
        QTest::mouseClick(cp.PathList->viewport(), Qt::LeftButton, {}, cp.PathList->visualItemRect(cp.PathList->item(0)).center());
        // Selecting an entry copies it into the edit field. That text is already in the list, so
        // Add stays off.
        QCOMPARE(cp.EditPath->text(), QString("A"));
        QVERIFY(cp.DeleteButton->isEnabled() && !cp.AddButton->isEnabled());
        QTest::mouseClick(cp.UpButton, Qt::LeftButton);
        QCOMPARE(Items(cp.PathList), QStringList({"A", "B", "C"}));
        cp.PathList->setCurrentRow(2);
        QTest::mouseClick(cp.DownButton, Qt::LeftButton);
        QCOMPARE(Items(cp.PathList), QStringList({"A", "B", "C"}));
        // C moves from row 2 to row 1 and stays selected, so a further press would go on moving
        // the same entry.
        QTest::mouseClick(cp.UpButton, Qt::LeftButton);
        QCOMPARE(Items(cp.PathList), QStringList({"A", "C", "B"}));
        QCOMPARE(cp.PathList->currentItem()->text(), QString("C"));

        // Typing enables Add and Replace; Add appends, Replace changes the selected entry.
        cp.EditPath->clear();
        QTest::keyClicks(cp.EditPath, "D");
        QVERIFY(cp.AddButton->isEnabled() && cp.ReplaceButton->isEnabled() && !cp.DeleteButton->isEnabled());
        QTest::mouseClick(cp.AddButton, Qt::LeftButton);
        QCOMPARE(Items(cp.PathList), QStringList({"A", "C", "B", "D"}));
        QVERIFY(!cp.AddButton->isEnabled());
        // From A, C, B, D, replacing row 0 gives Z, C, B, D, and deleting row 1 takes C out. OK
        // therefore joins "Z;B;D".
        cp.PathList->setCurrentRow(0);
        cp.EditPath->setText("Z");
        cp.ReplaceClick();
        cp.PathList->setCurrentRow(1);
        cp.DeleteClick();
        QVERIFY(cp.EditPath->text().isEmpty());
        // Replaces the system's folder dialog, which would wait for a user. The chosen folder
        // lands in the edit field and can be added, but after the deletion Replace is off.
        cp.ChooseDirectory = [](QWidget*) { return QString("/some/dir"); };
        QTest::mouseClick(cp.BrowseButton, Qt::LeftButton);
        QCOMPARE(cp.EditPath->text(), QString("/some/dir"));
        QVERIFY(cp.AddButton->isEnabled() && !cp.ReplaceButton->isEnabled());
        QTest::mouseClick(cp.OkButton, Qt::LeftButton);
        QCOMPARE(cp.Path->text(), QString("Z;B;D"));
    }

    void colourChangedThenCancelledStaysInTheBox()
    {
        // Colours keep red in the lowest byte and blue in the third, so 0x800000 is a dark blue
        // and 0x0000FF is red.
        Options.NumberColor = 0x800000;  // Navy
        // The editor page is filled by this call and not by show(), which is why the colour picked
        // below survives Cancel and a second showing.
        form->ShowEditorOptions(Options);
        form->show();
        form->ColorBox3->SetSelectedColor(0x0000FF);  // Red
        QCOMPARE(form->ColorBox3->currentText(), QString("Red"));
        QTest::mouseClick(form->CancelButton, Qt::LeftButton);
        QCOMPARE(Options.NumberColor, 0x800000u);
        QVERIFY(highlights.empty());

        form->show();
        // Cancel left the record alone but not the box, so pressing OK now stores the colour
        // chosen before the cancel.
        QCOMPARE(form->ColorBox3->SelectedColor(), 0x0000FFu);
        QTest::mouseClick(form->OkButton, Qt::LeftButton);
        QCOMPARE(Options.NumberColor, 0x0000FFu);
        QCOMPARE(highlights.size(), size_t(1));
        QCOMPARE(highlights[0].number, 0x0000FFu);
    }

    void editorPageIntoTheRecord()
    {
        form->show();
        // The record keeps the row of the list and not the width it shows: the entry "4" in row 2
        // is stored as TabWidth 2.
        form->ListBox1->setCurrentRow(2);  // "4"
        form->CheckBox1->setChecked(false);
        form->CheckBox3->setChecked(true);
        form->RadioButton1->setChecked(true);  // JavaDoc normal
        form->RadioButton4->setChecked(true);  // comment italic
        // A system colour code, not a plain colour value. The record must keep the code itself,
        // high bit included.
        form->ColorBox2->SetSelectedColor(0x80000008);
        QCOMPARE(form->ColorBox2->currentText(), QString("Window Text"));
        QTest::mouseClick(form->OkButton, Qt::LeftButton);
        QCOMPARE(Options.TabWidth, 2);
        QCOMPARE(Options.SmartTabs, 0);
        QCOMPARE(Options.SmartDelete, 1);
        QCOMPARE(Options.JavaDocStyle, 0);
        QCOMPARE(Options.CommentStyle, 1);
        QCOMPARE(Options.CommentColor, 0x80000008u);
        QVERIFY(!highlights.back().docItalic && highlights.back().commentItalic);
    }

    void portEditorAndAuto()
    {
        FixedPorts ports({1, 4, 7});
        // The previous list is kept and put back at the end, because the port list is global and
        // this one is a local object.
        PortList* previous = SetPortList(&ports);
        Options.NumValidPorts = 1;
        Options.ValidPorts[0] = 2;
        // QCOMPARE can't return a value from this lambda, so an unexpected state returns Rejected
        // and the checks after the dialog fail instead.
        answer = [](QDialog& d) -> int {
            auto& p = static_cast<TChoosePort&>(d);
            if (Items(p.PortList) != QStringList{"COM2"})
                return int(QDialog::Rejected);
            if (p.AddButton->isEnabled())  // Add needs a number
                return int(QDialog::Rejected);
            // COM12 is added by hand first so that Auto has something to replace: it fills the
            // list with 1, 4 and 7, and neither 2 nor 12 remains.
            QTest::keyClicks(p.ComNumber, "12");
            QTest::mouseClick(p.AddButton, Qt::LeftButton);
            QTest::mouseClick(p.AutoButton, Qt::LeftButton);
            // Each port with what it is.
            if (Items(p.PortList) != QStringList{QString::fromUtf8("COM1 \u2014 virtual module"),
                                                 QString::fromUtf8("COM4 \u2014 /dev/ttyUSB4"),
                                                 QString::fromUtf8("COM7 \u2014 /dev/ttyUSB7")})
                return int(QDialog::Rejected);
            // Row 0 is COM1, so 4 and 7 are left for the form's box and for the record.
            p.PortList->setCurrentRow(0);
            QTest::mouseClick(p.DeleteButton, Qt::LeftButton);
            QTest::mouseClick(p.OkButton, Qt::LeftButton);
            return p.result();
        };
        form->show();
        QTest::mouseClick(form->Auto, Qt::LeftButton);
        QCOMPARE(Items(form->SerialPort), QStringList({"AUTO", QString::fromUtf8("COM4 \u2014 /dev/ttyUSB4"),
                                                       QString::fromUtf8("COM7 \u2014 /dev/ttyUSB7")}));
        QCOMPARE(form->SerialPort->currentIndex(), 0);
        // Index 0 is AUTO, so index 2 is COM7, and OK stores the number 7.
        form->SerialPort->setCurrentIndex(2);
        QTest::mouseClick(form->OkButton, Qt::LeftButton);
        QCOMPARE(Options.DebugPort, 7);
        QCOMPARE(Options.NumValidPorts, 2);
        QCOMPARE(Options.ValidPorts[0], 4);
        SetPortList(previous);
    }

    void remotePortIsAddedByItsLocation()
    {
        // The lister returns no ports, so the one that appears in the editor can come only from
        // the typed location.
        PortMap map(nullptr, [] { return std::vector<PortEntry>{}; });
        PortList* previous = SetPortList(&map);
        Options.NumValidPorts = 0;
        TChoosePort cp;
        cp.show();
        // Typed in two steps to catch the Add button on both sides: a host without a TCP port is
        // not enough, and ":4000" completes it.
        QTest::keyClicks(cp.ComNumber, "rfc2217://bench");
        QVERIFY(!cp.AddButton->isEnabled());  // no TCP port yet
        QTest::keyClicks(cp.ComNumber, ":4000");
        QVERIFY(cp.AddButton->isEnabled());
        QTest::mouseClick(cp.AddButton, Qt::LeftButton);
        QCOMPARE(Items(cp.PortList),
                 QStringList{QString::fromUtf8("COM2 \u2014 rfc2217://bench:4000, remote serial port")});
        // The map has given the location the number 2, and asking for that number leads back to
        // the typed text.
        QCOMPARE(QString::fromStdString(PortLocation(2)), QString("rfc2217://bench:4000"));
        SetPortList(previous);
    }

    void defaultResetsSavesAndRebuildsFromTheRecord()
    {
        // The port, the colour and the class path from init all differ from the defaults, so the
        // checks can tell a reset form from an untouched one.
        Options.NumValidPorts = 1;
        Options.ValidPorts[0] = 2;
        Options.NumberColor = 0x0000FF;
        form->ShowEditorOptions(Options);
        int portDialogs = 0;
        // Default also opens the port editor. Pressing OK there without a change lets the routine
        // run to its end, and the counter shows that it opened once.
        answer = [&](QDialog& d) {
            ++portDialogs;
            QTest::mouseClick(static_cast<TChoosePort&>(d).OkButton, Qt::LeftButton);
            return d.result();
        };
        form->show();
        QTest::mouseClick(form->DefaultButton, Qt::LeftButton);
        QCOMPARE(defaults, 1);
        QCOMPARE(saves, 1);
        QCOMPARE(desktopSaves, 1);
        QCOMPARE(portDialogs, 1);
        QCOMPARE(Items(form->SerialPort), QStringList({"AUTO"}));  // from the reset record
        // The reset hook filled the editor page from the new record, which replaces the red set
        // above with the default colour.
        QCOMPARE(form->ColorBox3->SelectedColor(), 0x800000u);
        QCOMPARE(form->Classpath->text(), QString());
    }
};

QTEST_MAIN(OptionsTest)
#include "options_test.moc"

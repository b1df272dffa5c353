// QSettingsStore in a temporary configuration folder: value types, failures, and a save/load round trip.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "app/options.h"
#include "app/options_store.h"
#include "app/port_list.h"
#include "app/settings_store.h"
#include "platform/app_dir.h"
#include "platform/port_map.h"
#include "platform/settings_session.h"
#include "platform/settings_store_qt.h"
#include "platform/version_text.h"

#include <regex>
#include <sys/stat.h>

namespace {

// Points the per-user QSettings at a fresh temporary folder, never the user's own.
class QSettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // setPath affects only QSettings objects made afterwards, so the redirection has to stand
        // before a test body creates its first store. Both formats are covered because some tests
        // use the native store and others name an .ini file.
        qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }

    QTemporaryDir dir;
};

// The inner scope destroys the first store before anything is read back, so the values have to be
// on disk by then and a second store has to find them.
TEST_F(QSettingsStoreTest, ValuesLiveUnderTheOrganisationAndApplicationNames)
{
    {
        QSettingsStore store;
        store.WriteIntSetting("Version", 1);
        store.WriteStringSetting("ClassPath", "/opt/ide/lib;/opt/ide/Projects");
#ifndef Q_OS_WIN
        // Skipped on Windows, where the native format is the registry and there is no file under
        // the temporary folder.
        EXPECT_TRUE(store.Settings().fileName().startsWith(dir.path())) << store.Settings().fileName().toStdString();
#endif
    }
#ifndef Q_OS_WIN
    QFile file(dir.filePath("QuenmarkInc/CorvaneVorla.conf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Checks the raw text, so the integer has to be stored as a plain decimal and not as an
    // encoded QVariant.
    EXPECT_TRUE(text.contains("Version=1\n")) << text.toStdString();
#endif
    QSettingsStore again;
    EXPECT_EQ(again.ReadIntSetting("Version"), 1);
    EXPECT_EQ(again.ReadStringSetting("ClassPath"), "/opt/ide/lib;/opt/ide/Projects");
}

TEST_F(QSettingsStoreTest, IntegersRoundTripIncludingColoursWithTheHighBit)
{
    {
        QSettingsStore store;
        // As an int this colour is -2147483640, so it takes the negative path through writing and
        // parsing.
        store.WriteIntSetting("JavaCodeFontColor", static_cast<int>(0x80000008u));
        store.WriteIntSetting("MainLeft", -4);
        store.WriteIntSetting("NumberColor", 0x800000);
    }
    QSettingsStore store;
    // The read returns a signed int; converting it back to unsigned compares the bit pattern, high
    // bit included.
    EXPECT_EQ(static_cast<uint32_t>(store.ReadIntSetting("JavaCodeFontColor")), 0x80000008u);
    EXPECT_EQ(store.ReadIntSetting("MainLeft"), -4);
    EXPECT_EQ(store.ReadIntSetting("NumberColor"), 0x800000);
}

// Integers and text differ here: a missing or unparsable integer throws SettingsStoreError, while
// missing text reads as an empty string.
TEST_F(QSettingsStoreTest, MissingOrNonIntegerReadsFailAndMissingTextIsEmpty)
{
    QSettingsStore store;
    store.WriteStringSetting("DebugPort", "three");
    // The bytes are UTF-8 for characters of two and three bytes, so a conversion through a
    // narrower encoding would lose them.
    store.WriteStringSetting("Name", "Jos\xC3\xA9 \xE6\x97\xA5");
    EXPECT_THROW(store.ReadIntSetting("Version"), SettingsStoreError);
    EXPECT_THROW(store.ReadIntSetting("DebugPort"), SettingsStoreError);
    EXPECT_EQ(store.ReadStringSetting("Recent0"), "");
    // The first store is still alive and nothing has called Sync. QSettings objects on the same
    // location in one process share their pending changes, so this one already sees both values.
    QSettingsStore fresh;
    EXPECT_THROW(fresh.ReadIntSetting("DebugPort"), SettingsStoreError);
    EXPECT_EQ(fresh.ReadStringSetting("Name"), "Jos\xC3\xA9 \xE6\x97\xA5");
}

TEST_F(QSettingsStoreTest, AWriteThatCannotReachTheStoreFails)
{
    // A plain file where the configuration folder should be.
    QFile blocker(dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The folder "blocked/sub" cannot be created while "blocked" is a plain file, so the settings
    // file has nowhere to go.
    const QString file = dir.filePath("blocked/sub/CorvaneVorla.ini");
    QSettingsStore store(file);
    // The writes themselves do not throw, although the path is unusable; the failure only comes
    // out at Sync.
    store.WriteIntSetting("Version", 1);
    store.WriteStringSetting("ClassPath", "x");
    try {
        store.Sync();
        ADD_FAILURE() << "the sync reported success";
    } catch (const SettingsStoreError& e) {
        // The message has to name the file with native separators, so that a user can tell which
        // path failed.
        EXPECT_NE(std::string(e.what()).find(QDir::toNativeSeparators(file).toStdString()), std::string::npos)
            << e.what();
    }
    // Still blocked: the next sync fails too, and the values stay readable.
    store.WriteStringSetting("CompilerPath", "y");
    EXPECT_THROW(store.Sync(), SettingsStoreError);
    EXPECT_EQ(store.ReadStringSetting("ClassPath"), "x");
    // Once the folder can be made, the next sync writes everything held back and says so.
    ASSERT_TRUE(QFile::remove(dir.filePath("blocked")));
    // The values written before the first failed sync and the one written between the two failures
    // must all still be pending here.
    EXPECT_NO_THROW(store.Sync());
    // Reads through plain QSettings, so the check depends on what is in the file and not on the
    // store's own reading code.
    QSettings written(file, QSettings::IniFormat);
    EXPECT_EQ(written.value("Version").toString(), "1");
    EXPECT_EQ(written.value("ClassPath").toString(), "x");
    EXPECT_EQ(written.value("CompilerPath").toString(), "y");
}

TEST_F(QSettingsStoreTest, AFileThatCannotBeParsedIsWrittenOverAndTheSyncSucceeds)
{
    const QString file = dir.filePath("CorvaneVorla.ini");
    QFile bad(file);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The section header has no closing bracket, which makes the file malformed for the INI
    // parser.
    bad.write("[General\n\x01=\xff\n");
    bad.close();
    QSettingsStore store(file);
    store.WriteIntSetting("Version", 1);
    EXPECT_NO_THROW(store.Sync());
    // A separate store reads the value back, so the new content has to be parsable again.
    EXPECT_EQ(QSettingsStore(file).ReadIntSetting("Version"), 1);
}

// The file's identity: every rewrite replaces the file, so a new inode means a new write.
ino_t FileId(const QString& path)
{
    struct stat st {};
    // Returns 0 when the file cannot be examined, which is why the callers first make sure that
    // their reference value is not 0.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(QSettingsStoreTest, ASaveWritesTheFileOnceAndNotAtAllWhenNothingChanged)
{
    const QString file = dir.filePath("CorvaneVorla.ini");
    OptionsEnvironment env{"/opt/ide", {}, 1280, 1024};
    QSettingsStore store(file);
    // Loading fills the global Options and RecentFiles, which SaveOptions later writes out; the
    // test changes these globals directly.
    LoadOptions(store, env, nullptr);
    RecentFiles[0] = "/p/A.java";
    store.WriteIntSetting("Version", 1);
    EXPECT_FALSE(QFile::exists(file)) << "a single write went to the file before the save ended";
    SaveOptions(store);
    const ino_t first = FileId(file);
    ASSERT_NE(first, 0u);
    {
        QSettings written(file, QSettings::IniFormat);
        EXPECT_EQ(written.value("Recent0").toString(), "/p/A.java");
        EXPECT_EQ(written.value("ClassPath").toString().toStdString(), Options.ClassPath);
    }
    // The same record again (the recent list reordered to what it was) leaves the file alone.
    SaveOptions(store);
    // An equal inode proves that the second save did not replace the file.
    EXPECT_EQ(FileId(file), first);
    // A fresh store over the same file sees values equal to the record's, written as text.
    {
        // This store gets its values from the INI file as text, so the number 1 in the record has
        // to count as equal to the text "1". Otherwise each new start of the program would rewrite
        // an unchanged file.
        QSettingsStore reopened(file);
        SaveOptions(reopened);
    }
    EXPECT_EQ(FileId(file), first);
    // A single changed entry is enough to make the next save replace the file.
    RecentFiles[1] = "/p/B.java";
    SaveOptions(store);
    EXPECT_NE(FileId(file), first);
    // The options are global, so they are released and reset to defaults; otherwise later tests in
    // the same process would start from these values.
    FreeOptions();
    Options = tOptions{};
}

TEST_F(QSettingsStoreTest, SavedOptionsLoadBackFromAFreshStore)
{
    OptionsEnvironment env{"/opt/ide", {}, 1280, 1024};
    {
        QSettingsStore store;
        LoadOptions(store, env, nullptr);
        Options.ClassPath = "/home/Jos\xC3\xA9/lib;/p";
        Options.JavaCodeFontSize = 14;
        Options.DebugPort = 2;
        RecentFiles[0] = "/p/A.java";
        SaveOptions(store);
    }
    // Keeps a copy and then clears the global record, so the Options values compared below have to
    // come from the second load.
    const tOptions saved = Options;
    Options = tOptions{};
    QSettingsStore store;
    LoadOptions(store, env, nullptr);
    EXPECT_EQ(Options.ClassPath, saved.ClassPath);
    // The test never sets this field: the value chosen by the first load has to survive the save
    // as well.
    EXPECT_EQ(Options.CompilerPath, saved.CompilerPath);
    EXPECT_EQ(Options.JavaCodeFontSize, 14);
    EXPECT_EQ(Options.JavaCodeFontColor, saved.JavaCodeFontColor);
    EXPECT_EQ(Options.DebugPort, 2);
    EXPECT_EQ(Options.NumValidPorts, saved.NumValidPorts);
    EXPECT_EQ(RecentFiles[0], "/p/A.java");
    FreeOptions();
    Options = tOptions{};
}

TEST_F(QSettingsStoreTest, ProjectsFolderIsBesideTheProgramOrInTheUsersDataFolder)
{
    // Redirects the per-user data folder into the temporary one, because the fallback case below
    // really creates a folder there.
    qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());
    const QString app = dir.filePath("app");
    ASSERT_TRUE(QDir().mkpath(app));
    const std::string own = QDir::toNativeSeparators(app + "/Projects").toStdString();
    // Named without being made, then made.
    EXPECT_EQ(ProjectsDirectory(app.toStdString(), false), own);
    EXPECT_FALSE(QFileInfo::exists(app + "/Projects"));
    EXPECT_EQ(ProjectsDirectory(app.toStdString(), true), own);
    EXPECT_TRUE(QFileInfo(app + "/Projects").isDir());
    // A program folder that cannot take it: the user's data folder.
    const QString data = dir.filePath("data/QuenmarkInc/CorvaneVorla/Projects");
    // The folder "missing/app" was never made, so this call has to give up on the program's side
    // and create the folder under the user's data, below the organisation and application names.
    const std::string elsewhere = ProjectsDirectory(dir.filePath("missing/app").toStdString(), true);
    EXPECT_EQ(elsewhere, QDir::toNativeSeparators(data).toStdString());
    EXPECT_TRUE(QFileInfo(data).isDir());
    qunsetenv("XDG_DATA_HOME");
}

TEST(VersionText, IsMajorMinorPatchBuild)
{
    // regex_match has to cover the whole string: "1.2.3 build 45" passes, while "1.2 build 45" or
    // trailing text fails.
    EXPECT_TRUE(std::regex_match(GetVersionText(), std::regex(R"(\d+\.\d+\.\d+ build \d+)"))) << GetVersionText();
}

TEST(ApplicationDirectory, IsTheExecutablesFolderWithNativeSeparators)
{
    // QCoreApplication keeps references to argc and argv, so both are declared before the
    // application object and outlive it.
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    // Only one application object may exist in a process, so one is made just when the test runner
    // has none. applicationDirPath needs it.
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    const std::string dir = ApplicationDirectory();
    EXPECT_EQ(dir, QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString());
    EXPECT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), kNativeSeparator);
    // Ties the folder to the running binary, which therefore has to be built under the name
    // platform_tests.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(dir) + "/platform_tests"));
}

} // namespace

namespace {

TEST_F(QSettingsStoreTest, SessionInstallsTheStorePortsAndFolder)
{
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    {
        // The session installs the store, port list and environment as globals when constructed
        // and withdraws them when its scope ends, as the null checks below confirm.
        SettingsSession session(1920, 1080);
        EXPECT_EQ(GetSettingsStore(), &session.Store());
        EXPECT_EQ(GetPortList(), &session.Ports());
        EXPECT_EQ(GetOptionsEnvironment().appDir, ApplicationDirectory());
        EXPECT_EQ(GetOptionsEnvironment().desktopWidth, 1920);
        // The calls without arguments work on the globals the session installed, so they belong
        // inside its scope.
        LoadOptions();
        // The temporary store is still empty, so this is the default path, derived from the
        // program's folder.
        EXPECT_EQ(Options.CompilerPath, JoinAppPath(ApplicationDirectory(), "corvane-javac"));
        EXPECT_GE(Options.NumValidPorts, 1);
        SaveOptions();
    }
    EXPECT_EQ(GetSettingsStore(), nullptr);
    EXPECT_EQ(GetPortList(), nullptr);
    QSettingsStore reread;
    // The test never writes this value itself; it comes from SaveOptions and shows that the
    // session's store reached the disk.
    EXPECT_EQ(reread.ReadIntSetting("Version"), 1);
    FreeOptions();
    Options = tOptions{};
}

} // namespace

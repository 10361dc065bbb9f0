// The setting that turns the update check off, in the user's file and the
// system-wide one, and a window started with it off.
#include "UpdateFixture.h"

#include "update/UpdateSetting.h"

#include <QDir>
#include <QProcess>

namespace {

// A null text means that the case has no such file, and nothing is created. The function returns
// void because ASSERT_TRUE needs that.
void WriteSettingFile(const QString &directory, const char *text)
{
    if (!text)
        return;
    ASSERT_TRUE(QDir().mkpath(directory + "/trellith"));
    WriteAll((directory + "/trellith/trellith.conf").toStdString(), text);
}

// One combination of settings files and whether the check is then expected to be on.
struct SettingCase {
    const char *name;
    const char *user;    // the user's file, or none
    const char *system;  // the system-wide file, or none
    bool enabled;
};

class UpdateSetting : public ::testing::TestWithParam<SettingCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        UseSettingsUnder(root.path());
    }
    // Points QSettings at a directory that is never made, so later tests in this process do not
    // read this test's files.
    void TearDown() override { UseSettingsUnder(root.path() + "/gone"); }

    QTemporaryDir root;
};

} // namespace

TEST_P(UpdateSetting, DecidesWhetherTheCheckRuns)
{
    const SettingCase &c = GetParam();
    WriteSettingFile(root.path() + "/user", c.user);
    WriteSettingFile(root.path() + "/system", c.system);
    EXPECT_EQ(UpdateCheckEnabled(), c.enabled);
}

// The user's file decides where it has the key. Without the key the system-wide value still
// counts, so a user file holding only [other] leaves the check off. Capitals and spaces around the
// value are ignored, a word that is not recognised, such as "flase", leaves the check on, and the
// key counts only in the [update] group.
INSTANTIATE_TEST_SUITE_P(
    Files, UpdateSetting,
    ::testing::Values(SettingCase{"NoFiles", nullptr, nullptr, true},
                      SettingCase{"UserOff", "[update]\ncheck=false\n", nullptr, false},
                      SettingCase{"SystemOff", nullptr, "[update]\ncheck=false\n", false},
                      SettingCase{"UserOnOverSystemOff", "[update]\ncheck=true\n", "[update]\ncheck=false\n", true},
                      SettingCase{"UserFileWithoutTheKeyLeavesSystemOff", "[other]\nx=1\n",
                                  "[update]\ncheck=false\n", false},
                      SettingCase{"Zero", "[update]\ncheck=0\n", nullptr, false},
                      SettingCase{"NoInCapitals", "[update]\ncheck = NO \n", nullptr, false},
                      SettingCase{"Off", nullptr, "[update]\ncheck=off\n", false},
                      SettingCase{"TypoKeepsItOn", "[update]\ncheck=flase\n", nullptr, true},
                      SettingCase{"OtherGroupIgnored", "[General]\ncheck=false\n", nullptr, true}),
    [](const auto &info) { return std::string(info.param.name); });

// The documented places, as a freshly started program finds them.
TEST(UpdateSettingFiles, AreTheUsersXdgConfigFileAndEtcXdg)
{
    // The lookup runs in a child process because the fixtures here redirect QSettings with
    // setPath, which would hide the default places.
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    WriteSettingFile(config.path(), "[update]\ncheck=false\n");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", config.path());
    // An inherited value would replace /etc/xdg as the system-wide place.
    environment.remove("XDG_CONFIG_DIRS");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(TRELLITH_SETTING_CHILD, {});
    ASSERT_TRUE(child.waitForFinished(10000));
    ASSERT_EQ(child.exitCode(), 0);
    // enabled=0 shows that the user's file was really read, not just named. The system path is
    // printed whether or not that file exists.
    const QString expected = "enabled=0\nuser=" + config.path() +
                             "/trellith/trellith.conf\nsystem=/etc/xdg/trellith/trellith.conf\n";
    EXPECT_EQ(QString::fromLocal8Bit(child.readAllStandardOutput()), expected);
}

TEST_F(UpdateWindow, TurnedOffTheWindowStartsNoCheckButStillWritesItsVersion)
{
    // Goes where the fixture's SetUp pointed the user scope, and has to be there before the window
    // is created.
    WriteSettingFile(settingsDir.path() + "/user", "[update]\ncheck=false\n");
    server.reply(VersionPath, {200, "1010"});
    form.emplace();
    // No check object exists at all, so FinishCheck and its wait are not needed here.
    EXPECT_EQ((*form)->updateCheck, nullptr);
    // A started check would have asked by now; the server answers at once.
    QTest::qWait(500);
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(NoticeShown());
    EXPECT_EQ(ReadAll(file("update.dat")), "1000");
    EXPECT_TRUE(dialogs.shown.empty());
}

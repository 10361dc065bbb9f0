#pragma once
// A main window whose update check talks to a local server and keeps its
// version files in a private directory.
#include "support/ClosedPort.h"
#include "support/DialogRecorder.h"
#include "support/Files.h"
#include "support/FormFixture.h"
#include "support/LocalHttpServer.h"

#include "platform/ExePath.h"
#include "update/UpdateCheck.h"
#include "update/UpdateFiles.h"
#include "update/UpdateUrl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

inline const std::string VersionPath = "/products/trellith/update.dat";

// QSettings reads the user's and the system's files from under `root` only.
inline void UseSettingsUnder(const QString &root)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root + "/user");
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, root + "/system");
}

inline void PointCheckAtClosedPort()
{
    SetUpdateUrlForTests("http://127.0.0.1:" + std::to_string(ClosedLocalPort()) + VersionPath);
}

class UpdateWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid());
        // Whatever this machine's own setting says, the check is on here.
        UseSettingsUnder(settingsDir.path());
        UseTypicalNetwork();
        SetProgramDirectoryForTests(dir());
        SetUpdateUrlForTests(server.url(VersionPath));
        SetUpdateLimitsForTests({2000, 5000, 64 * 1024});
    }

    void TearDown() override
    {
        form.reset();
        PointCheckAtClosedPort();
        SetUpdateLimitsForTests({});
        SetProgramDirectoryForTests(ExecutableDirectory());
    }

    std::string dir() const { return programDir.path().toStdString(); }
    std::string file(const std::string &name) const { return dir() + "/" + name; }

    // Starts the window while the server holds its answer, so the test can
    // set the local version file before the check compares.
    void StartHeld()
    {
        server.hold();
        form.emplace();
    }

    // Lets the check finish and handles what it sent to the window.
    void FinishCheck()
    {
        server.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !CheckRunning(); }, 10000));
        QCoreApplication::processEvents();
    }

    // One whole check: local version file, published reply.
    void Check(const std::string &local, const HttpReply &published)
    {
        server.reply(VersionPath, published);
        StartHeld();
        WriteAll(file("update.dat"), local);
        FinishCheck();
    }

    bool CheckRunning() const
    {
        const std::unique_ptr<UpdateCheck> &check = (*form)->updateCheck;
        return check && check->Running();
    }

    bool NoticeShown() const { return !(*form)->updateNotice->isHidden(); }

    QTemporaryDir programDir;
    QTemporaryDir settingsDir;
    LocalHttpServer server;
    DialogRecorder dialogs;
    std::optional<FormHolder> form;
};

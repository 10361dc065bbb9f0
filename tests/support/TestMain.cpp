// Every test program starts here: an offscreen application, a network fixture
// as the source, dialogs that are recorded instead of shown, and an update
// check that can only reach a closed local port.
#include "support/ClosedPort.h"
#include "support/DialogRecorder.h"
#include "support/FormFixture.h"

#include "widgets/Application.h"
#include "update/UpdateUrl.h"
#include "platform/VersionNote.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Test programs carry the executable's version note, so the window they build
// reads the same version as the program.
TRELLITH_VERSION_NOTE(TRELLITH_VERSION_MAJOR, TRELLITH_VERSION_MINOR, TRELLITH_VERSION_PATCH,
                      TRELLITH_VERSION_TWEAK);

namespace {

bool testsFinished = false;
pid_t programPid = 0;

// A handler that ends the process (std::exit) before the tests finished
// would otherwise leave status 0 and a run that looks passed.
void FailUnlessFinished()
{
    if (!testsFinished && getpid() == programPid) {
        std::fputs("test program ended before its tests finished\n", stderr);
        std::_Exit(70);
    }
}

bool IsDeathTestChild(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // A death test's child ends through its statement, which is the point.
    if (!IsDeathTestChild(argc, argv)) {
        programPid = getpid();
        std::atexit(FailUnlessFinished);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Before any window starts its check: no test may reach the real host.
    SetUpdateUrlForTests("http://127.0.0.1:" + std::to_string(ClosedLocalPort())
                         + "/products/trellith/update.dat");
    ::testing::InitGoogleTest(&argc, argv);
    // The child starts afresh rather than as a fork of a process with Qt's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TrellithApplication application(argc, argv);
    Application->Title = QStringLiteral("Trellith");
    UseFixtureNetwork();
    DialogRecorder::InstallDefault();
    const int result = RUN_ALL_TESTS();
    testsFinished = true;
    return result;
}

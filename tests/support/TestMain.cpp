// Every test program starts here: an offscreen application, a network fixture
// as the source, dialogs that are recorded instead of shown, and an update
// check that can only reach a closed local port.
#include "support/ClosedPort.h"
#include "support/DialogRecorder.h"
#include "support/FormFixture.h"

#include "widgets/Application.h"
#include "update/UpdateUrl.h"
#include "VersionNote.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Test programs carry the executable's version note, so the window they build
// reads the same version as the program.
TRELLITH_VERSION_NOTE(TRELLITH_VERSION_MAJOR, TRELLITH_VERSION_MINOR, TRELLITH_VERSION_PATCH,
                      TRELLITH_VERSION_TWEAK);

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Before any window starts its check: no test may reach the real host.
    SetUpdateUrlForTests("http://127.0.0.1:" + std::to_string(ClosedLocalPort())
                         + "/products/trellith/update.dat");
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    Application->Title = QStringLiteral("Trellith");
    UseFixtureNetwork();
    DialogRecorder::InstallDefault();
    return RUN_ALL_TESTS();
}

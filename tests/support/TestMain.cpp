// Every test program starts here: an offscreen application, a network fixture
// as the source, and dialogs that are recorded instead of shown.
#include "support/DialogRecorder.h"
#include "support/FormFixture.h"

#include "app/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    Application->Title = QStringLiteral("Trellith");
    UseFixtureNetwork();
    DialogRecorder::InstallDefault();
    return RUN_ALL_TESTS();
}

#include "support/FormFixture.h"

#include <gtest/gtest.h>

// The test programs carry the program's version note, 1.0.0.0.
TEST(MainWindow, TakesItsTitleFromTheExecutablesVersion)
{
    FormHolder form;
    EXPECT_EQ(form->windowTitle().toStdString(), "Trellith v1.0");
}

#include "support/FormFixture.h"

#include "ExePath.h"
#include "app/Version.h"

#include <gtest/gtest.h>

TEST(MainWindow, TakesItsTitleFromTheExecutablesVersion)
{
    FormHolder form;
    const auto expected = TitleOfDigits(ReadVersionDigits(ExecutablePath()));
    EXPECT_EQ(form->windowTitle().toStdString(), expected);
}

/*
 * Checks how the version digits read from an executable become the main window's title and the
 * text of the About window. The table feeds files through ReadVersionDigits and hands the result
 * to both formatting rules. The later tests follow the same path from the running test program to
 * the windows themselves.
 */
#include "support/FormFixture.h"

#include "platform/ExePath.h"
#include "widgets/Application.h"
#include "app/AboutWindow.h"
#include "app/Version.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

struct VersionCase {
    const char *file;
    const char *digits;
    const char *title;
    const char *version; // as the About window's label shows it after "Version "
};

void PrintTo(const VersionCase &c, std::ostream *out)
{
    *out << c.digits;
}

// Its instantiated tests run under the name Stamped/VersionRules, apart from the plain
// VersionRules test further down.
class VersionRules : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionRules, DigitsTitleAndAboutVersionOfAStampedFile)
{
    const VersionCase &c = GetParam();
    const std::string digits = ReadVersionDigits(c.file);
    EXPECT_EQ(digits, c.digits);
    EXPECT_EQ(TitleOfDigits(digits), c.title);
    EXPECT_EQ(VersionOfDigits(digits), c.version);
}

// The rules use the first two characters: "11000" gives 1 and 1, so "1.1", and "10000" gives 1 and
// 0, so "1.0".
INSTANTIATE_TEST_SUITE_P(
    Stamped, VersionRules,
    ::testing::Values(VersionCase{VERSION_STAMP_1_0_0_0, "1000", "Trellith v1.0", "1.0"},
                      VersionCase{VERSION_STAMP_2_3_4_5, "2345", "Trellith v2.3", "2.3"},
                      // The rules take characters, not numbers.
                      VersionCase{VERSION_STAMP_1_10_0_0, "11000", "Trellith v1.1", "1.1"},
                      VersionCase{VERSION_STAMP_10_0_0_0, "10000", "Trellith v1.0", "1.0"},
                      // No version note: the fixed fallback, still usable by both rules.
                      VersionCase{VERSION_STAMP_SOURCE, "0000", "Trellith v0.0", "0.0"},
                      VersionCase{"/nonexistent/trellith", "0000", "Trellith v0.0", "0.0"}));

TEST(VersionRules, ShortDigitStringsStillGiveBothCharacters)
{
    // A missing character counts as 0: "" becomes 0.0 and "7" becomes 7.0.
    EXPECT_EQ(TitleOfDigits(""), "Trellith v0.0");
    EXPECT_EQ(VersionOfDigits("7"), "7.0");
}

TEST(MainWindow, TitleAndApplicationTitleComeFromTheExecutablesVersion)
{
    FormHolder form;
    // The test program must itself be stamped so that it reads as "1000"; the titles expected
    // below follow from that.
    EXPECT_EQ(ReadVersionDigits(ExecutablePath()), "1000");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Trellith v1.0"));
    EXPECT_EQ(Application->Title, QStringLiteral("Trellith v1.0"));
}

TEST(AboutWindow, ShowsTheProductAndTheVersionOfTheExecutable)
{
    AboutWindow about;
    EXPECT_EQ(about.productName->text(), QStringLiteral("Trellith"));
    EXPECT_EQ(about.versionLabel->text(), QStringLiteral("Version 1.0"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
}

} // namespace

// The window at scale factors 1, 1.25 and 2 on a 1280 x 1024 screen, each
// in a child process of its own, since the scale is fixed at start.
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Octet {
    QRect place;
    int insideLeft = 0, insideRight = 0;
    int inkLeft = -1, inkRight = -1;
    double expected = 0;
};

struct Shown {
    QRect available;
    QRect frame;
    std::map<std::string, Octet> octets;
    int allRoutesRows = 0, allRoutesColumns = 0, allRoutesWidth = 0, windowWidth = 0;
};

Shown ShowAtScale(const char *scale)
{
    QTemporaryDir dir;
    const QString screens = dir.filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    file.open(QIODevice::WriteOnly);
    file.write(R"({"screens":[{"name":"small","x":0,"y":0,"width":1280,"height":1024,)"
               R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    file.close();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens);
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(TRELLITH_SCALE_CHILD), {dir.path()});
    EXPECT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();

    Shown shown;
    std::istringstream lines(child.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string what, name, word;
        int x, y, w, h;
        in >> what;
        if (what == "available" || what == "frame") {
            in >> x >> y >> w >> h;
            (what == "available" ? shown.available : shown.frame) = QRect(x, y, w, h);
        } else if (what == "place") {
            in >> name >> x >> y >> w >> h;
            shown.octets[name].place = QRect(x, y, w, h);
        } else if (what == "allroutes") {
            in >> word >> shown.allRoutesRows >> word >> shown.allRoutesColumns >> word >> shown.allRoutesWidth >> word >>
                shown.windowWidth;
        } else if (what == "octet") {
            Octet &octet = shown.octets[(in >> name, name)];
            in >> word >> octet.insideLeft >> octet.insideRight >> word >> octet.inkLeft >> octet.inkRight >> word
                >> octet.expected;
        }
    }
    return shown;
}

const char *const kScales[] = {"1", "1.25", "2"};

TEST(Scale, WindowOpensInsideTheScreen)
{
    for (const char *scale : kScales) {
        SCOPED_TRACE(scale);
        const Shown shown = ShowAtScale(scale);
        ASSERT_FALSE(shown.frame.isEmpty());
        EXPECT_TRUE(shown.available.contains(shown.frame));
    }
    // At scale 2 the 1280 x 1024 screen is 640 x 512: less than the window's
    // design size, so the window takes the whole screen from its corner.
    const Shown two = ShowAtScale("2");
    EXPECT_EQ(two.available, QRect(0, 0, 640, 512));
    EXPECT_EQ(two.frame, two.available);
    // Where the design size fits, the window is centred.
    const Shown one = ShowAtScale("1");
    EXPECT_NEAR(one.frame.center().x(), one.available.center().x(), 3);
    EXPECT_NEAR(one.frame.center().y(), one.available.center().y(), 3);
}

// All Routes has the window's width at every scale; at 2, where the window
// is the whole 640 x 512 screen, still a page of rows and the first columns.
TEST(Scale, AllRoutesHasTheWindowsRoomAtEveryScale)
{
    for (const char *scale : kScales) {
        SCOPED_TRACE(scale);
        const Shown shown = ShowAtScale(scale);
        EXPECT_GE(shown.allRoutesWidth, shown.windowWidth - 20);
        EXPECT_GE(shown.allRoutesRows, 10);
        EXPECT_GE(shown.allRoutesColumns, 4);
    }
}

TEST(Scale, OctetFieldsShowThreeDigitsClearOfTheirFrame)
{
    for (const char *scale : kScales) {
        SCOPED_TRACE(scale);
        const Shown shown = ShowAtScale(scale);
        ASSERT_EQ(shown.octets.size(), 9u);
        for (const auto &[name, octet] : shown.octets) {
            SCOPED_TRACE(name);
            // The fields keep their places and sizes.
            EXPECT_EQ(octet.place.size(), QSize(25, 21));
            EXPECT_TRUE(octet.place.y() == 56 || octet.place.y() == 88 || octet.place.y() == 120);
            ASSERT_GE(octet.inkLeft, 0);
            // A device pixel of air on both sides, and all of "255" drawn.
            EXPECT_GE(octet.inkLeft - octet.insideLeft, 1);
            EXPECT_GE(octet.insideRight - octet.inkRight, 1);
            EXPECT_GE(octet.inkRight - octet.inkLeft + 1, octet.expected - 1);
        }
    }
}

} // namespace

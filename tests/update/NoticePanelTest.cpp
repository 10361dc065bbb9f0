/*
 * Checks the update notice of the main form: which text brings it up, where it and its contents
 * sit, how it is closed and what its link opens. The fixture shows and activates a form of fixed
 * size, and ShowNotice then brings up the notice and lets pending events run. Tests that read
 * geometry depend on that order, since the layout has to settle first.
 */
#include "support/FormFixture.h"
#include "support/LinkRecorder.h"

#include "widgets/Controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

class NoticePanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The geometry tests compare pixels, so they all start from the same window size.
        form->resize(768, 596);
        form->show();
        QApplication::setActiveWindow(&*form);
        // Key presses and focus need an active window, so a test does not go on without one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&*form));
    }

    // A failed assertion in here ends only this helper, and the calling test carries on. The
    // events are handled so that the pane has its new layout before a test measures it.
    void ShowNotice()
    {
        form->showUpdateNotice("UpdateTrellith");
        ASSERT_FALSE(form->updateNotice->isHidden());
        QCoreApplication::processEvents();
    }

    FormHolder form;
};

} // namespace

TEST_F(NoticePanel, HiddenAtStart)
{
    EXPECT_TRUE(form->updateNotice->isHidden());
}

TEST_F(NoticePanel, OnlyTheExactTextShowsIt)
{
    // Near misses on purpose: wrong case, a trailing space, one letter short, then empty and null.
    // The cast is needed because a bare nullptr has another type than the strings, and the list's
    // element type could not be deduced.
    for (const char *text : {"updatetrellith", "UpdateTrellith ", "UpdateTrellit", "UPDATETRELLITH", "", static_cast<const char *>(nullptr)}) {
        form->showUpdateNotice(text);
        EXPECT_TRUE(form->updateNotice->isHidden()) << (text ? text : "(null)");
    }
    form->showUpdateNotice("UpdateTrellith");
    EXPECT_FALSE(form->updateNotice->isHidden());
    // A second call with the right text must leave the notice showing, not toggle it.
    form->showUpdateNotice("UpdateTrellith");
    EXPECT_FALSE(form->updateNotice->isHidden());
}

TEST_F(NoticePanel, TakesTheBottomOfTheRightPaneAndLeavesTheGroupsWhole)
{
    QWidget *pane = form->updateNotice->parentWidget();
    // Has to be read before the notice appears, as it is the baseline for both the shrunken and
    // the restored height.
    const int fullHeight = form->configurationPanel->height();
    ShowNotice();
    const QRect panel = form->updateNotice->geometry();
    EXPECT_EQ(panel.height(), 84);
    // QRect::bottom() is top + height - 1, so a panel that touches the lower edge ends at the
    // pane's height minus one.
    EXPECT_EQ(panel.bottom(), pane->height() - 1);
    EXPECT_EQ(panel.left(), 0);
    EXPECT_EQ(panel.width(), pane->width());
    EXPECT_EQ(form->configurationPanel->height(), fullHeight - 84);
    EXPECT_EQ(form->ipConfigurationBox->height(), 113);
    EXPECT_EQ(form->routeEntryBox->height(), 276);
    // The boxes are mapped into the pane's coordinates, because positions relative to different
    // parents cannot be compared. The united rectangle ends at the lower of the two boxes, which
    // must not reach below the notice's top.
    const QRect groups = QRect(form->ipConfigurationBox->mapTo(pane, QPoint(0, 0)), form->ipConfigurationBox->size())
                             .united(QRect(form->routeEntryBox->mapTo(pane, QPoint(0, 0)), form->routeEntryBox->size()));
    EXPECT_LE(groups.bottom(), panel.top());

    form->closeNoticeButton->click();
    // The panel gets its full height back only once the layout has handled the hiding.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->configurationPanel->height(), fullHeight);
}

TEST_F(NoticePanel, ContentsSitWhereTheyShould)
{
    ShowNotice();
    EXPECT_EQ(form->newVersionLabel->text(), QStringLiteral("New Version!"));
    EXPECT_EQ(form->newVersionLabel->geometry(), QRect(8, 16, 110, 22));
    EXPECT_EQ(form->updateLink->text(), QStringLiteral(TRELLITH_MAKER_URL));
    // At least its designed 139 x 19, and wide enough for the whole address.
    EXPECT_EQ(form->updateLink->pos(), QPoint(8, 44));
    EXPECT_EQ(form->updateLink->height(), 19);
    // The width of the address depends on the font in use, so only a lower bound is fixed.
    EXPECT_GE(form->updateLink->width(), std::max(139, form->updateLink->sizeHint().width()));
    EXPECT_TRUE(form->updateLink->font().underline());
    EXPECT_EQ(form->updateLink->cursor().shape(), Qt::PointingHandCursor);
    // updateNoticeBar across the top, closeNoticeArea at its right end holding the button.
    EXPECT_EQ(form->updateNoticeBar->height(), 16);
    EXPECT_EQ(form->updateNoticeBar->width(), form->updateNotice->contentsRect().width());
    EXPECT_EQ(form->updateNoticeBar->y(), form->updateNotice->contentsRect().top());
    EXPECT_EQ(form->closeNoticeArea->width(), 33);
    EXPECT_EQ(form->closeNoticeArea->geometry().right(), form->updateNoticeBar->width() - 1);
    // Starting at 8 and 17 wide, the button ends at 25, which leaves 8 pixels free on the right of
    // the 33 pixel area as well.
    EXPECT_EQ(form->closeNoticeButton->geometry(), QRect(8, 0, 17, 17));
}

TEST_F(NoticePanel, CloseButtonIsARedCrossWithAGreyDisabledTwin)
{
    EXPECT_TRUE(form->closeNoticeButton->text().isEmpty());
    const QIcon icon = form->closeNoticeButton->icon();
    const QImage normal = icon.pixmap(QSize(16, 16), QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage();
    // Counts the pixels for which the given predicate holds.
    auto count = [](const QImage &image, auto match) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += match(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    // The thresholds leave room for smoothed edges, where the colour is neither pure nor fully
    // opaque.
    auto red = [](const QColor &c) { return c.alpha() > 128 && c.red() > 180 && c.green() < 80 && c.blue() < 80; };
    // Grey here means neighbouring channels less than 16 apart. The alpha test keeps transparent
    // pixels, whose channels may also be equal, out of the count.
    auto grey = [](const QColor &c) { return c.alpha() > 64 && std::abs(c.red() - c.green()) < 16 && std::abs(c.green() - c.blue()) < 16; };
    // Red in the middle of the cross and on both strokes, clear in the corners.
    EXPECT_TRUE(red(normal.pixelColor(8, 8)));
    EXPECT_TRUE(red(normal.pixelColor(5, 5)));
    EXPECT_TRUE(red(normal.pixelColor(11, 5)));
    EXPECT_EQ(normal.pixelColor(0, 0).alpha(), 0);
    // This point lies in the gap between the two upper arms, so a filled square would fail here.
    EXPECT_EQ(normal.pixelColor(8, 1).alpha(), 0);
    // The disabled image is an outline: grey edges, an empty inside, no red.
    EXPECT_GT(count(disabled, grey), 10);
    EXPECT_EQ(count(disabled, red), 0);
    EXPECT_LT(disabled.pixelColor(8, 8).alpha(), 64);
}

TEST_F(NoticePanel, TheRedCrossHidesIt)
{
    ShowNotice();
    // Sends real mouse events to the button instead of calling click(), so it must also be
    // reachable by the mouse.
    QTest::mouseClick(form->closeNoticeButton, Qt::LeftButton);
    EXPECT_TRUE(form->updateNotice->isHidden());
}

TEST_F(NoticePanel, EscHidesItAndGoesNoFurther)
{
    // The combo box has no Esc handler of its own, so a missed key would
    // leave the panel showing rather than end this test program.
    ShowNotice();
    form->adapterChoice->setFocus();
    QTest::keyClick(form->adapterChoice, Qt::Key_Escape);
    EXPECT_TRUE(form->updateNotice->isHidden());
}

TEST_F(NoticePanel, TheLinkOpensTheMakersAddressAndTheNoticeStays)
{
    // Has to exist before the click so that the opened address is recorded.
    LinkRecorder recorder;
    ShowNotice();
    QTest::mouseClick(form->updateLink, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(recorder.opened.size(), 1u);
    // fromUserInput supplies a scheme when the address is written without one, so the same
    // conversion is applied to the expected value.
    EXPECT_EQ(recorder.opened[0], QUrl::fromUserInput(QStringLiteral(TRELLITH_MAKER_URL)).toString());
    EXPECT_FALSE(form->updateNotice->isHidden());
}


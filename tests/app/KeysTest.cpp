// The window's keys and the label that works the check box, sent as a user
// sends them.
#include "support/FormFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace {

class Keys : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the form is built, so that the form starts on this network.
        UseTypicalNetwork();
        form = std::make_unique<FormHolder>();
        (*form)->show();
        QApplication::setActiveWindow(form->get());
        // Shortcuts work only in the active window. A failed ASSERT in SetUp makes the test body
        // be skipped, so no keys are sent to an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->get()));
    }

    MainWindow &window() { return **form; }

    // Held by pointer because the form must be built inside SetUp, after the network is in place,
    // and not together with the fixture.
    std::unique_ptr<FormHolder> form;
};

TEST_F(Keys, AltFOpensTheFileMenu)
{
    window().interfaces->setFocus();
    QTest::keyClick(&window(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(window().fileMenu->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), window().fileMenu);
    QTest::keyClick(window().fileMenu, Qt::Key_Escape);
    EXPECT_FALSE(window().fileMenu->isVisible());
}

TEST_F(Keys, F5RefreshesTheRoutesAndTheInterfaces)
{
    net::Adapter eth1;
    eth1.index = 3;
    eth1.name = "eth1";
    eth1.description = "veth";
    eth1.gateway = "0.0.0.0";
    // The adapter, its interface entry and the route all carry the number 3, so the new data agree
    // with each other.
    Fixture().state.adapters.push_back(eth1);
    Fixture().state.interfaces.push_back({3, "veth"});
    Fixture().state.routes.push_back({inet_addr("198.51.100.0"), inet_addr("255.255.255.0"), 0, 3, 1});
    Fixture().changed();
    // Read after the change is announced and before the key, so the +1 below is measured across
    // the key press alone.
    const int interfaces = window().interfaces->Count();
    const int routes = window().activeRoutes->Count();

    // The focus is in a text field, so the key must work while the user is typing an address.
    window().destinationOctets[0]->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_EQ(window().interfaces->Count(), interfaces + 1);
    EXPECT_EQ(window().activeRoutes->Count(), routes + 1);
    EXPECT_NE(window().adapterChoice->findText(QStringLiteral("eth1")), -1);
}

TEST_F(Keys, CtrlQClosesTheWindowThroughItsCloseHandling)
{
    bool closed = false;
    struct CloseSpy : QObject {
        bool &closed;
        explicit CloseSpy(bool &c) : closed(c) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            // Once true it stays true, whatever events follow. Returning false lets the close
            // event go on to the window, whose own handling is under test.
            closed = closed || e->type() == QEvent::Close;
            return false;
        }
    } spy(closed);
    // The spy is destroyed at the end of the test body, before the form. Qt drops a destroyed
    // filter by itself, so it need not be removed.
    window().installEventFilter(&spy);
    window().destinationOctets[1]->setFocus();
    // The Close command would end this test program; this must not.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(window().isVisible());
}

TEST_F(Keys, ClickOnMakeRoutePersistentTicksTheBoxAndAgainClearsIt)
{
    EXPECT_EQ(window().keepPersistentCaption->buddy(), window().keepPersistent);
    ASSERT_FALSE(window().keepPersistent->isChecked());
    QTest::mouseClick(window().keepPersistentCaption, Qt::LeftButton, {}, QPoint(10, 8));
    EXPECT_TRUE(window().keepPersistent->isChecked());
    EXPECT_TRUE(window().keepPersistent->hasFocus());
    QTest::mouseClick(window().keepPersistentCaption, Qt::LeftButton, {}, QPoint(10, 8));
    EXPECT_FALSE(window().keepPersistent->isChecked());
    // A press that is let go outside the text is no click.
    QTest::mousePress(window().keepPersistentCaption, Qt::LeftButton, {}, QPoint(10, 8));
    // The point lies 20 pixels left of the label. The box was cleared just before, so a press
    // wrongly taken as a click would show as a tick.
    QTest::mouseRelease(window().keepPersistentCaption, Qt::LeftButton, {}, QPoint(-20, 8));
    EXPECT_FALSE(window().keepPersistent->isChecked());
}

} // namespace

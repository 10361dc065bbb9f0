// The two route lists as the window's start-up and refresh fill them.
#include "RouteWindow.h"

#include "support/DialogRecorder.h"

#include <QAction>

namespace {

TEST_F(RouteWindow, ActiveListShowsEachForwardRowWithItsInterfaceName)
{
    addAdapter(2, "eth0", "192.0.2.254");
    addRoute("0.0.0.0", "0.0.0.0", "192.0.2.254", 2);
    addRoute("192.168.1.10", "255.255.255.255", "0.0.0.0", 2);
    addRoute("10.0.0.0", "255.0.0.0", "10.0.0.1", 9); // no adapter has index 9
    EXPECT_EQ(RowsOf(window().ListView2), (std::vector<std::string>{"0.0.0.0|0.0.0.0|192.0.2.254|eth0",
                                                                     "192.168.1.10|255.255.255.255|0.0.0.0|eth0",
                                                                     "10.0.0.0|255.0.0.0|10.0.0.1|"}));
}

// A windowed program has no console: the failure is one line on the standard
// output and no box; the persistent list, filled first, stays.
TEST_F(RouteWindow, AFailedForwardTableLeavesTheActiveListEmptyAndSaysSoOnStdout)
{
    addAdapter(2, "eth0", "192.0.2.254");
    addRoute("0.0.0.0", "0.0.0.0", "192.0.2.254", 2);
    writeStore("10.0.0.0,255.0.0.0,192.0.2.254,1\n");
    TForm1 &form = window();
    ASSERT_EQ(form.ListView2->Count(), 1);
    Fixture().forced[net::Call::IpForwardTable] = ERROR_NOT_SUPPORTED;
    DialogRecorder dialogs;
    ::testing::internal::CaptureStdout();
    form.Refr1->trigger();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\tGetIpForwardTable failed.\n");
    EXPECT_EQ(form.ListView2->Count(), 0);
    EXPECT_EQ(RowsOf(form.ListView1), (std::vector<std::string>{"10.0.0.0|255.0.0.0|192.0.2.254|eth0"}));
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace

// Policy rules in the words of `ip rule show`, from rules built by hand. The
// namespace test compares them with ip's own lines too.
#include "platform/RuleText.h"

#include <gtest/gtest.h>

namespace {

net::Prefix PrefixOf(const char *text)
{
    return *net::ParsePrefix(text);
}

net::Rule Lookup(std::uint32_t table)
{
    net::Rule rule;
    rule.table = table;
    return rule;
}

TEST(RuleText, SelectorsAndActions)
{
    net::Rule every = Lookup(52);
    every.invert = true;
    every.from = PrefixOf("10.0.0.0/8");
    every.to = PrefixOf("192.0.2.0/24");
    every.tos = 0x10;
    every.hasMark = true;
    every.mark = 1;
    every.markMask = 0xff;
    every.inputInterface = "eth0";
    every.outputInterface = "wg0";
    every.hasUidRange = true;
    every.uidStart = 1000;
    every.uidEnd = 2000;
    every.ipProtocol = 6;
    every.sourcePorts = {80, 80};
    every.destinationPorts = {1000, 2000};

    net::Rule host = Lookup(254);
    host.from = PrefixOf("10.1.0.5/32");
    host.suppressPrefixLength = 0;

    net::Rule wholeMark;
    wholeMark.action = net::RuleAction::Goto;
    wholeMark.gotoPriority = 100;
    wholeMark.hasMark = true;
    wholeMark.mark = 5;

    net::Rule zeroMark = Lookup(100);
    zeroMark.hasMark = true;
    zeroMark.markMask = 0xff;

    net::Rule l3mdev;
    l3mdev.l3mdev = 1;

    net::Rule v6 = Lookup(255);
    v6.family = net::Family::V6;
    v6.from = PrefixOf("2001:db8::/32");
    v6.to = PrefixOf("2001:db8::1/128");
    v6.suppressGroup = 0;

    auto refusing = [](net::RuleAction action) {
        net::Rule rule;
        rule.action = action;
        return rule;
    };

    const struct {
        net::Rule rule;
        const char *selector;
        const char *action;
    } cases[] = {
        {Lookup(254), "from all", "lookup main"},
        {every,
         "not from 10.0.0.0/8 to 192.0.2.0/24 tos 0x10 fwmark 0x1/0xff iif eth0 oif wg0 uidrange 1000-2000 "
         "ipproto tcp sport 80 dport 1000-2000",
         "lookup 52"},
        {host, "from 10.1.0.5", "lookup main suppress_prefixlength 0"},
        {wholeMark, "from all fwmark 0x5", "goto 100"},
        {zeroMark, "from all fwmark 0/0xff", "lookup 100"},
        {l3mdev, "from all", "lookup [l3mdev-table]"},
        {v6, "from 2001:db8::/32 to 2001:db8::1", "lookup local suppress_ifgroup default"},
        {refusing(net::RuleAction::Blackhole), "from all", "blackhole"},
        {refusing(net::RuleAction::Unreachable), "from all", "unreachable"},
        {refusing(net::RuleAction::Prohibit), "from all", "prohibit"},
        {refusing(net::RuleAction::Nop), "from all", "nop"},
    };
    const net::RouteNames names;
    for (const auto &[rule, selector, action] : cases) {
        EXPECT_EQ(net::RuleSelectorText(rule, names), selector);
        EXPECT_EQ(net::RuleActionText(rule, names), action) << selector;
    }
}

} // namespace

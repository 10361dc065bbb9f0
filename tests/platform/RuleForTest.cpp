// Which policy rule sent a lookup to the table that answered, against a rule
// list made by hand.
#include "platform/RouteLookup.h"

#include <gtest/gtest.h>

namespace {

net::Rule RuleOf(std::uint32_t priority, net::RuleAction action, std::uint32_t table = 0)
{
    net::Rule rule;
    rule.priority = priority;
    rule.action = action;
    rule.table = table;
    return rule;
}

net::Rule LookupRule(std::uint32_t priority, std::uint32_t table)
{
    return RuleOf(priority, net::RuleAction::Lookup, table);
}

net::Route Answer(std::uint32_t table, int length = 24, net::RouteType type = net::RouteType::Unicast)
{
    net::Route route;
    route.table = table;
    route.type = type;
    route.destination.length = std::uint8_t(length);
    return route;
}

// The list `ip rule` shows on a machine with a VPN, marks and a few odd rules.
std::vector<net::Rule> Rules()
{
    std::vector<net::Rule> rules;
    rules.push_back(LookupRule(0, 255));                                    // 0
    net::Rule vpnOnly = LookupRule(10, 52);                                 // 1: to 10.9/16
    vpnOnly.to = *net::ParsePrefix("10.9.0.0/16");
    rules.push_back(vpnOnly);
    net::Rule fromLan = LookupRule(20, 60);                                 // 2: from 192.168.1/24
    fromLan.from = *net::ParsePrefix("192.168.1.0/24");
    rules.push_back(fromLan);
    net::Rule marked = LookupRule(30, 70);                                  // 3: fwmark 0x10/0xf0
    marked.hasMark = true;
    marked.mark = 0x10;
    marked.markMask = 0xf0;
    rules.push_back(marked);
    net::Rule fromWan = LookupRule(40, 80);                                 // 4: iif wan0
    fromWan.inputInterface = "wan0";
    rules.push_back(fromWan);
    net::Rule notLoopback = LookupRule(41, 81);                             // 5: not iif lo
    notLoopback.inputInterface = "lo";
    notLoopback.invert = true;
    rules.push_back(notLoopback);
    net::Rule jump = RuleOf(50, net::RuleAction::Goto);                     // 6: to 10.5/16 goto 70
    jump.to = *net::ParsePrefix("10.5.0.0/16");
    jump.gotoPriority = 70;
    rules.push_back(jump);
    net::Rule skipped = LookupRule(60, 90);                                 // 7: jumped over for 10.5/16
    skipped.to = *net::ParsePrefix("10.0.0.0/8");
    rules.push_back(skipped);
    rules.push_back(RuleOf(65, net::RuleAction::Nop));                      // 8
    net::Rule users = LookupRule(70, 95);                                   // 9: uidrange 1000-1999
    users.hasUidRange = true;
    users.uidStart = 1000;
    users.uidEnd = 1999;
    rules.push_back(users);
    net::Rule suppressing = LookupRule(80, 254);                            // 10: main, not its default
    suppressing.suppressPrefixLength = 0;
    rules.push_back(suppressing);
    net::Rule dropped = RuleOf(90, net::RuleAction::Blackhole);             // 11: to 10.66/16 blackhole
    dropped.to = *net::ParsePrefix("10.66.0.0/16");
    rules.push_back(dropped);
    net::Rule banned = RuleOf(91, net::RuleAction::Prohibit);               // 12: to 10.67/16 prohibit
    banned.to = *net::ParsePrefix("10.67.0.0/16");
    rules.push_back(banned);
    net::Rule v6 = LookupRule(95, 52);                                      // 13: IPv6 only
    v6.family = net::Family::V6;
    rules.push_back(v6);
    net::Rule fromZero = LookupRule(96, 96);                                // 14: from 0.0.0.0/1
    fromZero.from = *net::ParsePrefix("0.0.0.0/1");
    fromZero.to = *net::ParsePrefix("10.96.0.0/16");
    rules.push_back(fromZero);
    rules.push_back(LookupRule(32766, 254));                                // 15
    rules.push_back(LookupRule(32767, 253));                                // 16
    return rules;
}

net::RouteQuery Query(const char *destination, const char *source = nullptr, const char *input = "",
                      std::optional<std::uint32_t> mark = std::nullopt)
{
    net::RouteQuery query;
    query.destination = *net::ParseAddress(destination);
    if (source)
        query.source = *net::ParseAddress(source);
    query.inputInterface = input;
    query.mark = mark;
    query.uid = 500;
    return query;
}

TEST(RuleFor, FirstRuleThatTakesTheQueryAndLeadsToTheAnswer)
{
    const std::vector<net::Rule> rules = Rules();
    net::RouteQuery user = Query("10.5.1.1");
    user.uid = 1500;
    net::RouteQuery noUser = Query("10.5.1.1", nullptr, "wan0");
    noUser.uid.reset();
    const struct {
        const char *name;
        net::RouteQuery query;
        net::Route answer;
        std::optional<std::size_t> rule;
    } cases[] = {
        {"local table", Query("127.0.0.1"), Answer(255, 8), 0},
        {"to-prefix rule", Query("10.9.3.4"), Answer(52), 1},
        {"to-prefix rule misses", Query("10.8.3.4"), Answer(52), std::nullopt},
        {"from rule without a source", Query("8.8.8.8"), Answer(60), std::nullopt},
        {"from rule with a source", Query("8.8.8.8", "192.168.1.7"), Answer(60), 2},
        {"from rule, other source", Query("8.8.8.8", "192.168.2.7"), Answer(60), std::nullopt},
        {"mark under its mask", Query("8.8.8.8", nullptr, "", 0x1f), Answer(70), 3},
        {"mark outside its mask", Query("8.8.8.8", nullptr, "", 0x20), Answer(70), std::nullopt},
        {"no mark", Query("8.8.8.8"), Answer(70), std::nullopt},
        {"input interface", Query("8.8.8.8", nullptr, "wan0"), Answer(80), 4},
        {"sent here is not from wan0", Query("8.8.8.8"), Answer(80), std::nullopt},
        {"not iif lo takes what comes in", Query("8.8.8.8", nullptr, "lan0"), Answer(81), 5},
        {"not iif lo passes what is sent here", Query("8.8.8.8"), Answer(81), std::nullopt},
        {"goto jumps over a rule", Query("10.5.1.1"), Answer(90), std::nullopt},
        {"before the goto's reach", Query("10.6.1.1"), Answer(90), 7},
        {"uid in range", user, Answer(95), 9},
        {"uid out of range", Query("10.5.1.1"), Answer(95), std::nullopt},
        {"no uid for what comes in", noUser, Answer(95), std::nullopt},
        {"suppressed default route", Query("8.8.8.8"), Answer(254, 0), 15},
        {"longer prefix not suppressed", Query("8.8.8.8"), Answer(254, 1), 10},
        {"blackhole rule", Query("10.66.1.1"), Answer(0, 0, net::RouteType::Blackhole), 11},
        {"prohibit rule", Query("10.67.1.1"), Answer(0, 0, net::RouteType::Prohibit), 12},
        {"refused, but the rule says otherwise", Query("10.66.1.1"), Answer(0, 0, net::RouteType::Prohibit),
         std::nullopt},
        {"refused without a refusing rule", Query("8.8.8.8"), Answer(0, 0, net::RouteType::Unreachable),
         std::nullopt},
        {"IPv6 takes IPv6 rules", Query("2001:db8::1"), Answer(52), 13},
        {"IPv4 passes IPv6 rules", Query("10.9.3.4", nullptr, "", std::nullopt), Answer(52), 1},
        {"IPv4 without a source matches 0.0.0.0", Query("10.96.0.1"), Answer(96), 14},
        {"a source outside 0.0.0.0/1", Query("10.96.0.1", "192.0.2.1"), Answer(96), std::nullopt},
        {"default table", Query("8.8.8.8"), Answer(253, 0), 16},
    };
    for (const auto &[name, query, answer, rule] : cases)
        EXPECT_EQ(net::RuleFor(query, rules, answer), rule) << name;
}

} // namespace

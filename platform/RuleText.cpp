/*
 * Writes a policy rule as the two halves of an `ip rule show` line. Both halves are built part by
 * part through AppendPart, which puts the spaces in, and an optional field that is not set leaves
 * no part behind. What marks a field as unset differs: zero for some, -1 for the suppressors, and
 * a separate flag where zero is a meaningful value, as with marks and uid ranges.
 */
#include "platform/RuleText.h"

#include <netdb.h>

#include <array>
#include <cstdio>

namespace net {

namespace {

// An address alone when the prefix is a single host, as `ip rule` writes it.
std::string SelectorPrefixText(const Prefix &prefix)
{
    // A length without an address is still shown: length 8 gives "0/8".
    if (prefix.address.none())
        return "0/" + std::to_string(prefix.length);
    if (prefix.length == prefix.address.bits())
        return AddressText(prefix.address);
    return PrefixText(prefix);
}

std::string HexText(std::uint32_t value, const char *format)
{
    // Room enough for the formats used here: a 32-bit value takes at most ten characters with its
    // "0x", plus the closing zero.
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), format, value);
    return text.data();
}

// The protocol's name in /etc/protocols, as iproute2 looks it up.
std::string IpProtocolText(std::uint8_t number)
{
    protoent entry{};
    protoent *found = nullptr;
    std::array<char, 1024> buffer{};
    // A number without an entry can also return 0 but leaves `found` null, so both are checked.
    // Otherwise the number itself is written, as in "ipproto-253".
    if (getprotobynumber_r(number, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->p_name;
    return "ipproto-" + std::to_string(number);
}

std::string PortsText(const PortRange &ports)
{
    if (ports.start == ports.end)
        return std::to_string(ports.start);
    return std::to_string(ports.start) + "-" + std::to_string(ports.end);
}

void AppendPart(std::string &text, const std::string &part)
{
    // No space before the first part, so an action text does not begin with one.
    if (!text.empty())
        text += ' ';
    text += part;
}

} // namespace

std::string RuleSelectorText(const Rule &rule, const RouteNames &)
{
    std::string text = rule.invert ? "not from " : "from ";
    // A zero-length source is written as "all", while a zero-length destination below is left out.
    text += rule.from.length == 0 ? "all" : SelectorPrefixText(rule.from);
    if (rule.to.length != 0)
        AppendPart(text, "to " + SelectorPrefixText(rule.to));
    if (rule.tos != 0)
        AppendPart(text, "tos " + HexText(rule.tos, "0x%02x"));
    if (rule.hasMark) {
        // A mark without a mask is matched whole; iproute2 writes "%#x", so 0 stays "0".
        std::string mark = "fwmark " + HexText(rule.mark, "%#x");
        // Mark 0x10 with mask 0xff gives "fwmark 0x10/0xff"; with a full mask it is just "fwmark
        // 0x10".
        if (rule.markMask != 0 && rule.markMask != 0xffffffff)
            mark += "/" + HexText(rule.markMask, "%#x");
        AppendPart(text, mark);
    }
    if (!rule.inputInterface.empty())
        AppendPart(text, "iif " + rule.inputInterface);
    if (!rule.outputInterface.empty())
        AppendPart(text, "oif " + rule.outputInterface);
    if (rule.hasUidRange)
        AppendPart(text, "uidrange " + std::to_string(rule.uidStart) + "-" + std::to_string(rule.uidEnd));
    if (rule.ipProtocol != 0)
        AppendPart(text, "ipproto " + IpProtocolText(rule.ipProtocol));
    if (!rule.sourcePorts.any())
        AppendPart(text, "sport " + PortsText(rule.sourcePorts));
    if (!rule.destinationPorts.any())
        AppendPart(text, "dport " + PortsText(rule.destinationPorts));
    return text;
}

std::string RuleActionText(const Rule &rule, const RouteNames &names)
{
    std::string text;
    if (rule.l3mdev != 0)
        text = "lookup [l3mdev-table]";
    if (rule.table != 0) {
        AppendPart(text, "lookup " + names.table(rule.table));
        // -1 means no suppressor, while 0 is a real limit and has to be printed. Both suppressors
        // qualify the table lookup, so they are written only beside a table.
        if (rule.suppressPrefixLength != -1)
            AppendPart(text, "suppress_prefixlength " + std::to_string(rule.suppressPrefixLength));
        if (rule.suppressGroup != -1)
            AppendPart(text, "suppress_ifgroup " +
                             (rule.suppressGroup == 0 ? std::string("default") : std::to_string(rule.suppressGroup)));
    }
    switch (rule.action) {
    case RuleAction::Lookup:
        break;
    case RuleAction::Goto:
        AppendPart(text, "goto " + (rule.gotoPriority != 0 ? std::to_string(rule.gotoPriority) : std::string("none")));
        break;
    case RuleAction::Nop:
        AppendPart(text, "nop");
        break;
    default:
        // The remaining actions borrow the route type names, which relies on both enums giving
        // them the same numbers.
        AppendPart(text, RouteNames::type(static_cast<RouteType>(rule.action)));
        break;
    }
    return text;
}

} // namespace net

// The route dialog's checks, field by field, and the command line the
// fields make, driven as text.
#include "allroutes/RouteForm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using allroutes::FormField;
using allroutes::RouteForm;

namespace {

RouteForm Form(RouteForm::Mode mode = RouteForm::Mode::Add)
{
    // Interface names and networks are separate: v0 is a known name and is accepted although it
    // has no networks below, while "nosuch0" is refused.
    RouteForm form(mode, net::RouteNames(), {"lo", "eth0", "v0"});
    form.values.destination = "10.1.0.0/16";
    form.values.gateway = "192.0.2.254";
    form.values.interfaceName = "eth0";
    // v0's networks are not known.
    form.networks = {{"lo", {*net::ParsePrefix("127.0.0.0/8")}},
                     {"eth0", {*net::ParsePrefix("192.0.2.0/24"), *net::ParsePrefix("2001:db8:1::/64")}}};
    return form;
}

// A change that spoils the good form, and the reason expected for it. The name becomes part of the
// test's name, so it has to stay unique even once spaces and punctuation are replaced by
// underscores.
struct ProblemCase {
    const char *name;
    std::function<void(allroutes::FormValues &)> change;
    // The field that carries the reason, not always the one changed: an IPv6 destination put over
    // the IPv4 gateway is reported at the gateway.
    FormField field;
    const char *problem;
};

const ProblemCase kProblems[] = {
    {"empty destination", [](auto &v) { v.destination = ""; }, FormField::Destination,
     "Enter a prefix such as 10.1.0.0/16 or 2001:db8::/48"},
    {"bare word", [](auto &v) { v.destination = "10.1.0.x"; }, FormField::Destination, "Not an IPv4 or IPv6 address"},
    {"bare address with a space", [](auto &v) { v.destination = "10.1.0. 1"; }, FormField::Destination,
     "Not an IPv4 or IPv6 address"},
    {"bad address", [](auto &v) { v.destination = "10.1.0.300/16"; }, FormField::Destination,
     "Not an IPv4 or IPv6 address before “/”"},
    {"long v4 length", [](auto &v) { v.destination = "10.1.0.0/33"; }, FormField::Destination,
     "The prefix length is 0 to 32"},
    {"long v6 length", [](auto &v) { v.destination = "2001:db8::/129"; v.gateway = ""; }, FormField::Destination,
     "The prefix length is 0 to 128"},
    {"no length digits", [](auto &v) { v.destination = "10.1.0.0/x"; }, FormField::Destination,
     "The prefix length is 0 to 32"},
    {"host bits v4", [](auto &v) { v.destination = "10.1.2.0/16"; }, FormField::Destination,
     "Host bits are set: the prefix is 10.1.0.0/16"},
    {"host bits v6", [](auto &v) { v.destination = "2001:db8:5::1/48"; v.gateway = ""; }, FormField::Destination,
     "Host bits are set: the prefix is 2001:db8:5::/48"},
    {"gateway not an address", [](auto &v) { v.gateway = "192.0.2.x"; }, FormField::Gateway, "Not an IPv4 or IPv6 address"},
    {"v4 gateway of a v6 prefix", [](auto &v) { v.destination = "2001:db8::/48"; }, FormField::Gateway,
     "An IPv6 destination needs an IPv6 gateway"},
    {"v6 gateway of a v4 prefix", [](auto &v) { v.gateway = "2001:db8::1"; }, FormField::Gateway,
     "An IPv4 destination needs an IPv4 gateway"},
    {"blackhole with a gateway", [](auto &v) { v.type = "blackhole"; v.interfaceName = ""; }, FormField::Gateway,
     "A route of type blackhole has no gateway"},
    {"unreachable with an interface", [](auto &v) { v.type = "unreachable"; v.gateway = ""; }, FormField::Interface,
     "A route of type unreachable has no interface"},
    {"on-link without interface", [](auto &v) { v.gateway = ""; v.interfaceName = ""; }, FormField::Interface,
     "A route without a gateway needs its interface"},
    {"unspecified gateway without interface", [](auto &v) { v.gateway = "0.0.0.0"; v.interfaceName = ""; },
     FormField::Interface, "A route without a gateway needs its interface"},
    {"link-local gateway without interface",
     [](auto &v) { v.destination = "2001:db8::/48"; v.gateway = "fe80::1"; v.interfaceName = ""; }, FormField::Interface,
     "A link-local gateway needs its interface"},
    {"unknown interface", [](auto &v) { v.interfaceName = "nosuch0"; }, FormField::Interface, "No interface of this name"},
    {"v4 gateway off the interface's networks", [](auto &v) { v.gateway = "203.0.113.99"; }, FormField::Gateway,
     "not on eth0's networks; add `onlink` if that is meant"},
    {"v6 gateway off the interface's networks",
     [](auto &v) { v.destination = "2001:db8::/48"; v.gateway = "2001:db8:99::1"; }, FormField::Gateway,
     "not on eth0's networks; add `onlink` if that is meant"},
    {"on-link gateway without interface",
     [](auto &v) { v.gateway = "203.0.113.99"; v.interfaceName = ""; v.onLink = true; }, FormField::Interface,
     "An on-link gateway needs its interface"},
    {"negative metric", [](auto &v) { v.metric = "-1"; }, FormField::Metric, "A number from 0 to 4294967295"},
    {"metric too large", [](auto &v) { v.metric = "4294967296"; }, FormField::Metric, "A number from 0 to 4294967295"},
    {"metric word", [](auto &v) { v.metric = "ten"; }, FormField::Metric, "A number from 0 to 4294967295"},
    {"table 0", [](auto &v) { v.table = "0"; }, FormField::Table,
     "A table number from 1 to 4294967295, or a name from rt_tables"},
    {"unknown table name", [](auto &v) { v.table = "nosuchtable"; }, FormField::Table,
     "A table number from 1 to 4294967295, or a name from rt_tables"},
    {"type the tool does not set", [](auto &v) { v.type = "local"; }, FormField::Type,
     "One of unicast, blackhole, unreachable, prohibit, throw"},
};

class Problems : public ::testing::TestWithParam<ProblemCase> {};

} // namespace

TEST_P(Problems, TheReasonStandsBesideTheFieldAndNoLineIsMade)
{
    RouteForm form = Form();
    // Stops here if the starting form is already refused, since the checks below would then say
    // nothing about the change.
    ASSERT_TRUE(form.acceptable());
    GetParam().change(form.values);
    EXPECT_EQ(form.problem(GetParam().field), QString::fromUtf8(GetParam().problem));
    // One problem is enough to withhold everything: the command is empty and there are no fields
    // to hand on.
    EXPECT_FALSE(form.acceptable());
    EXPECT_TRUE(form.command().empty());
    EXPECT_FALSE(form.fields().has_value());
}

INSTANTIATE_TEST_SUITE_P(Fields, Problems, ::testing::ValuesIn(kProblems),
                         [](const auto &info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter's name, so "long v4 length" becomes "long_v4_length". The
                             // cast in the loop matters because std::isalnum is undefined for a
                             // negative char.
                             std::string name = info.param.name;
                             for (char &c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(RouteFormFields, AcceptedValuesLeaveEveryFieldWithoutAReason)
{
    const std::function<void(allroutes::FormValues &)> accepted[] = {
        [](auto &v) { v.metric = "4294967295"; },
        [](auto &v) { v.metric = " 0 "; },
        [](auto &v) { v.table = "main"; },
        [](auto &v) { v.table = "4294967295"; },
        [](auto &v) { v.gateway = ""; },
        [](auto &v) { v.interfaceName = ""; },
        [](auto &v) { v.destination = "0.0.0.0/0"; },
        [](auto &v) { v.destination = "2001:db8::/48"; v.gateway = "fe80::1"; },
        [](auto &v) { v.type = "prohibit"; v.gateway = ""; v.interfaceName = ""; },
        [](auto &v) { v.type = "throw"; v.gateway = "0.0.0.0"; v.interfaceName = ""; },
        // a bare address is the host
        [](auto &v) { v.destination = " 10.1.2.3 "; },
        [](auto &v) { v.destination = "2001:db8::5"; v.gateway = ""; },
        // a gateway in one of the interface's networks, or on-link as asked
        [](auto &v) { v.gateway = "192.0.2.7"; },
        [](auto &v) { v.gateway = "203.0.113.99"; v.onLink = true; },
        [](auto &v) { v.destination = "2001:db8::/48"; v.gateway = "2001:db8:1::fe"; },
        // nothing known of v0's networks, nor of eth0's for IPv6 link-local ones
        [](auto &v) { v.gateway = "203.0.113.99"; v.interfaceName = "v0"; },
        [](auto &v) { v.destination = "2001:db8::/48"; v.gateway = "fe80::1"; },
    };
    for (const auto &change : accepted) {
        // A new form for each change, so that no change carries over into the next.
        RouteForm form = Form();
        change(form.values);
        for (FormField field : allroutes::kFormFields)
            EXPECT_TRUE(form.problem(field).isEmpty()) << form.problem(field).toStdString();
        EXPECT_FALSE(form.command().empty());
    }
}

namespace {

struct LineCase {
    RouteForm::Mode mode;
    // Takes the whole form, as an edit also sets protocol and source, which are not among the
    // values.
    std::function<void(RouteForm &)> fill;
    const char *line;
};

// The values are filled by position: destination, gateway, interface, metric, table, type, then
// the flag that gives -p and, where present, onLink. A field inserted between them in FormValues
// would shift the rest.
const LineCase kLines[] = {
    {RouteForm::Mode::Add,
     [](RouteForm &f) {
         f.values = {"2001:db8:5::/48", "", "v0", "", "52", "unicast", true};
     },
     "route ADD -p 2001:db8:5::/48 :: IF v0 TABLE 52"},
    {RouteForm::Mode::Add,
     [](RouteForm &f) {
         f.values = {"10.48.0.0/16", "192.0.2.254", "eth0", "20", "", "unicast", false};
     },
     "route ADD 10.48.0.0/16 192.0.2.254 METRIC 20 IF eth0"},
    {RouteForm::Mode::Add,
     [](RouteForm &f) {
         // The spaces are trimmed, and "main" gives no TABLE, just as an empty table does.
         f.values = {" 203.0.113.0/24 ", "", "", "", "main", "blackhole", false};
     },
     "route ADD 203.0.113.0/24 0.0.0.0 TYPE blackhole"},
    {RouteForm::Mode::Add,
     [](RouteForm &f) {
         // A table name goes into the line as its number, here 253 for default.
         f.values = {"2001:db8:6::/48", "2001:db8:1::fe", "", "7", "default", "unicast", true};
     },
     "route ADD -p 2001:db8:6::/48 2001:db8:1::fe METRIC 7 TABLE 253"},
    {RouteForm::Mode::Edit,
     [](RouteForm &f) {
         // A metric of "0" is still written, as METRIC 0; only an empty one is left out.
         f.values = {"10.9.0.0/16", "192.0.2.9", "eth0", "0", "52", "unicast", false};
         f.protocol = 4;
         f.source = *net::ParseAddress("192.0.2.1");
     },
     "route CHANGE 10.9.0.0/16 192.0.2.9 METRIC 0 IF eth0 TABLE 52 PROTO static SRC 192.0.2.1"},
    // PROTO by iproute2's name when it has one
    {RouteForm::Mode::Edit,
     [](RouteForm &f) {
         f.values = {"10.9.0.0/16", "192.0.2.9", "eth0", "5", "", "unicast", false};
         f.protocol = 3;
     },
     "route CHANGE 10.9.0.0/16 192.0.2.9 METRIC 5 IF eth0 PROTO boot"},
    {RouteForm::Mode::Edit,
     [](RouteForm &f) {
         f.values = {"10.9.0.0/16", "192.0.2.9", "eth0", "5", "", "unicast", false};
         // 150 has no name in these RouteNames, so the number itself is written.
         f.protocol = 150;
     },
     "route CHANGE 10.9.0.0/16 192.0.2.9 METRIC 5 IF eth0 PROTO 150"},
    // a bare address is a host route
    {RouteForm::Mode::Add,
     [](RouteForm &f) { f.values = {"10.1.2.3", "192.0.2.254", "eth0", "", "", "unicast", false}; },
     "route ADD 10.1.2.3/32 192.0.2.254 IF eth0"},
    {RouteForm::Mode::Add,
     [](RouteForm &f) { f.values = {"2001:db8::5", "", "v0", "", "", "unicast", false}; },
     "route ADD 2001:db8::5/128 :: IF v0"},
    // on-link: the kernel's flag for a gateway, nothing without one
    {RouteForm::Mode::Add,
     [](RouteForm &f) { f.values = {"10.50.0.0/16", "203.0.113.99", "eth0", "", "", "unicast", true, true}; },
     "route ADD -p 10.50.0.0/16 203.0.113.99 IF eth0 ONLINK"},
    {RouteForm::Mode::Add,
     [](RouteForm &f) { f.values = {"10.50.0.0/16", "", "eth0", "", "", "unicast", false, true}; },
     "route ADD 10.50.0.0/16 0.0.0.0 IF eth0"},
    {RouteForm::Mode::Edit,
     [](RouteForm &f) {
         // With neither protocol nor source set, an edit's line has no PROTO and no SRC.
         f.values = {"2001:db8:5::/48", "", "v0", "1024", "", "unicast", true};
     },
     "route CHANGE -p 2001:db8:5::/48 :: METRIC 1024 IF v0"},
};

class Lines : public ::testing::TestWithParam<LineCase> {};

} // namespace

TEST_P(Lines, TheFieldsMakeTheToolsLine)
{
    RouteForm form(GetParam().mode, net::RouteNames(), {"lo", "eth0", "v0"});
    GetParam().fill(form);
    // The comparison is of the whole text, so the order of the words is tested too.
    EXPECT_EQ(allroutes::LineText(form.command()), GetParam().line);
}

// Without a name function GoogleTest numbers the cases from 0 in table order, so a row put in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(AddAndEdit, Lines, ::testing::ValuesIn(kLines));

/*
 * Builds the help and version texts and prints one of them to stdout when the first argument asks
 * for it. AnswerHelpOrVersion compares that one argument, has the matching builder make the text
 * and returns 0; otherwise it prints nothing and returns nothing, so the caller can go on with the
 * same arguments. The help is put together on each call because it names the two store paths,
 * which come from function calls. No state is kept between calls.
 */
#include "Help.h"

#include "Store.h"
#include "platform/IpRouteStore.h"

#include <cstdio>

namespace routetool {

// The syntax and limits here are written by hand and must change together with Parse.cpp, which
// enforces them. For instance "1 to 9999" after DEST MASK MASK is ReadMetricAndIf's limit of four
// digits and refusal of 0, and the order of METRIC and IF in those forms is fixed there too.
std::string HelpText()
{
    return "Usage: route COMMAND [ARGUMENTS]\n"
           "Adds, changes, deletes, lists and restores this machine's routes for Trellith.\n"
           "Keywords may be written in any letter case. DEST, MASK and the GATEWAY after\n"
           "them are dotted decimal; a PREFIX (10.48.0.0/16, 2001:db8:5::/48) is of either\n"
           "family, its GATEWAY of the same one.\n"
           "\n"
           "Commands:\n"
           "  ADD [-p] DEST MASK MASK GATEWAY [METRIC N] [IF INDEX|NAME]\n"
           "  ADD [-p] PREFIX GATEWAY [METRIC N] [IF INDEX|NAME] [TABLE T] [TYPE T]\n"
           "           [PROTO P] [SRC ADDR] [ONLINK]\n"
           "                    add a route; with -p also keep it in the store\n"
           "  CHANGE [-p] DEST MASK MASK GATEWAY [METRIC N] [IF INDEX|NAME]\n"
           "  CHANGE [-p] PREFIX GATEWAY [METRIC N] [IF INDEX|NAME] [TABLE T] [TYPE T]\n"
           "           [PROTO P] [SRC ADDR] [ONLINK]\n"
           "                    change the route to the destination in the table: in\n"
           "                    place when one has the new route's table, prefix and\n"
           "                    metric; otherwise add the new route, then delete the one\n"
           "                    old route (put back if that fails); a stored old route is\n"
           "                    stored anew, and with -p the new route is stored anyway\n"
           "  DELETE DEST [MASK MASK] [GATEWAY] [METRIC N] [IF INDEX|NAME]\n"
           "  DELETE PREFIX [GATEWAY] [METRIC N] [IF INDEX|NAME] [TABLE T] [TYPE T]\n"
           "                    delete the active and stored routes that match every\n"
           "                    field given; prints each active route it removed\n"
           "  PRINT             show the active and the stored routes\n"
           "  APPLY             add every stored route the table lacks, once\n"
           "  APPLY --watch     the same, then again whenever a link comes up, an address\n"
           "                    is added, a route is removed or the store changes\n"
           "                    (run by trellith-routes.service)\n"
           "  --help, -h, /?    show this help\n"
           "  --version         show the version\n"
           "\n"
           "After a PREFIX, the words after GATEWAY come in any order, each once:\n"
           "  METRIC N          0 to 4294967295 (DEST MASK MASK: 1 to 9999 for ADD, CHANGE)\n"
           "  IF INDEX|NAME     the interface; a number is an index\n"
           "  TABLE T           1 to 4294967295 or a name from rt_tables; main if not given\n"
           "  TYPE T            unicast (if not given), blackhole, unreachable, prohibit,\n"
           "                    throw; the last four take GATEWAY 0.0.0.0 or :: and no IF\n"
           "  PROTO P           0 to 255 or a name from rt_protos; static if not given\n"
           "  SRC ADDR          the preferred source address\n"
           "  ONLINK            take GATEWAY as on the link of IF even outside its\n"
           "                    networks (the kernel's onlink flag; needs IF)\n"
           "A GATEWAY of 0.0.0.0 or :: is on-link and needs IF, as a link-local (fe80::/10)\n"
           "GATEWAY does.\n"
           "\n"
           "Stored routes: " + DefaultStorePath() + "\n"
           "  and, for IPv6, other tables, types, protocols and sources, and metrics\n"
           "  above 9999, and ONLINK: " + routestore::IpStorePathOf(DefaultStorePath()) + "\n"
           "Exit status: 0 done, 1 the change or listing failed, 2 bad command line;\n"
           "without the right to change routes: 3 no pkexec, 4 no authentication agent,\n"
           "5 not authorised.\n"
           "See trellith-route(8).\n";
}

std::string VersionText()
{
    // The first literal is made a std::string so that every + joins strings; two bare literals
    // cannot be added with +.
    return std::string("route (Trellith) ") + TRELLITH_VERSION + "\n";
}

// The place and the letter case both count. "--help ADD" prints the help, but in "ADD --help" the
// second word is left to Parse, which refuses it as a destination, and "--HELP" is an unknown
// command there.
std::optional<int> AnswerHelpOrVersion(const std::vector<std::string> &args)
{
    // front() needs at least one element. An empty command line gets nothing here, and Parse
    // refuses it with the usage line.
    if (args.empty())
        return std::nullopt;
    const std::string &first = args.front();
    std::string text;
    if (first == "--help" || first == "-h" || first == "/?")
        text = HelpText();
    else if (first == "--version")
        text = VersionText();
    else
        return std::nullopt;
    std::fputs(text.c_str(), stdout);
    // The optional then holds 0 and still tests true, so a caller has to ask whether there is a
    // value and not whether the number is nonzero.
    return 0;
}

} // namespace routetool

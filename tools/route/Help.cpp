#include "Help.h"

#include "Store.h"

#include <cstdio>

namespace routetool {

std::string HelpText()
{
    return "Usage: route COMMAND [ARGUMENTS]\n"
           "Adds, deletes, lists and restores this machine's IPv4 routes for Trellith.\n"
           "Keywords may be written in any letter case; addresses are dotted decimal.\n"
           "\n"
           "Commands:\n"
           "  ADD [-p] DEST MASK MASK GATEWAY [METRIC N] [IF INDEX]\n"
           "                    add a route; with -p also keep it in the store\n"
           "  DELETE DEST [MASK MASK] [GATEWAY] [METRIC N] [IF INDEX|NAME]\n"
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
           "Stored routes: " + DefaultStorePath() + "\n"
           "Exit status: 0 done, 1 the change or listing failed, 2 bad command line;\n"
           "without the right to change routes: 3 no pkexec, 4 no authentication agent,\n"
           "5 not authorised.\n"
           "See trellith-route(8).\n";
}

std::string VersionText()
{
    return std::string("route (Trellith) ") + TRELLITH_VERSION + "\n";
}

std::optional<int> AnswerHelpOrVersion(const std::vector<std::string> &args)
{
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
    return 0;
}

} // namespace routetool

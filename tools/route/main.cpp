// route: adds, deletes, lists and re-applies IPv4 routes for Trellith.
// Every refusal is one line on stderr and a non-zero exit; success exits 0 and
// prints nothing but for PRINT, and for DELETE a line per route it removed. A
// change it could not gain the right to make ends with a status of its own
// (RouteToolText.h); 126 and 127 are never used, so that pkexec's own refusals
// stay apart.
#include "Actions.h"
#include "Elevate.h"
#include "Help.h"
#include "Parse.h"
#include "Store.h"
#include "Watch.h"

#include <cstdio>

int main(int argc, char **argv)
{
    using namespace routetool;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (const std::optional<int> answered = AnswerHelpOrVersion(args))
        return *answered;
    const ParseResult parsed = Parse(args);
    if (!parsed.command) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.command->verb == Verb::Apply && parsed.command->watch)
        return Watch(Store(DefaultStorePath()));
    const ActionResult result = Run(*parsed.command, Store(DefaultStorePath()));
    switch (result.status) {
    case ActionResult::Done:
        return 0;
    case ActionResult::Failed:
        return 1;
    case ActionResult::Denied:
        break;
    }
    if (ShouldElevate())
        return RunElevated(args, result.line);
    std::fprintf(stderr, "%s\n", result.line.c_str());
    return 1;
}

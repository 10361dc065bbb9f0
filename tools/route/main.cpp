// route: adds, deletes, changes, lists and re-applies routes for Trellith.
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

#include "platform/RouteToolText.h"

#include <cstdio>

namespace {

int Refuse(const std::string &line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    return 1;
}

// APPLY runs at boot and in the service, never behind a password.
int RefuseApply(const routetool::Command &command)
{
    if (command.watch)
        return Refuse(routetext::Fill(routetext::WatchFailed,
                                      {routetext::Fill(routetext::ApplyIsForRoot, {"APPLY --watch"})}));
    return Refuse(routetext::Fill(routetext::RestoreFailed, {routetext::Fill(routetext::ApplyIsForRoot, {"APPLY"})}));
}

} // namespace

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
    const Command &command = *parsed.command;
    if (command.verb == Verb::Apply && !HasNetAdmin())
        return RefuseApply(command);
    const bool defaultRoute = TouchesDefaultRoute(command);
    // Run under the kept authorisation of the other action, it would need no password.
    if (defaultRoute && UnderPkexec() && !RunsAsDefaultRouteProgram())
        return Refuse(routetext::Fill(
            FailedSentence(command.verb),
            {routetext::Fill(routetext::DefaultRouteUnmarked, {DefaultRouteProgram})}));
    if (command.verb == Verb::Apply && command.watch)
        return Watch(Store(DefaultStorePath()));
    const ActionResult result = Run(command, Store(DefaultStorePath()));
    switch (result.status) {
    case ActionResult::Done:
        return 0;
    case ActionResult::Failed:
        return 1;
    case ActionResult::Denied:
        break;
    }
    if (ShouldElevate())
        return RunElevated(args, result.line, FailedSentence(command.verb), defaultRoute);
    std::fprintf(stderr, "%s\n", result.line.c_str());
    return 1;
}

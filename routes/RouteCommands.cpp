/*
 * Builds the route tool's argument lists and runs them. Adding and deleting both go through
 * RunRouteCommand, which waits for the tool, refreshes the lists and turns the result into a
 * CommandOutcome for the status line.
 */
#include "routes/RouteCommands.h"

#include "netinfo/AdapterLookups.h"
#include "routes/CommandRunner.h"
#include "routes/CommandWait.h"
#include "widgets/Translate.h"

std::vector<std::string> AddCommand(const RouteEntry &Entry)
{
    const std::uint32_t index = IndexOfFriendlyName(Entry.InterfaceName);
    const std::string gateway = GatewayOfIndex(index);
    std::vector<std::string> command{"route", "ADD"};
    if (Entry.Persistent)
        command.push_back("-p");
    command.insert(command.end(), {Entry.Destination, "MASK", Entry.Mask, gateway, "METRIC", Entry.Metric,
                                   "IF", std::to_string(index)});
    return command;
}

std::vector<std::string> DeleteCommand(const std::string &Destination, const std::string &Mask,
                                       const std::string &Gateway, const std::string &Metric,
                                       const std::string &Interface)
{
    // Without a mask the command ends at the destination, and gateway, metric and interface are
    // ignored even when given. With one, each that is not empty is added; the gateway goes in
    // bare, with no keyword, so it must directly follow the mask.
    std::vector<std::string> command{"route", "DELETE", Destination};
    if (Mask.empty())
        return command;
    command.insert(command.end(), {"MASK", Mask});
    if (!Gateway.empty())
        command.push_back(Gateway);
    if (!Metric.empty())
        command.insert(command.end(), {"METRIC", Metric});
    if (!Interface.empty())
        command.insert(command.end(), {"IF", Interface});
    return command;
}

CommandOutcome RunRouteCommand(const std::vector<std::string> &Command, const RouteLists &Lists,
                               const std::string &InterfaceName)
{
    std::optional<ProgramResult> ended;
    const bool started = RunCommand(Command, TranslatedText("CommandOutcome", QT_TRANSLATE_NOOP("CommandOutcome", "Error")), kUntilItEnds,
                                    &ended);
    // Refreshed before the result is looked at, since a tool that failed or was stopped may
    // already have changed routes.
    RefreshRoutes(Lists);
    // RunCommand has already shown its error box; this text is for the status line as well.
    if (!started)
        return {CommandOutcome::NotStarted,
                TranslatedText("CommandOutcome", QT_TRANSLATE_NOOP("CommandOutcome", "The route tool could not be started."))};
    // `ended` must hold a result before it is dereferenced below.
    if (!ended)
        return {CommandOutcome::StillRunning,
                TranslatedText("CommandOutcome", QT_TRANSLATE_NOOP("CommandOutcome", "The route tool is still running."))};
    return DescribeOutcome(Command, InterfaceName, *ended);
}

CommandOutcome AddRoute(const RouteEntry &Entry, const RouteLists &Lists)
{
    return RunRouteCommand(AddCommand(Entry), Lists, Entry.InterfaceName);
}

CommandOutcome DeleteRoute(const std::string &Destination, const std::string &Mask, const RouteLists &Lists)
{
    // Only destination and mask are passed, so several routes may match; DescribeOutcome then
    // lists those removed.
    return RunRouteCommand(DeleteCommand(Destination, Mask), Lists);
}

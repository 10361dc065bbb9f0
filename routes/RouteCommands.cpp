#include "routes/RouteCommands.h"

#include "netinfo/AdapterLookups.h"
#include "routes/CommandRunner.h"
#include "Thread.h"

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

std::vector<std::string> DeleteCommand(const std::string &Destination)
{
    return {"route", "DELETE", Destination};
}

void RunRouteCommand(const std::vector<std::string> &Command, const RouteLists &Lists)
{
    RunCommand(Command, SW_HIDE, "Error", INFINITE);
    RefreshRoutes(Lists);
}

void AddRoute(const RouteEntry &Entry, const RouteLists &Lists)
{
    RunRouteCommand(AddCommand(Entry), Lists);
}

void DeleteRoute(const std::string &Destination, const RouteLists &Lists)
{
    RunRouteCommand(DeleteCommand(Destination), Lists);
}

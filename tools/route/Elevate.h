#pragma once
// Running the tool again through pkexec when it lacks the right to change routes.
// A change that removes or replaces a default route goes through a polkit
// action of its own, which asks for the password every time: the tool marks
// such a run with DefaultRouteMarker as its first argument, which that
// action's annotation matches.
#include "Parse.h"

#include <string>
#include <vector>

namespace routetool {

// CAP_NET_ADMIN in this process's effective set.
bool HasNetAdmin();

// Whether the tool should run again through pkexec: it lacks the right and
// does not run under pkexec already (PKEXEC_UID set).
bool ShouldElevate();

inline constexpr char DefaultRouteMarker[] = "--default-route";

// Whether a command removes or replaces a default route of either family:
// DELETE or CHANGE of a /0, or an old-form DELETE 0.0.0.0 without MASK,
// which removes the default routes.
bool TouchesDefaultRoute(const Command &command);

// Removes the marker when it is the first argument; true when it was.
bool TakeDefaultRouteMarker(std::vector<std::string> &args);

// Whether this process runs under pkexec (PKEXEC_UID set).
bool UnderPkexec();

// Runs this executable through `pkexec` (found in PATH) with the same
// arguments, behind the marker when `defaultRoute`, and returns the exit
// status to end with. `refused` is the line the tool's own try without the
// right gave; it is the one line written when the right cannot be had: no
// pkexec (routetext::NoPkexec), no authentication agent
// (NoAuthenticationAgent). A dismissed or refused authentication writes its
// own line. pkexec's other words are passed on.
int RunElevated(const std::vector<std::string> &args, const std::string &refused, bool defaultRoute = false);

} // namespace routetool

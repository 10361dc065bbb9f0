#pragma once
// Running the tool again through pkexec when it lacks the right to change routes.
// A change of a route that can take all traffic goes through a polkit action
// of its own, which asks for the password every time. pkexec picks an action
// by the program it runs, so that action names a program of its own: the
// tool's hard link DefaultRouteProgram beside it, which the tool knows by the
// name the kernel ran it under.
#include "Parse.h"

#include <string>
#include <vector>

namespace routetool {

// CAP_NET_ADMIN in this process's effective set.
bool HasNetAdmin();

// Whether the tool should run again through pkexec: it lacks the right and
// does not run under pkexec already (PKEXEC_UID set).
bool ShouldElevate();

inline constexpr char DefaultRouteProgram[] = TRELLITH_DEFAULT_ROUTE_PROGRAM;

// Whether a command adds, removes or replaces a route that can take all
// traffic, of either family and any type: ADD, DELETE or CHANGE of a /0 or a
// /1 (two /1 routes outdo a default route), or an old-form DELETE without
// MASK of an address such a route has (0.0.0.0, 128.0.0.0), which removes
// the routes to it of every length.
bool TouchesDefaultRoute(const Command &command);

// Whether this process runs as DefaultRouteProgram, by the path the kernel
// started it from (not argv[0], which the caller chooses).
bool RunsAsDefaultRouteProgram();

// Whether this process runs under pkexec (PKEXEC_UID set).
bool UnderPkexec();

// Runs this executable through `pkexec` (found in PATH) with the same
// arguments, as DefaultRouteProgram when `defaultRoute`, and returns the exit
// status to end with. `refused` is the line the tool's own try without the
// right gave; it is the one line written when the right cannot be had: no
// pkexec (routetext::NoPkexec), no authentication agent
// (NoAuthenticationAgent). A dismissed or refused authentication, or pkexec
// not started, writes its own line, behind `failed` (the verb's sentence,
// routetext::DeletionFailed for a DELETE). pkexec's other words are passed on.
int RunElevated(const std::vector<std::string> &args, const std::string &refused, const char *failed,
                bool defaultRoute = false);

} // namespace routetool

#pragma once
// Running the tool again through pkexec when it lacks the right to change routes.
#include <string>
#include <vector>

namespace routetool {

// CAP_NET_ADMIN in this process's effective set.
bool HasNetAdmin();

// Whether the tool should run again through pkexec: it lacks the right and
// does not run under pkexec already (PKEXEC_UID set).
bool ShouldElevate();

// Runs this executable through `pkexec` (found in PATH) with the same
// arguments and returns the exit status to end with. `refused` is the line
// the tool's own try without the right gave; it is the one line written
// when the right cannot be had: no pkexec (routetext::NoPkexec), no
// authentication agent (NoAuthenticationAgent). A dismissed or refused
// authentication writes its own line. pkexec's other words are passed on.
int RunElevated(const std::vector<std::string> &args, const std::string &refused);

} // namespace routetool

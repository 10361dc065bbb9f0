#pragma once
// Running the tool again through pkexec when it lacks the right to change routes.
#include <string>
#include <vector>

namespace routetool {

// CAP_NET_ADMIN in this process's effective set.
bool HasNetAdmin();

// The pkexec to run the tool through, or empty when the tool should not or
// cannot elevate: it has the right already, it runs under pkexec already
// (PKEXEC_UID set), or there is no pkexec in PATH.
std::string ElevationProgram();

// Runs this executable through `pkexec` with the same arguments and returns
// the exit status to end with. pkexec's own refusals become one line on stderr.
int RunElevated(const std::string &pkexec, const std::vector<std::string> &args);

} // namespace routetool

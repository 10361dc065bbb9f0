#pragma once
// Tests that change routes run only inside the private network namespace that
// support/netns-run.sh makes; anywhere else they skip with the reason.
#include <cstdlib>
#include <string>

// Empty inside the namespace, else why the test may not run here.
inline std::string NetnsSkipReason()
{
    if (const char *reason = std::getenv("TRELLITH_NETNS_SKIP"))
        return reason;
    // Never change the routes of the machine this runs on.
    if (!std::getenv("TRELLITH_NETNS"))
        return "not inside the private test namespace";
    return {};
}

// The kernel gives each link its IPv6 link-local address, and the local route
// to it, on its own time after the link comes up (and after duplicate address
// detection): tests that compare whole tables wait for that first.
void WaitForLinkLocalAddresses();

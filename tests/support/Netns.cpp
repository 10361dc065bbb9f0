/*
 * Polls iproute2 until veth0 and veth1 both list a link-local address and no address is tentative,
 * returning without an error after 200 tries.
 */
#include "support/Netns.h"

#include "support/ShellOutput.h"

#include <unistd.h>

void WaitForLinkLocalAddresses()
{
    for (int i = 0; i < 200; ++i) {
        const bool settled = !CommandOutput("ip -6 -o addr show dev veth0 scope link").empty() &&
                             !CommandOutput("ip -6 -o addr show dev veth1 scope link").empty() &&
                             CommandOutput("ip -6 -o addr show tentative").empty();
        if (settled)
            return;
        usleep(50000);
    }
}

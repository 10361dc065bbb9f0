#pragma once
// Tells systemd the service's state ("READY=1", "STOPPING=1") when it runs
// as a Type=notify unit; does nothing elsewhere.
#include <string_view>

namespace routetool {

void NotifySystemd(std::string_view state);

} // namespace routetool

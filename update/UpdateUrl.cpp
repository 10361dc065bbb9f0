/*
 * Holds the address and the download limits of the update check as two process-wide values behind
 * one mutex. The getters return copies made under the lock, so a check on another thread never
 * sees a value half replaced.
 */
#include "update/UpdateUrl.h"

#include <mutex>

namespace {

std::mutex settingsMutex;

// Never destroyed: an update check may still read it while the process exits.
std::string &Url()
{
    static std::string &url = *new std::string("http://" TRELLITH_UPDATE_HOST "/products/trellith/update.dat");
    return url;
}

DownloadLimits &Limits()
{
    static DownloadLimits limits;
    return limits;
}

} // namespace

std::string UpdateUrl()
{
    std::lock_guard lock(settingsMutex);
    return Url();
}

void SetUpdateUrlForTests(const std::string &url)
{
    std::lock_guard lock(settingsMutex);
    Url() = url;
}

DownloadLimits UpdateLimits()
{
    std::lock_guard lock(settingsMutex);
    return Limits();
}

void SetUpdateLimitsForTests(const DownloadLimits &limits)
{
    std::lock_guard lock(settingsMutex);
    Limits() = limits;
}

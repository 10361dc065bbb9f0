#include "update/UpdateUrl.h"

#include <mutex>

namespace {

std::mutex urlMutex;

std::string &Url()
{
    static std::string url = "http://" TRELLITH_UPDATE_HOST "/products/trellith/update.dat";
    return url;
}

} // namespace

std::string UpdateUrl()
{
    std::lock_guard lock(urlMutex);
    return Url();
}

void SetUpdateUrlForTests(const std::string &url)
{
    std::lock_guard lock(urlMutex);
    Url() = url;
}

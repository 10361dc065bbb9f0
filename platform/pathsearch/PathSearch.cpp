/*
 * Looks a program name up by joining it to each absolute PATH entry in turn; the first candidate
 * that is an executable regular file wins.
 */
#include "platform/pathsearch/PathSearch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace {

std::string SearchPath()
{
    if (const char *path = std::getenv("PATH"))
        return path;
    // The size confstr gives counts the terminating null, which the resize below cuts off.
    std::string fallback(confstr(_CS_PATH, nullptr, 0), '\0');
    if (!fallback.empty())
        fallback.resize(confstr(_CS_PATH, fallback.data(), fallback.size()) - 1);
    return fallback;
}

} // namespace

bool IsExecutableFile(const std::string &path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string FindInPath(const std::string &name)
{
    const std::string path = SearchPath();
    std::string_view rest = path;
    for (;;) {
        // Without a colon, find gives npos and substr takes the whole rest, so the last entry is
        // still tried before giving up.
        const std::size_t colon = rest.find(':');
        const std::string_view directory = rest.substr(0, colon);
        if (directory.starts_with('/')) {
            std::string candidate = std::string(directory) + '/' + name;
            if (IsExecutableFile(candidate))
                return candidate;
        }
        if (colon == std::string_view::npos)
            return {};
        rest.remove_prefix(colon + 1);
    }
}

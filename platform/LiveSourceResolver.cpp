// Host name, domain and DNS server: gethostname and the resolver configuration.
#include "platform/LiveSourceParts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace net::live {

namespace {
constexpr const char *kStub = "127.0.0.53"; // systemd-resolved's local stub
// glibc's resolver uses only the first three name servers of the file.
constexpr int kMaxServers = 3;

bool IsIpv4(const std::string &text)
{
    in_addr addr;
    return inet_pton(AF_INET, text.c_str(), &addr) == 1;
}

bool IsAddress(const std::string &text)
{
    in6_addr addr;
    const std::string withoutScope = text.substr(0, text.find('%')); // fe80::1%eth0
    return IsIpv4(text) || inet_pton(AF_INET6, withoutScope.c_str(), &addr) == 1;
}

bool OnlyStub(const std::vector<std::string> &servers)
{
    if (servers.empty())
        return false;
    for (const auto &server : servers)
        if (server != kStub)
            return false;
    return true;
}

std::string FirstWord(const std::string &text)
{
    std::string word;
    std::istringstream(text) >> word;
    return word;
}
} // namespace

// Our own reading, not glibc's res_ninit: that one aborts on a search line of
// 256 characters or more.
ResolverConf ReadResolverFile(const std::string &path)
{
    ResolverConf conf;
    std::ifstream file(path);
    std::string line;
    int listed = 0;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string keyword, value;
        if (!(words >> keyword >> value))
            continue;
        if (keyword == "nameserver" && IsAddress(value)) {
            // An IPv6 server takes one of the three places without being reported.
            if (listed++ < kMaxServers && IsIpv4(value))
                conf.servers.push_back(value);
        } else if (keyword == "search" || keyword == "domain") {
            conf.firstSearch = value; // the last of these lines counts, as in the resolver
        }
    }
    return conf;
}

ResolverConf ReadResolver(const ResolverPaths &paths)
{
    ResolverConf conf = ReadResolverFile(paths.resolvConf);
    // The resolver takes its search list from LOCALDOMAIN when it is set.
    if (const char *local = std::getenv("LOCALDOMAIN"))
        conf.firstSearch = FirstWord(local);
    if (OnlyStub(conf.servers))
        conf.servers = ReadResolverFile(paths.resolvedUpstream).servers;
    return conf;
}

NetworkParams ReadNetworkParams(const ResolverPaths &paths)
{
    NetworkParams params;
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) == 0) {
        std::string host = name;
        auto dot = host.find('.');
        params.hostName = host.substr(0, dot);
        if (dot != std::string::npos)
            params.domainName = host.substr(dot + 1);
    }
    ResolverConf conf = ReadResolver(paths);
    if (params.domainName.empty())
        params.domainName = conf.firstSearch;
    params.dnsServers = std::move(conf.servers);
    return params;
}

} // namespace net::live

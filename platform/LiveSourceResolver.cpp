// Host name, domain and DNS server: gethostname and the resolver configuration.
#include "LiveSourceParts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <resolv.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>

namespace net::live {

namespace {
constexpr const char *kStub = "127.0.0.53"; // systemd-resolved's local stub

bool IsIpv4(const std::string &text)
{
    in_addr addr;
    return inet_pton(AF_INET, text.c_str(), &addr) == 1;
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

// glibc's view of the system file, which also honours LOCALDOMAIN and RES_OPTIONS.
ResolverConf GlibcState()
{
    ResolverConf conf;
    struct __res_state state {};
    if (res_ninit(&state) != 0)
        return conf;
    for (int i = 0; i < state.nscount && i < MAXNS; ++i) {
        const sockaddr_in &server = state.nsaddr_list[i];
        if (server.sin_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &server.sin_addr, text, sizeof text))
            conf.servers.emplace_back(text);
    }
    if (state.dnsrch[0])
        conf.firstSearch = state.dnsrch[0];
    res_nclose(&state);
    return conf;
}
} // namespace

ResolverConf ReadResolverFile(const std::string &path)
{
    ResolverConf conf;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string keyword, value;
        if (!(words >> keyword >> value))
            continue;
        if (keyword == "nameserver" && IsIpv4(value))
            conf.servers.push_back(value);
        else if (keyword == "search" || keyword == "domain")
            conf.firstSearch = value; // the last of these lines counts, as in the resolver
    }
    return conf;
}

ResolverConf ReadResolver(const ResolverPaths &paths)
{
    ResolverConf conf = ReadResolverFile(paths.conf);
    // glibc reports 127.0.0.1 when the file names no server; we report none.
    bool hasServers = !conf.servers.empty();
    if (paths.conf == _PATH_RESCONF) {
        conf = GlibcState();
        if (!hasServers)
            conf.servers.clear();
    }
    if (OnlyStub(conf.servers))
        conf.servers = ReadResolverFile(paths.upstream).servers;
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

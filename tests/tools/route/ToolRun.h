#pragma once
// Runs the real route tool and reads the kernel table, for the namespace tests.
#include "support/Files.h"
#include "support/Netns.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <net/if.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline ToolRun RunProgram(const QString &program, const QStringList &args,
                          const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, args);
    ToolRun run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

inline QString ToolPath()
{
    return QStringLiteral(TRELLITH_ROUTE_TOOL);
}

inline ToolRun RunTool(const QStringList &args)
{
    return RunProgram(ToolPath(), args);
}

inline std::vector<std::string> LinesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The main table as `ip -4 route show` lists it.
inline std::vector<std::string> KernelRoutes()
{
    return LinesOf(RunProgram(QStringLiteral("ip"), {"-4", "route", "show"}).out);
}

inline std::string StoreText()
{
    return ReadAll(TRELLITH_ROUTE_STORE);
}

inline void WriteStore(const std::string &text)
{
    std::ofstream(TRELLITH_ROUTE_STORE, std::ios::binary) << text;
}

inline QString Veth0Index()
{
    return QString::number(if_nametoindex("veth0"));
}

// The namespace's table before a test changes it.
inline const std::vector<std::string> StartTable{"default via 192.0.2.254 dev veth0",
                                                 "192.0.2.0/24 dev veth0 proto kernel scope link src 192.0.2.1"};

// A command line split at spaces; "{IF}" stands for veth0's index, which the
// namespace decides.
inline QStringList Args(const std::string &line)
{
    QStringList args = QString::fromStdString(line).split(' ');
    args.replaceInStrings(QStringLiteral("{IF}"), Veth0Index());
    return args;
}

inline std::vector<std::string> Sorted(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Why tests that change routes may not run here, or empty. They run only inside
// the namespace the test runner made, with the store's directory on a private tmpfs.
inline std::string NamespaceSkipReason()
{
    if (std::string reason = NetnsSkipReason(); !reason.empty())
        return reason;
    if (std::filesystem::path(TRELLITH_ROUTE_STORE).parent_path() != "/etc/trellith")
        return "the store is built outside /etc/trellith, which the namespace keeps private";
    return {};
}

// Back to the runner's table and an empty store directory.
inline void ResetNamespace()
{
    RunProgram(QStringLiteral("ip"), {"-4", "route", "flush", "proto", "static"});
    for (const auto &entry : std::filesystem::directory_iterator("/etc/trellith"))
        std::filesystem::remove_all(entry.path());
    // The tool refuses a directory that anyone but root could change.
    ::chown("/etc/trellith", 0, 0);
    ::chmod("/etc/trellith", 0755);
}

inline bool HasRoute(const std::string &route)
{
    const auto routes = KernelRoutes();
    return std::find(routes.begin(), routes.end(), route) != routes.end();
}

class NamespaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string reason = NamespaceSkipReason(); !reason.empty())
            GTEST_SKIP() << reason;
        ResetNamespace();
    }
};
